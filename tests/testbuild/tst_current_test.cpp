// The current test on a bank: the random drawing in both orders and with the topic rule, every
// refusal of the drawing, the counting statements, the checks used before a test is written.
// After every path the views run again and the selection stands where it stood.
#include "CurrentTestFixture.h"
#include <QProcess>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

using IdList = QList<int>;

// Topics of the fixture's tasks 1 … 12 (0: none); task 50 (topic 7) lies outside the selections.
const int kTopics[13] = {0, 5, 5, 0, 6, 6, 0, 7, 8, 5, 0, 9, 7};

// Task 50 is not in kTopics and gets topic 7. Any other id outside 1 … 12 gets 0, meaning no
// topic.
int topicOf(int id)
{
    return id == 50 ? 7 : id >= 1 && id <= 12 ? kTopics[id] : 0;
}

// The generator as documented: S := S × 134775813 + 1, the draw is the upper half of S × n.
IdList expectedRandom(quint32 s, IdList pool, int wanted)
{
    IdList taken;
    // Stops once enough tasks are taken or every pool entry is 0. A 0 marks a task already taken
    // or added by hand, and a draw that lands on one is redrawn with the next generator step.
    while (int(taken.size()) < wanted && std::any_of(pool.begin(), pool.end(), [](int v) { return v != 0; })) {
        int i;
        do {
            // quint32 arithmetic wraps modulo 2^32, which the generator needs.
            s = s * 134775813u + 1u;
            // The upper 32 bits of S × pool size give an index from 0 to size − 1: S = 2^31 with a
            // pool of 12 gives 6.
            i = int((quint64(s) * quint64(pool.size())) >> 32);
        } while (pool[i] == 0);
        taken << pool[i];
        pool[i] = 0;
    }
    return taken;
}

}  // namespace

// One bank holding tasks 1 … 12 and 50 serves every test. m_dir holds the bank and the isolated
// home folder.
class TestCurrentTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    cttest::Bank m_bank;

    // A test over the fixture bank with the tasks given added by hand.
    std::unique_ptr<CurrentTest> make(cttest::Host &host, const IdList &hand, quint64 clock = 1)
    {
        // The generator is rebuilt with each test's clock, so a drawing from clock c starts from
        // the low 32 bits of c, which expectedRandom repeats through quint32(clock).
        m_generator = std::make_unique<Generator>(0, Clock::fixed(clock, 4711));
        auto t = std::make_unique<CurrentTest>(m_bank.source(), *m_generator);
        t->setHost(&host);
        // With 200 the wanted-size check stays out of the way unless a test lowers it.
        t->ZalozonaLiczba = 200;
        for (int id : hand)
            t->DodajJedno({id, topicOf(id) ? QVariant(topicOf(id)) : QVariant(), cttest::rtfOf("x")}, false);
        return t;
    }
    // Held by the fixture, since CurrentTest receives only a reference to it.
    std::unique_ptr<Generator> m_generator;

    // Asserts what every drawing leaves behind: the views running again, the selection on the
    // row it stood on, the waiting window closed.
    void checkRestored(const cttest::Host &host, int rememberedId)
    {
        // Equal pause and resume counts mean that every view which stopped ran again.
        QCOMPARE(host.paused, host.resumed);
        QVERIFY(!m_bank.d().QueryZB->controlsDisabled());
        QCOMPARE(host.waitingShown, 1);
        QCOMPARE(host.waitingClosed, 1);
        // 0 means the selection had no row to stand on, so the position is not checked.
        if (rememberedId)
            QCOMPARE(m_bank.d().QueryZB->value(QStringLiteral("ID")).toInt(), rememberedId);
    }
    // The selection moved to its last row, as a user would leave it.
    int standOnLast()
    {
        auto *q = m_bank.d().QueryZB;
        // Returns 0 when last() fails, for example on an empty selection.
        if (!q->last())
            return 0;
        return q->value(QStringLiteral("ID")).toInt();
    }

private Q_SLOTS:
    // Test mode and the isolated home keep settings apart from the user's own. The bank is filled
    // once for the whole class.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testsupport::isolateHome(m_dir);
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_bank.make(m_dir.filePath(QStringLiteral("test.FDB"))));
        for (int id = 1; id <= 12; ++id)
            m_bank.task(id, kTopics[id], QStringLiteral("Pytanie %1").arg(id));
        m_bank.task(50, 7, QStringLiteral("Pytanie spoza selekcji"));
    }
    // Every test starts with the criteria marked as looked at; one row of refusals turns this off.
    void init() { selection::setKryteriaSprawdzone(true); }

    void drawInOrder_data();
    void drawInOrder();
    void drawRandomFollowsGenerator_data();
    void drawRandomFollowsGenerator();
    void randomWithTopicsNeverRepeats();
    void handAddedTopicOutsideSelection();
    void refusals_data();
    void refusals();
    void taskDeletedWhileDrawing();
    void countingStatements();
    void checksBeforeWriting();
    void commandLine();
};

void TestCurrentTest::drawInOrder_data()
{
    QTest::addColumn<QString>("head");  // the first line of the selection's statement
    QTest::addColumn<bool>("topics");
    QTest::addColumn<IdList>("hand");
    QTest::addColumn<int>("count");
    QTest::addColumn<IdList>("expected");
    const QString plain = QStringLiteral("select X.*  FROM ZADANIA X");
    // A statement of another shape: the pool is read from the task dataset itself.
    const QString other = QStringLiteral("select X.*, 1 JEDEN FROM ZADANIA X");
    QTest::newRow("skips tasks already in") << plain << false << IdList{3, 5} << 4 << IdList{3, 5, 1, 2, 4, 6};
    // Topic order over ids 1 … 8: 1 (5), 2 skipped because 5 is taken, 3 (none), 4 (6), 5 skipped
    // because 6 is taken, 6 (none), 7 (7), 8 (8). That gives six tasks.
    QTest::newRow("topic box: no topic twice, no topic always") << plain << true << IdList{} << 6 << IdList{1, 3, 4, 6, 7, 8};
    // Hand-added task 4 takes topic 6, so the drawing gives 1, skips 2 and 5, and takes 3 and 6.
    QTest::newRow("topic box: topic of a hand-added task") << plain << true << IdList{4} << 3 << IdList{4, 1, 3, 6};
    QTest::newRow("read from the dataset") << other << false << IdList{3, 5} << 4 << IdList{3, 5, 1, 2, 4, 6};
    QTest::newRow("read from the dataset, topic box") << other << true << IdList{4} << 3 << IdList{4, 1, 3, 6};
}

// Losuj returns how many tasks it drew. Afterwards the interleave is no longer current, the key
// list has one entry per task, and the test counts as not written.
void TestCurrentTest::drawInOrder()
{
    QFETCH(QString, head);
    QFETCH(bool, topics);
    QFETCH(IdList, hand);
    QFETCH(int, count);
    QFETCH(IdList, expected);
    m_bank.select(QStringLiteral("X.ID < 50"));
    auto *q = m_bank.d().QueryZB;
    q->close();
    // The selection is reopened with the row's first line, so the drawing meets either statement
    // shape.
    q->setSelectLine(0, head);
    q->open();
    cttest::Host host;
    auto t = make(host, hand);
    t->CheckTemat = topics;
    t->kolejnosc = DrawOrder::Kolejno;
    t->DoPobrania = count;
    // Remembered before drawing; checkRestored expects the selection back on this row.
    const int stood = standOnLast();
    ScriptedPrompter p;
    QCOMPARE(t->Losuj(m_bank.draw()), count);
    QCOMPARE(p.texts(), QStringList());
    QCOMPARE(t->ids(), expected);
    QCOMPARE(host.counts.last(), QString::number(expected.size()));
    QCOMPARE(host.charts, QList<int>{1});
    QVERIFY(!t->versions().PrzeplotAktualny());
    QCOMPARE(t->versions().Klucze().size(), expected.size());
    QVERIFY(!t->TestZapisany());
    // text() counts from 1, so this reads the question of the last task.
    QCOMPARE(t->text(int(expected.size())), QStringLiteral("Pytanie %1").arg(expected.last()));
    checkRestored(host, stood);
}

void TestCurrentTest::drawRandomFollowsGenerator_data()
{
    QTest::addColumn<quint64>("clock");
    QTest::addColumn<IdList>("hand");
    QTest::addColumn<int>("count");
    QTest::newRow("seed 987654") << quint64(987654) << IdList{3} << 4;
    // quint32 keeps only the low 32 bits of this clock, which is the seed the drawing must use as
    // well.
    QTest::newRow("low 32 bits of the counter") << quint64(0x1234567890ULL) << IdList{} << 10;
    QTest::newRow("every free task") << quint64(5) << IdList{1, 12} << 10;
}

void TestCurrentTest::drawRandomFollowsGenerator()
{
    QFETCH(quint64, clock);
    QFETCH(IdList, hand);
    QFETCH(int, count);
    m_bank.select(QStringLiteral("X.ID < 50"));
    IdList pool;
    // The pool lists tasks 1 … 12 in id order with the hand-added ones set to 0, so expectedRandom
    // treats them as taken.
    for (int id = 1; id <= 12; ++id)
        pool << (hand.contains(id) ? 0 : id);
    // Hand-added tasks come first, followed by the drawn ones in draw order.
    const IdList expected = hand + expectedRandom(quint32(clock), pool, count);

    cttest::Host host;
    auto t = make(host, hand, clock);
    t->DoPobrania = count;
    const int stood = standOnLast();
    ScriptedPrompter p;
    t->Losuj(m_bank.draw());
    QCOMPARE(t->ids(), expected);
    checkRestored(host, stood);
}

void TestCurrentTest::randomWithTopicsNeverRepeats()
{
    m_bank.select(QStringLiteral("X.ID < 50"));
    // Each clock gives a different random order, and every one of them must still avoid a repeated
    // topic.
    for (quint64 clock : {1ULL, 77ULL, 4242ULL, 900001ULL, 31337ULL}) {
        cttest::Host host;
        auto t = make(host, {4}, clock);
        t->CheckTemat = true;
        t->DoPobrania = 7;  // 5 topics less topic 6 of task 4, and the three tasks without topic
        ScriptedPrompter p;
        QCOMPARE(t->Losuj(m_bank.draw()), 7);
        QCOMPARE(p.texts(), QStringList());
        QList<int> seen;
        int withoutTopic = 0;
        for (int id : t->ids()) {
            const int topic = topicOf(id);
            if (topic == 0) {
                ++withoutTopic;
                continue;
            }
            QVERIFY2(!seen.contains(topic), qPrintable(QStringLiteral("topic %1 twice, clock %2").arg(topic).arg(clock)));
            seen << topic;
        }
        // The drawing brings topics 5, 7, 8 and 9, and task 4 brings 6, which makes five. Tasks 3,
        // 6 and 10 have no topic.
        QCOMPARE(withoutTopic, 3);
        QCOMPARE(seen.size(), 5);
    }
}

void TestCurrentTest::handAddedTopicOutsideSelection()
{
    // The test holds task 50 of topic 7, outside the selection; the selection offers only tasks
    // of topic 7. The drawing must stop with its message instead of drawing on.
    m_bank.select(QStringLiteral("X.ID in (7, 12)"));
    cttest::Host host;
    auto t = make(host, {50});
    t->CheckTemat = true;
    t->DoPobrania = 1;
    const int stood = standOnLast();
    ScriptedPrompter p;
    QCOMPARE(t->Losuj(m_bank.draw()), 0);
    QCOMPARE(p.texts(), QStringList{QString::fromUtf8(testmsg::kPoolExhausted)});
    QCOMPARE(t->ids(), IdList{50});
    checkRestored(host, stood);

    // Removing a row reads the topics again: task 50 keeps its topic although it lies outside
    // the selection, so the next drawing still cannot repeat topic 7.
    cttest::Host host2;
    // Task 1 is row 2 of the test, so deleting row 2 leaves task 50 alone.
    auto t2 = make(host2, {50, 1});
    t2->CheckTemat = true;
    t2->DoPobrania = 1;
    t2->KasujZadanieZBTestu(2);
    // Topics are indexed from 0, and entry 1 is cleared by the removal.
    QCOMPARE(t2->TematyTestu()[0], 7);
    QCOMPARE(t2->TematyTestu()[1], 0);
    ScriptedPrompter p2;
    QCOMPARE(t2->Losuj(m_bank.draw()), 0);
    QCOMPARE(p2.texts(), QStringList{QString::fromUtf8(testmsg::kPoolExhausted)});
    QCOMPARE(t2->ids(), IdList{50});
}

// The error column tells whether the row's text comes from a thrown UserError or from the single
// shown message.
void TestCurrentTest::refusals_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<IdList>("hand");
    QTest::addColumn<bool>("topics");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<bool>("looked");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("error");  // thrown as an error, not shown as a warning
    const QString all = QStringLiteral("X.ID < 50");
    QTest::newRow("criteria never looked at") << all << IdList{} << false << 1 << 200 << false
                                              << "Sprawdź kryteria selekcji" << true;
    // Three hand-added tasks plus 3 to draw make 6, over the wanted 5.
    QTest::newRow("over the wanted size")
        << all << IdList{1, 2, 3} << false << 3 << 5 << true
        << "Dodanie z bazy 3 zadań do już wybranych spowoduje przekroczenie założonej liczby zadań w teście" << false;
    QTest::newRow("1 zadanie") << "X.ID = 4" << IdList{} << false << 2 << 200 << true
                               << "W bazie podane kryteria wyboru spełnia tylko 1 zadanie." << false;
    QTest::newRow("3 zadania") << "X.ID < 4" << IdList{} << false << 4 << 200 << true
                               << "W bazie podane kryteria wyboru spełnia tylko 3 zadania." << false;
    QTest::newRow("5 zadań") << "X.ID < 6" << IdList{} << false << 6 << 200 << true
                             << "W bazie podane kryteria wyboru spełnia tylko 5 zadań." << false;
    // With the topic box on, the 5 distinct topics plus the 3 tasks with no topic allow 8 tasks in
    // all.
    QTest::newRow("topic box: unique topics line")
        << all << IdList{} << true << 10 << 200 << true
        << "W bazie podane kryteria wyboru spełnia tylko 8 zadań.\nW tym przypisany unikalny temat ma 5 zadań." << false;
    // Tasks 1 and 4 take topics 5 and 6, leaving 7, 8 and 9 as 3 topics. Tasks 6 and 10 have no
    // topic and are still free, which makes 5.
    QTest::newRow("topic box: topics of the test taken off")
        << all << IdList{1, 4, 3} << true << 6 << 200 << true
        << "W bazie podane kryteria wyboru spełnia tylko 5 zadań.\nW tym przypisany unikalny temat ma 3 zadania." << false;
    QTest::newRow("nothing selected") << "X.ID < 0" << IdList{} << false << 1 << 200 << true
                                      << "W bazie nie ma więcej zadań spełniających podane kryteria wyboru" << false;
    QTest::newRow("topic box: nothing left") << "X.ID = 3" << IdList{3} << true << 1 << 200 << true
                                             << "W bazie nie ma więcej zadań spełniających podane kryteria wyboru" << false;
    // The same bank state as the row above, but without the topic box, gives a different message.
    QTest::newRow("every selected task already in") << "X.ID = 3" << IdList{3} << false << 1 << 200 << true
                                                    << "Zabrakło wyselekcjonowanych zadań" << false;
}

// A refusal either returns 0 after one shown message or throws UserError. When it throws, the
// comparison inside try never runs, and the checks below look at whichever outcome the row names.
void TestCurrentTest::refusals()
{
    QFETCH(QString, condition);
    QFETCH(IdList, hand);
    QFETCH(bool, topics);
    QFETCH(int, count);
    QFETCH(int, wanted);
    QFETCH(bool, looked);
    QFETCH(QString, message);
    QFETCH(bool, error);
    m_bank.select(condition);
    cttest::Host host;
    auto t = make(host, hand);
    t->CheckTemat = topics;
    t->DoPobrania = count;
    t->ZalozonaLiczba = wanted;
    selection::setKryteriaSprawdzone(looked);
    const int stood = standOnLast();
    ScriptedPrompter p;
    QString thrown;
    try {
        QCOMPARE(t->Losuj(m_bank.draw()), 0);
    } catch (const UserError &e) {
        thrown = e.text();
    }
    QCOMPARE(error ? thrown : p.texts().value(0), message);
    QCOMPARE(p.texts().size(), error ? 0 : 1);
    // A refusal adds nothing: the test holds exactly the hand-added tasks, and the shown count
    // equals their number.
    QCOMPARE(t->ids(), hand);
    QCOMPARE(host.counts.last(), QString::number(hand.size()));
    checkRestored(host, stood);
}

void TestCurrentTest::taskDeletedWhileDrawing()
{
    // Another user deletes task 2 once task 1 is in: the drawing stops with the database error,
    // the task drawn so far stays, the views run again.
    struct Deleting : cttest::Host {
        cttest::Bank *bank = nullptr;
        bool done = false;
        // Deletes only on the first call, so task 2 disappears once task 1 has been taken.
        void processEvents() override
        {
            if (!done)
                bank->exec(QStringLiteral("delete from ZADANIA where ID = 2"));
            done = true;
        }
    } host;
    host.bank = &m_bank;
    m_bank.select(QStringLiteral("X.ID < 50"));
    auto t = make(host, {});
    t->kolejnosc = DrawOrder::Kolejno;
    t->DoPobrania = 3;
    const int stood = standOnLast();
    ScriptedPrompter p;
    QString thrown;
    try {
        t->Losuj(m_bank.draw());
    } catch (const UserError &e) {
        thrown = e.text();
    }
    QCOMPARE(thrown, QStringLiteral("Błąd bazy danych"));
    QCOMPARE(t->ids(), IdList{1});
    checkRestored(host, stood);
    // Puts task 2 back so that later tests see the full fixture.
    m_bank.task(2, kTopics[2], QStringLiteral("Pytanie 2"));
}

void TestCurrentTest::countingStatements()
{
    const QStringList statement{QStringLiteral("select X.*  FROM ZADANIA X"), QStringLiteral("WHERE X.ID < 50"),
                                QStringLiteral(" order by X.ID asc")};
    m_bank.d().QueryZB->close();
    m_bank.d().QueryZB->setSelectSQL(statement);
    m_bank.d().QueryZB->open();
    // The condition comes as one line cut before ORDER, as the selection hands it on.
    const QString cond = QStringLiteral("WHERE X.ID < 50\n ");
    const QString sel = QStringLiteral("SELECT X.ID FROM ZADANIA X\n") + cond;

    struct Case {
        IdList hand;
        QStringList expected;
    };
    // With no task in the test, two counts run. With tasks 4 and 3 in, their topics are read
    // first, then the counts leave out topic 6 of task 4 and both ids.
    const Case cases[] = {
        {{},
         {QStringLiteral("select count(distinct NR_TEMATU) ile \nfrom zadania where \nID in(\n") + sel + QStringLiteral("\n)"),
          QStringLiteral("select count(*) ile\nfrom zadania where (NR_TEMATU is null) and (\nID in(\n") + sel
              + QStringLiteral("\n))")}},
        {{4, 3},
         {QStringLiteral("select distinct NR_TEMATU from zadania where (ID in(\n'4', '3')) and (\n(NR_TEMATU > 0) and (ID in(\n")
              + sel + QStringLiteral("\n)))"),
          QStringLiteral("select count(distinct NR_TEMATU) ile \nfrom zadania where \n(not NR_TEMATU in('6')) and (\nID in(\n") + sel
              + QStringLiteral("\n)\n)"),
          QStringLiteral("select count(*) ile\nfrom zadania where (NR_TEMATU is null) and (\nnot ID in('4', '3')) and (\nID in(\n")
              + sel + QStringLiteral("\n))")}},
    };
    // statementPool rewrites the first line of a select X.* over ZADANIA X to read only ID and
    // NR_TEMATU and keeps the other lines. Extra columns or another alias give an empty list.
    QCOMPARE(statementPool(statement),
             (QStringList{"select X.ID, X.NR_TEMATU FROM ZADANIA X", "WHERE X.ID < 50", " order by X.ID asc"}));
    QCOMPARE(statementPool({"SELECT X.* from ZADANIA X", "WHERE X.ID >-1", "ORDER BY X.ID"}),
             (QStringList{"select X.ID, X.NR_TEMATU FROM ZADANIA X", "WHERE X.ID >-1", "ORDER BY X.ID"}));
    QCOMPARE(statementPool({"select X.*, 1 JEDEN FROM ZADANIA X", "WHERE X.ID >-1"}), QStringList());
    QCOMPARE(statementPool({"select X.* FROM ZADANIA XY"}), QStringList());
    for (const Case &c : cases) {
        cttest::Host host;
        auto t = make(host, c.hand);
        t->CheckTemat = true;
        t->DoPobrania = 1;
        QStringList log;
        // The log receives every counting statement that Losuj runs, in order.
        t->setStatementLog(&log);
        ScriptedPrompter p;
        QCOMPARE(t->Losuj(m_bank.draw()), 1);
        QCOMPARE(log, c.expected);
    }
}

void TestCurrentTest::checksBeforeWriting()
{
    m_bank.task(60, 0, QStringLiteral("Typ pięciu wariantów"), QStringLiteral("B"), 2);
    m_bank.task(61, 0, QStringLiteral("Do usunięcia"));
    cttest::Host host;
    auto t = make(host, {1, 60, 61});
    // 5 is the largest variant count among the test's tasks, brought in by task 60.
    QCOMPARE(t->MaksWariantow(), 5);
    QVERIFY(!t->SaDuplikaty());
    // Passes while every task exists; once 61 is deleted, the same check throws a message naming
    // it.
    t->SprawdzIstnienie();
    m_bank.exec(QStringLiteral("delete from ZADANIA where ID = 61"));
    try {
        t->SprawdzIstnienie();
        QFAIL("a task missing from the bank went unnoticed");
    } catch (const UserError &e) {
        QCOMPARE(e.text(), QStringLiteral("Brak w bazie zadania nr:\n61\n"
                                          "Przed wygenerowaniem testu musisz to zadanie usunąć z listy bieżącego testu."));
    }
    // Adding task 1 a second time, with the second argument true, makes a duplicate.
    t->DodajJedno({1, QVariant(), QVariant()}, true);
    QVERIFY(t->SaDuplikaty());
    // With 60 and 61 removed, the bank again holds only tasks 1 … 12 and 50, which commandLine
    // counts on.
    m_bank.exec(QStringLiteral("delete from ZADANIA where ID = 60"));
}

void TestCurrentTest::commandLine()
{
    // The embedded engine lets one process at a time into a file: the tool gets it now.
    const QString path = m_bank.session.CurrentBankName;
    m_bank.d().ZamknijBazy();
    m_bank.db().disconnect();
    const QString criteria = m_dir.filePath(QStringLiteral("all.json"));
    QFile f(criteria);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{}");
    f.close();
    struct Run {
        int code;
        QString out, err;
    };
    auto cli = [&](const QStringList &more) {
        QProcess p;
        p.start(testsupport::binDir() + QStringLiteral("/pytalnik-cli"),
                QStringList{QStringLiteral("draw"), path, QStringLiteral("--criteria"), criteria} + more);
        // Waits up to two minutes for the tool to finish.
        p.waitForFinished(120000);
        return Run{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    };
    const auto lastLine = [](const QString &out) { return out.trimmed().section(QLatin1Char('\n'), -1); };

    // --ids 3 puts task 3 first. The ordered drawing then takes 1, 2, 4 and 5, so the last line
    // reads 3,1,2,4,5.
    Run r = cli({QStringLiteral("--count"), QStringLiteral("4"), QStringLiteral("--seed"), QStringLiteral("1"),
                 QStringLiteral("--order"), QStringLiteral("kolejno"), QStringLiteral("--ids"), QStringLiteral("3")});
    QCOMPARE(r.code, 0);
    // A header comes first, then one tab-separated line per task; task 3 has no topic and shows -.
    QVERIFY2(r.out.startsWith(QStringLiteral("poz.\tID\ttemat\tpytanie\n1\t3\t-\tPytanie 3\n2\t1\t5\tPytanie 1\n")), qPrintable(r.out));
    QCOMPARE(lastLine(r.out), QStringLiteral("3,1,2,4,5"));

    // The criteria file holds an empty object, so the tool draws from all 13 tasks, 50 included,
    // in id order.
    IdList pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50};
    QStringList expected;
    for (int id : expectedRandom(424242u, pool, 6))
        expected << QString::number(id);
    r = cli({QStringLiteral("--count"), QStringLiteral("6"), QStringLiteral("--seed"), QStringLiteral("424242")});
    QCOMPARE(r.code, 0);
    QCOMPARE(lastLine(r.out), expected.join(QLatin1Char(',')));

    // 20 is more than the 13 tasks, so the tool exits with 1, prints nothing on standard output
    // and writes the refusal to standard error.
    r = cli({QStringLiteral("--count"), QStringLiteral("20"), QStringLiteral("--seed"), QStringLiteral("1")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(QStringLiteral("W bazie podane kryteria wyboru spełnia tylko 13 zadań.")), qPrintable(r.err));

    // An id that is not in the bank, given by --ids, ends the run with code 1.
    r = cli({QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--ids"),
             QStringLiteral("999")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Nie ma w bazie zadania nr 999")), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestCurrentTest)
#include "tst_current_test.moc"
