// Applying criteria to banks: counts against independently written queries, the latest entries
// and date ends, refusals that keep the selection, undo, re-marked grids, the list refreshes, the
// range summaries, the restore of Query.TMP and the command-line tool.
#include "SelectionFixture.h"
#include "TestSupport.h"
#include "platform/SettingsStore.h"
#include "selection/RangeSummary.h"
#include <QProcess>

using namespace pyt;
using namespace pyt::selection;

namespace {

// Returns its braced list as a QList<int>. A braced list cannot be streamed into a test row or
// passed to QCOMPARE directly, so rows and comparisons write L({1, 2}).
QList<int> L(std::initializer_list<int> l) { return QList<int>(l); }

// Only the exact text "latest" picks StatMode::Latest. "average" and any other text, a typo
// included, give StatMode::Average.
StatMode mode(const QString &m) { return m == QLatin1String("latest") ? StatMode::Latest : StatMode::Average; }

}  // namespace

// One demo bank is built once and shared by the tests that read it. Tests needing exact dates or
// history make their own small bank under a fresh file name.
class TestSelectionBank : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Shared by several tests, and each applies its own selection to it. A test that needs the
    // full 300-task statement undoes the selection first.
    seltest::Bank m_demo;  // 300 tasks, about 3 history entries each, tagged
    // Counter behind path(), so successive banks become b1.FDB, b2.FDB and so on inside m_dir.
    int m_no = 0;

    // Increments before formatting, so every call yields a new file name; call it once per bank.
    QString path() { return m_dir.filePath(QStringLiteral("b%1.FDB").arg(++m_no)); }
    // A bank with lists only; the test adds its tasks.
    void small(seltest::Bank &b) { QVERIFY(b.make(path(), 0, 0)); }
    // Uses a fresh SelectionState each time, so flags from an earlier apply cannot leak in. It
    // returns -1 for any result other than Applied, which no real count can equal. A UserError
    // still propagates to the caller.
    int apply(seltest::Bank &b, const SelectionCriteria &c)
    {
        SelectionState st;
        if (ZastosujSelekcje(b.sel(), st, c) != ApplyResult::Applied)
            return -1;
        // The count comes from QueryZB, the task dataset that a successful apply reopens with the
        // new statement.
        return b.d().QueryZB->recordCount();
    }
    // Reads the IDs in dataset order. The ascending lists the tests expect rely on the statement's
    // ORDER BY X.ID.
    QList<int> selectedIds(seltest::Bank &b)
    {
        QList<int> r;
        auto *q = b.d().QueryZB;
        // first() is false on an empty dataset, so an empty selection gives an empty list.
        for (bool more = q->first(); more; more = q->next())
            r << q->value(QStringLiteral("ID")).toInt();
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Redirects home to the temporary folder and turns on QStandardPaths test mode, so
        // settings such as MyDocumentsPath written below stay out of the user's own.
        seltest::isolate(m_dir);
        QLocale::setDefault(QLocale::c());  // as under LC_ALL=C.UTF-8: the texts stay Polish
        // 300 tasks, 3 history entries per task, seed 11, and the TAG column filled by ID mod 4.
        // The counts of 300 asserted later depend on these numbers.
        QVERIFY(m_demo.make(path(), 300, 3, 11, true));
    }

    void countsMatchIndependentQuery_data();
    void countsMatchIndependentQuery();
    void latestEntriesAndDateEnds();
    void refusalsKeepSelection();
    void undoAndRemarkedGrids();
    void listRefresh();
    void summariesOfDemoBank_data();
    void summariesOfDemoBank();
    void summariesOfSmallBanks();
    void restoreQueryTmp_data();
    void restoreQueryTmp();
    void commandLine();
    void tagsWithoutColumn();
    void historyIndex();
    void refusedStatementKeepsSelection();
};

void TestSelectionBank::countsMatchIndependentQuery_data()
{
    QTest::addColumn<QList<int>>("authors");       // empty: every author
    QTest::addColumn<QList<int>>("topics");        // selected topic IDs; -1: the list is empty
    QTest::addColumn<bool>("noTopic");             // the no-topic entry selected
    QTest::addColumn<QStringList>("uses");         // from, to; empty: box checked
    QTest::addColumn<QStringList>("easiness");     // mode, from, to
    QTest::addColumn<QStringList>("power");
    QTest::addColumn<QStringList>("omissions");
    QTest::addColumn<QStringList>("lastUse");      // ISO dates
    QTest::addColumn<QString>("tags");
    // An empty string list leaves that criterion unset; neutral() does not touch it.
    const QStringList no;
    // An empty author list keeps neutral's marking of every author. {-1} leaves the topic list
    // unfilled, whereas {} fills it but selects no topic.
    const QList<int> all, noList{-1};
    QTest::newRow("neutral") << all << noList << false << no << no << no << no << no << QString();
    QTest::newRow("two authors") << L({1, 2}) << noList << false << no << no << no << no << no << QString();
    QTest::newRow("author, topics and no topic") << L({3}) << L({1, 2, 3, 6, 7}) << true << no << no << no << no << no << QString();
    // With the list filled and nothing selected, the independent query keeps only tasks whose
    // NR_TEMATU is null.
    QTest::newRow("topic list, none selected") << all << QList<int>{} << false << no << no << no << no << no << QString();
    QTest::newRow("only no topic") << L({1, 2, 3}) << QList<int>{} << true << no << no << no << no << no << QString();
    // Lower bound 0 with upper bound 0 adds no count condition, so only never-used tasks remain.
    QTest::newRow("uses 0-0") << all << noList << false << QStringList{"0", "0"} << no << no << no << no << QString();
    // Means never used, or used between 1 and 2 times; the lower bound is lifted to 1 because
    // never-used tasks are handled apart.
    QTest::newRow("uses 0-2") << L({2, 4}) << noList << false << QStringList{"0", "2"} << no << no << no << no << QString();
    QTest::newRow("uses 2-4") << all << noList << false << QStringList{"2", "4"} << no << no << no << no << QString();
    QTest::newRow("easiness by average") << all << noList << false << no << QStringList{"average", "40", "60"} << no << no << no << QString();
    QTest::newRow("easiness by latest, authors") << L({1, 2, 3, 4}) << noList << false << no
                                                 << QStringList{"latest", "30", "70"} << no << no << no << QString();
    // Decimal commas as the user types them; statistic() swaps them for dots before parsing.
    QTest::newRow("power by average") << all << noList << false << no << no << QStringList{"average", "0,1", "0,5"} << no << no
                                      << QString();
    // Both latest conditions go into one exists, so the same latest-date entry must meet the
    // easiness and power ranges together.
    QTest::newRow("power and easiness on one latest entry") << all << noList << false << no << QStringList{"latest", "20", "90"}
                                                            << QStringList{"latest", "-0,2", "0,4"} << no << no << QString();
    // Never-used tasks have no average, yet they still pass through the uses 0-3 branch.
    QTest::newRow("omissions by average, uses 0-3") << all << noList << false << QStringList{"0", "3"} << no << no
                                                    << QStringList{"average", "0", "10"} << no << QString();
    QTest::newRow("last use") << all << noList << false << no << no << no << no << QStringList{"2018-01-01", "2020-12-31"} << QString();
    QTest::newRow("tags AF") << all << noList << false << no << no << no << no << no << QStringLiteral("AF");
    QTest::newRow("tag L, author, topics") << L({2}) << L({4, 5, 6, 9, 10, 11, 12}) << false << no << no << no << no << no
                                           << QStringLiteral("L");
    QTest::newRow("easiness, last use, uses 1-5, tag A")
        << all << noList << false << QStringList{"1", "5"} << QStringList{"average", "20", "80"} << no << no
        << QStringList{"2016-06-01", "2022-06-30"} << QStringLiteral("A");
    // An empty upper bound becomes the top value, 100 for omissions, so the range is 5 to 100.
    QTest::newRow("omissions by latest, upper empty") << L({1, 3, 5}) << noList << false << no << no << no
                                                      << QStringList{"latest", "5", ""} << no << QString();
    QTest::newRow("everything at once") << L({1, 2, 3, 4, 5}) << L({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) << true
                                        << QStringList{"0", "6"} << QStringList{"average", "10", "95"}
                                        << QStringList{"latest", "-0,5", "0,9"} << QStringList{"average", "0", "25"}
                                        << QStringList{"2015-01-01", "2024-12-31"} << QStringLiteral("AFL");
}

// Builds the criteria and an equivalent hand-written WHERE clause side by side. It then counts
// with that clause directly in SQL and requires the applied selection to give the same count.
void TestSelectionBank::countsMatchIndependentQuery()
{
    QFETCH(QList<int>, authors);
    QFETCH(QList<int>, topics);
    QFETCH(bool, noTopic);
    QFETCH(QStringList, uses);
    QFETCH(QStringList, easiness);
    QFETCH(QStringList, power);
    QFETCH(QStringList, omissions);
    QFETCH(QStringList, lastUse);
    QFETCH(QString, tags);
    seltest::Bank &b = m_demo;

    SelectionCriteria c = b.neutral();
    // A constant true first term lets the clause be joined with " and " even when no criterion is
    // set.
    QStringList where{QStringLiteral("1 = 1")};
    QVariantList params;
    // Joins IDs as "1,2" for literal IN lists; they are integers, so no quoting is needed.
    auto ints = [](const QList<int> &l) {
        QStringList s;
        for (int i : l)
            s << QString::number(i);
        return s.join(QLatin1Char(','));
    };
    if (!authors.isEmpty()) {
        c.authors.marked = authors;
        where << QStringLiteral("Z.NR_AUTORA in (%1)").arg(ints(authors));
    }
    // Runs only when the row asks for a filled topic list, that is anything but the {-1} sentinel.
    if (topics != QList<int>{-1}) {
        fb::Statement st(b.db().transaction(), QStringLiteral("select TEMAT, ID from TEMATY"));
        st.execute();
        while (st.next()) {
            // Entries take the "TEMAT=ID" form that the topic list holds, the same form
            // listRefresh reads back.
            const QString e = st.value(0).toString() + QLatin1Char('=') + st.value(1).toString();
            c.topics.entries << e;
            if (topics.contains(st.value(1).toInt()))
                c.topics.selected << e;
        }
        // The no-topic entry is always in the list, after the real topics; it is selected only
        // when the row asks.
        c.topics.entries << kNoTopicEntry;
        if (noTopic)
            c.topics.selected << kNoTopicEntry;
        QStringList t;
        // Picks the topic condition: listed IDs, or a null topic when no-topic is chosen or
        // nothing is selected. For "only no topic" that leaves just "is null".
        if (!topics.isEmpty())
            t << QStringLiteral("Z.NR_TEMATU in (%1)").arg(ints(topics));
        if (noTopic || topics.isEmpty())
            t << QStringLiteral("Z.NR_TEMATU is null");
        where << QLatin1Char('(') + t.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    // A task with no history passes. Otherwise it needs an entry whose tag is null or is a letter
    // of the given string. With "AF", a task whose entries are all tagged L fails.
    if (!tags.isEmpty()) {
        c.tags = tags;
        where << QStringLiteral("(not exists (select 1 from HISTORIA H where H.NR_ZADANIA = Z.ID) or exists (select 1 from "
                                "HISTORIA H where H.NR_ZADANIA = Z.ID and (H.TAG is null or position(H.TAG in cast(? as varchar(20))) > 0)))");
        params << tags;
    }
    // The history as the user means it: never used (when uses start at 0) or every set condition.
    QStringList hist;
    // Parameters for hist, kept in the order of its ? placeholders.
    QVariantList hp;
    bool never = false;
    const QString perTask = QStringLiteral("from HISTORIA H where H.NR_ZADANIA = Z.ID");
    if (!uses.isEmpty()) {
        c.uses = {false, uses[0], uses[1]};
        // A lower bound below 1 admits tasks that were never used.
        never = uses[0].toInt() < 1;
        // The count condition is needed only when the upper bound allows at least one use; its
        // lower bound is at least 1.
        if (uses[1].toInt() > 0) {
            hist << QStringLiteral("(select count(*) %1) between ? and ?").arg(perTask);
            hp << std::max(1, uses[0].toInt()) << uses[1].toInt();
        }
    }
    QStringList latest;
    QVariantList lp;
    // Average ranges add a per-task average subquery to hist. Latest ranges collect bare column
    // conditions that are later joined into one exists over the task's latest-date entries.
    auto statistic = [&](const QStringList &s, StatRange &r, const QString &column, const QString &avgExpr, double top) {
        if (s.isEmpty())
            return;
        r = {false, mode(s[0]), s[1], s[2]};
        const double lo = QString(s[1]).replace(',', '.').toDouble();
        // An empty upper bound takes top: 100 for easiness and omissions, 1 for power.
        const double hi = s[2].isEmpty() ? top : QString(s[2]).replace(',', '.').toDouble();
        if (r.mode == StatMode::Average) {
            hist << QStringLiteral("(select %1 %2) between ? and ?").arg(avgExpr, perTask);
            hp << lo << hi;
        } else {
            latest << QStringLiteral("H.%1 between ? and ?").arg(column);
            lp << lo << hi;
        }
    };
    // The cast makes the average be computed in double precision, so fractional averages compare
    // correctly against bounds such as 40 and 60.
    statistic(easiness, c.easiness, QStringLiteral("LATWOSC"), QStringLiteral("avg(cast(H.LATWOSC as double precision))"), 100);
    statistic(power, c.power, QStringLiteral("MOC"), QStringLiteral("avg(H.MOC)"), 1);
    statistic(omissions, c.omissions, QStringLiteral("OPUSZCZENIA"), QStringLiteral("avg(cast(H.OPUSZCZENIA as double precision))"), 100);
    // Dates go into the criteria as dd.MM.yyyy. The SQL compares the task's latest history date
    // with midnight bounds, which include both end days because the fixture stores entries at
    // midnight.
    if (!lastUse.isEmpty()) {
        const QDate from = QDate::fromString(lastUse[0], Qt::ISODate), to = QDate::fromString(lastUse[1], Qt::ISODate);
        c.lastUse = {false, from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy"))};
        hist << QStringLiteral("(select max(H.DATA) %1) between ? and ?").arg(perTask);
        hp << QDateTime(from, QTime(0, 0)) << QDateTime(to, QTime(0, 0));
    }
    // Added last to hist so that lp, appended after hp, lines up with the final placeholders. Any
    // entry on the latest date may satisfy it, ties included.
    if (!latest.isEmpty()) {
        hist << QStringLiteral("exists (select 1 %1 and H.DATA = (select max(H2.DATA) from HISTORIA H2 where H2.NR_ZADANIA = Z.ID) "
                               "and %2)").arg(perTask, latest.join(QStringLiteral(" and ")));
        hp << lp;
    }
    // Never-used tasks pass whatever the history conditions say. Without "never", every history
    // condition must hold.
    if (never) {
        where << QStringLiteral("(not exists (select 1 %1)%2)")
                     .arg(perTask, hist.isEmpty() ? QString() : QStringLiteral(" or (") + hist.join(QStringLiteral(" and ")) + QLatin1Char(')'));
        params << hp;
    } else if (!hist.isEmpty()) {
        where << hist.join(QStringLiteral(" and "));
        params << hp;
    }

    // The tag parameter was added before the history parameters, matching the order of the clauses
    // in where.
    const int expected = b.count(QStringLiteral("select count(*) from ZADANIA Z where ") + where.join(QStringLiteral(" and ")), params);
    // -1 would mean the count query returned no row.
    QVERIFY(expected >= 0);
    QCOMPARE(apply(b, c), expected);
}

// A small bank whose history is written by hand to check how latest entries and date bounds are
// picked.
void TestSelectionBank::latestEntriesAndDateEnds()
{
    seltest::Bank b;
    small(b);
    // Task 1: an older entry at 50, then two entries on its latest date, at 30 and 80.
    b.task(1, QDate(2023, 1, 1));
    // Task 1's latest date is 2023-06-01, which holds two entries (30 and 80); the entry of 50 is
    // older.
    b.history(1, 1, QDate(2022, 5, 1), 50);
    b.history(2, 1, QDate(2023, 6, 1), 30);
    b.history(3, 1, QDate(2023, 6, 1), 80);
    b.task(2, QDate(2023, 1, 31));
    b.history(4, 2, QDate(2023, 6, 2), 55);
    // Tasks 3 and 4 have no history and were created one day outside January 2023 on each side.
    b.task(3, QDate(2023, 2, 1));
    b.task(4, QDate(2022, 12, 31));
    auto easiness = [&](const char *lo, const char *hi) {
        SelectionCriteria c = b.neutral();
        c.easiness = {false, StatMode::Latest, lo, hi};
        apply(b, c);
        return selectedIds(b);
    };
    QCOMPARE(easiness("70", "90"), L({1}));      // both entries of the latest date count as latest
    // The entry at 30 shares the latest date with the one at 80, so it counts as latest too.
    QCOMPARE(easiness("20", "40"), L({1}));
    QCOMPARE(easiness("45", "52"), QList<int>{});  // the older entry does not
    // Task 2's only entry, 55, is its latest.
    QCOMPARE(easiness("50", "60"), L({2}));

    SelectionCriteria c = b.neutral();
    c.created = {false, "01.01.2023", "31.01.2023"};
    apply(b, c);
    // Task 1 (1 January) and task 2 (31 January) are kept; tasks 3 and 4 fall one day outside.
    QCOMPARE(selectedIds(b), L({1, 2}));  // both end dates included
    c.created = {false, "31.01.2023", "31.01.2023"};
    apply(b, c);
    QCOMPARE(selectedIds(b), L({2}));

    c = b.neutral();
    // Task 1's last use is 1 June. Task 2's is 2 June, so a one-day range keeps only task 1.
    c.lastUse = {false, "01.06.2023", "01.06.2023"};
    apply(b, c);
    QCOMPARE(selectedIds(b), L({1}));
}

void TestSelectionBank::refusalsKeepSelection()
{
    seltest::Bank &b = m_demo;
    SelectionCriteria c = b.neutral();
    c.authors.marked = {1};
    const int n = apply(b, c);
    // The statement in force, kept to prove the refusals below leave it unchanged.
    const QStringList lines = b.d().QueryZB->selectSQL();
    QVERIFY(n > 0);

    SelectionState st;
    SelectionCriteria bad = b.neutral();
    // Month 13 cannot be read, so applying throws a UserError that names the unreadable text.
    bad.created = {false, "1.1.2020", "31.13.2020"};
    try {
        // The return value is never reached; the call must throw.
        ZastosujSelekcje(b.sel(), st, bad);
        QFAIL("no message");
    } catch (const UserError &e) {
        QCOMPARE(e.text(), selmsg::unreadableDate("31.13.2020"));
    }
    QVERIFY(st.PanelAkt);  // the criteria shown are not those in force
    // The earlier selection stays open with the same statement and row count.
    QVERIFY(b.d().QueryZB->isOpen());
    QCOMPARE(b.d().QueryZB->selectSQL(), lines);
    QCOMPARE(b.d().QueryZB->recordCount(), n);

    SelectionCriteria gone = b.neutral();
    // The criteria select a group that is absent from the bank. The apply reports Stopped and
    // keeps the previous selection.
    gone.groups = {{"Grupa 1", "Grupa usunięta"}, {"Grupa usunięta"}};
    QCOMPARE(ZastosujSelekcje(b.sel(), st, gone), ApplyResult::Stopped);
    QCOMPARE(b.d().QueryZB->selectSQL(), lines);
    QCOMPARE(b.d().QueryZB->recordCount(), n);

    // A statement the bank refuses leaves the task dataset closed and says why.
    SelectionCriteria wrong = b.neutral();
    wrong.authors.marked = {1};
    // Sets a statement on the dataset directly. The database rejects it, so open() throws
    // fb::Error and the dataset stays closed.
    b.d().QueryZB->setSelectSQL({"select X.* from ZADANIA X", "WHERE X.NIE_MA >-1"});
    QVERIFY_THROWS_EXCEPTION(fb::Error, b.d().QueryZB->open());
    QVERIFY(!b.d().QueryZB->isOpen());
}

void TestSelectionBank::undoAndRemarkedGrids()
{
    seltest::Bank &b = m_demo;
    SelectionState st;
    seltest::Grids grids(b.d(), st);
    SelectionCriteria c = b.neutral();
    // Marked in the order 2, 1, and both the stored marks and the ticks keep that order rather
    // than sorting.
    c.authors.marked = {2, 1};
    c.types.marked = {1};
    QCOMPARE(ZastosujSelekcje(b.sel(), st, c), ApplyResult::Applied);
    QCOMPARE(b.d().lastSelection().DBGrid_A_Sel, L({2, 1}));
    // Every section is marked, so the stored section list is empty and the grid gets one "all"
    // tick.
    QVERIFY(b.d().lastSelection().DBGrid_D_Sel.isEmpty());
    QCOMPARE(b.d().lastSelection().DBGrid_T_Sel, L({1}));
    // No tick carries " unguarded", so both list-protect flags were set while the grids were
    // re-marked.
    QCOMPARE(grids.ticks, (QStringList{"DBGridA 2", "DBGridA 1", "DBGridD all", "DBGridT 1"}));
    // After the apply finishes, the flags are cleared again and the criteria count as current.
    QVERIFY(!st.PanelAkt && !st.NieKasujListyTematow && !st.NieKasujListyGrup);
    QVERIFY(b.d().QueryZB->recordCount() < IleZadanWBazie(b.db()));

    grids.ticks.clear();
    // A grid click makes the shown criteria out of date before the undo.
    st.on(SelectionEvent::GridClick);
    CofnijSelekcje(b.sel(), st);
    // Undo restores the full statement over every task ordered by ID.
    QCOMPARE(b.d().QueryZB->selectSQL(), (QStringList{"SELECT X.* from ZADANIA X", "WHERE X.ID >-1", "ORDER BY X.ID"}));
    QCOMPARE(b.d().QueryZB->recordCount(), 300);
    // Every grid is re-marked as whole, again under guard, and the stored author marks are
    // cleared.
    QCOMPARE(grids.ticks, (QStringList{"DBGridA all", "DBGridD all", "DBGridT all"}));
    QVERIFY(b.d().lastSelection().DBGrid_A_Sel.isEmpty());
    QVERIFY(!st.PanelAkt);
}

void TestSelectionBank::listRefresh()
{
    seltest::Bank &b = m_demo;
    SelectionCriteria c = b.neutral();
    c.authors.marked = {1, 2};
    apply(b, c);
    // Refreshing returns a list when the entries change; it comes back filled here because the
    // selection changed.
    auto topics = OdswiezListeTematow(b.sel(), c.topics);
    QVERIFY(topics);
    QStringList expected;
    fb::Statement st(b.db().transaction(), "select distinct T.TEMAT, T.ID from TEMATY T join ZADANIA Z on Z.NR_TEMATU = T.ID "
                                           "where Z.NR_AUTORA in (1, 2)");
    st.execute();
    while (st.next())
        expected << st.value(0).toString() + '=' + st.value(1).toString();
    // One more than the query finds, because the list also holds the no-topic entry.
    QCOMPARE(topics->size(), expected.size() + 1);
    QCOMPARE(topics->first(), kNoTopicEntry);  // authors 1 and 2 have tasks without a topic
    for (const QString &e : expected)
        QVERIFY(topics->contains(e));
    // The group list likewise starts with its no-group entry.
    const auto groups = OdswiezListeGrup(b.sel(), c.groups);
    QVERIFY(groups && groups->first() == kNoGroupEntry);

    // Entries of which none is selected: only tasks without a topic, and the list then holds
    // nothing but the no-topic entry.
    c.topics = {*topics, {}};
    apply(b, c);
    // With nothing selected, only tasks without a topic of authors 1 and 2 remain.
    QCOMPARE(b.d().QueryZB->recordCount(),
             b.count("select count(*) from ZADANIA where NR_TEMATU is null and NR_AUTORA in (1, 2)"));
    // Refreshing an empty list returns just the no-topic entry.
    QCOMPARE(OdswiezListeTematow(b.sel(), {}).value(), QStringList{kNoTopicEntry});
    // A list with a selection keeps its entries.
    QVERIFY(!OdswiezListeTematow(b.sel(), {*topics, {topics->at(1)}}));
    // The refresh leaves the helper dataset QueryTMP closed, with no statement left in it.
    QVERIFY(!b.d().QueryTMP->isOpen());
    QVERIFY(b.d().QueryTMP->selectSQL().isEmpty());
}

void TestSelectionBank::summariesOfDemoBank_data()
{
    // The op is stored as an int so the column needs no metatype registration for SummaryOp; it is
    // cast back when fetched.
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("sql");  // the smallest and largest value, by an independent query
    const QString perTask = " from HISTORIA H where H.NR_ZADANIA = Z.ID";
    auto add = [](const char *n, SummaryOp op, const QString &sql) { QTest::newRow(n) << int(op) << sql; };
    // arg(column, "%1") puts the column into the first placeholder and a literal "%1" into the
    // second. That "%1" is filled later with the task filter, either "where Z.NR_AUTORA = 3" or
    // empty.
    auto latest = [](const char *column) {
        return QStringLiteral("select min(H.%1), max(H.%1) from HISTORIA H join ZADANIA Z on Z.ID = H.NR_ZADANIA where H.DATA = "
                              "(select max(H2.DATA) from HISTORIA H2 where H2.NR_ZADANIA = H.NR_ZADANIA) and Z.ID in "
                              "(select Z.ID from ZADANIA Z %2)")
            .arg(QLatin1String(column), QStringLiteral("%1"));
    };
    add("creation dates", SummaryOp::ZakresDatUtworzenia, "select min(Z.DATA), max(Z.DATA) from ZADANIA Z %1");
    // A task without history counts 0, so the minimum can be 0.
    add("uses", SummaryOp::ZakresUzyc, "select min(c), max(c) from (select (select count(*)" + perTask + ") c from ZADANIA Z %1)");
    add("last use", SummaryOp::ZakresDatUzycia,
        "select min(u), max(u) from (select (select max(H.DATA)" + perTask + ") u from ZADANIA Z %1)");
    add("easiness by average", SummaryOp::ZakresLatwosciSrednio,
        "select min(a), max(a) from (select (select avg(H.LATWOSC)" + perTask + ") a from ZADANIA Z %1)");
    add("easiness by latest", SummaryOp::ZakresLatwosciOstatnio, latest("LATWOSC"));
    add("power by average", SummaryOp::ZakresMocySrednio,
        "select min(a), max(a) from (select (select avg(H.MOC)" + perTask + ") a from ZADANIA Z %1)");
    add("power by latest", SummaryOp::ZakresMocyOstatnio, latest("MOC"));
    add("omissions by average", SummaryOp::ZakresOpuszczenSrednio,
        "select min(a), max(a) from (select (select avg(H.OPUSZCZENIA)" + perTask + ") a from ZADANIA Z %1)");
    add("omissions by latest", SummaryOp::ZakresOpuszczenOstatnio, latest("OPUSZCZENIA"));
}

// Compares runSummary with what summaryResult builds from independently queried bounds. This
// checks the values the summary picks, while both sides share the same formatting.
void TestSelectionBank::summariesOfDemoBank()
{
    QFETCH(int, op);
    QFETCH(QString, sql);
    seltest::Bank &b = m_demo;
    SelectionState st;
    SelectionCriteria c = b.neutral();
    c.authors.marked = {3};
    QCOMPARE(ZastosujSelekcje(b.sel(), st, c), ApplyResult::Applied);
    // The balloon and the numbers the summary gives for the values the independent query finds.
    auto expected = [&](const QString &filter, bool current) {
        fb::Statement s(b.db().transaction(), sql.arg(filter));
        s.execute();
        s.next();
        // The last argument says whether the current selection, rather than the whole bank, is
        // summarised.
        return summaryResult(SummaryOp(op), s.value(0), s.value(1), current);
    };
    // After a successful apply, selectionCurrent() is true, so the summary covers author 3's tasks
    // only.
    const RangeSummary sel = runSummary(b.sel(), SummaryOp(op), st.selectionCurrent());
    const RangeSummary selExpected = expected("where Z.NR_AUTORA = 3", true);
    // Guards against a case with no data, where both sides would trivially agree.
    QVERIFY(!selExpected.balloonText.contains(QStringLiteral("brak danych")));
    QCOMPARE(sel.balloonText, selExpected.balloonText);
    QCOMPARE(sel.lowerTag, selExpected.lowerTag);
    QCOMPARE(sel.upperTag, selExpected.upperTag);
    QVERIFY(sel.balloonHeader.startsWith("Wybrane "));

    // Once the criteria are out of date, the summary falls back to the whole bank and its header
    // changes.
    st.on(SelectionEvent::GridClick);  // out of date: the whole bank
    const RangeSummary all = runSummary(b.sel(), SummaryOp(op), st.selectionCurrent());
    const RangeSummary allExpected = expected(QString(), false);
    QCOMPARE(all.balloonText, allExpected.balloonText);
    QCOMPARE(all.lowerTag, allExpected.lowerTag);
    QCOMPARE(all.upperTag, allExpected.upperTag);
    QVERIFY(all.balloonHeader.startsWith("Wszystkie "));
    // The summary leaves QueryTMP closed.
    QVERIFY(!b.d().QueryTMP->isOpen());
}

void TestSelectionBank::summariesOfSmallBanks()
{
    seltest::Bank b;
    small(b);
    // Four tasks created on 1 to 4 March 2023.
    for (int id = 1; id <= 4; ++id)
        b.task(id, QDate(2023, 3, id));
    // Always summarises the current selection.
    auto summary = [&](SummaryOp op) { return runSummary(b.sel(), op, true); };
    // No history at all.
    CofnijSelekcje(b.sel(), *std::make_unique<SelectionState>());
    RangeSummary r = summary(SummaryOp::ZakresDatUzycia);
    QCOMPARE(r.balloonText, QStringLiteral("od: brak danych - do: brak danych"));
    // Both tags are 0 when there is no data.
    QCOMPARE(r.lowerTag + r.upperTag, 0);
    QCOMPARE(summary(SummaryOp::ZakresUzyc).balloonText, QStringLiteral("min: 0 - max: 0 razy"));
    r = summary(SummaryOp::ZakresDatUtworzenia);
    // The day is shown without a leading zero.
    QCOMPARE(r.balloonText, QStringLiteral("od: 1.03.2023 - do: 4.03.2023"));
    QCOMPARE(r.lowerTag, dayNumber(QDate(2023, 3, 1)));
    SelectionCriteria never = b.neutral();
    never.uses = {false, "0", "0"};
    // All four tasks are unused, so uses 0-0 selects every one.
    QCOMPARE(apply(b, never), 4);

    // Tasks 1 and 2 have only empty easiness values; their empty averages come first and are skipped.
    b.history(1, 1, QDate(2023, 5, 1), QVariant());
    b.history(2, 2, QDate(2023, 5, 1), QVariant());
    b.history(3, 3, QDate(2023, 5, 1), 40, -0.25, QVariant());
    b.history(4, 3, QDate(2023, 5, 2), 60, 0.3, 10);
    CofnijSelekcje(b.sel(), *std::make_unique<SelectionState>());
    // Only task 3 has an easiness average: (40 + 60) / 2 = 50.
    QCOMPARE(summary(SummaryOp::ZakresLatwosciSrednio).balloonText, QStringLiteral("min: 50 - max: 50"));
    // Task 3's latest entry holds 60; the latest values of tasks 1 and 2 are null.
    QCOMPARE(summary(SummaryOp::ZakresLatwosciOstatnio).balloonText, QStringLiteral("min: 60 - max: 60"));
    // Latest omissions are 5 for tasks 1 and 2 and 10 for task 3.
    QCOMPARE(summary(SummaryOp::ZakresOpuszczenOstatnio).balloonText, QStringLiteral("min: 5 - max: 10"));
    r = summary(SummaryOp::ZakresMocyOstatnio);
    // Latest power is 0.5 for tasks 1 and 2 and 0.3 for task 3. The lower tag is 0.3 × 100 = 30.
    QCOMPARE(r.balloonText, QStringLiteral("min: 0,3 - max: 0,5"));
    QCOMPARE(r.lowerTag, 30);
    r = summary(SummaryOp::ZakresUzyc);
    // Uses per task are 1, 1, 2 and 0.
    QCOMPARE(r.balloonText, QStringLiteral("min: 0 - max: 2 razy"));  // task 4 was never used
    // Two entries on task 3's latest date: both are its latest.
    b.history(6, 3, QDate(2023, 5, 2), 20, 0.9, 12);
    // Task 3's latest date now holds 60 and 20, power 0.3 and 0.9, and omissions 10 and 12.
    QCOMPARE(summary(SummaryOp::ZakresLatwosciOstatnio).balloonText, QStringLiteral("min: 20 - max: 60"));
    QCOMPARE(summary(SummaryOp::ZakresMocyOstatnio).balloonText, QStringLiteral("min: 0,3 - max: 0,9"));
    QCOMPARE(summary(SummaryOp::ZakresOpuszczenOstatnio).balloonText, QStringLiteral("min: 5 - max: 12"));
    b.db().execute(QStringLiteral("delete from HISTORIA where ID = 6"));
    // With the extra entry deleted, use dates run from 1 to 2 May.
    QCOMPARE(summary(SummaryOp::ZakresDatUzycia).balloonText, QStringLiteral("od: 1.05.2023 - do: 2.05.2023"));

    // Every task used, a smaller selection in force and the criteria out of date: the whole bank's
    // smallest count is shown, not "min: 0".
    b.history(5, 4, QDate(2023, 5, 3), 70);
    SelectionCriteria two = b.neutral();
    two.created = {false, "03.03.2023", "04.03.2023"};
    // Created 3 or 4 March: tasks 3 and 4.
    QCOMPARE(apply(b, two), 2);
    SelectionState outOfDate;
    outOfDate.on(SelectionEvent::GridClick);
    // The whole bank's counts are 1, 1, 2 and 1, hence min 1 and max 2.
    QCOMPARE(runSummary(b.sel(), SummaryOp::ZakresUzyc, outOfDate.selectionCurrent()).balloonText,
             QStringLiteral("min: 1 - max: 2 razy"));

    // An empty selection: nothing to show in either field.
    SelectionCriteria none = b.neutral();
    // No task was created in these two days of 2000.
    none.created = {false, "01.01.2000", "02.01.2000"};
    QCOMPARE(apply(b, none), 0);
    QCOMPARE(summary(SummaryOp::ZakresDatUtworzenia).balloonText, QStringLiteral("od: brak danych - do: brak danych"));
}

void TestSelectionBank::restoreQueryTmp_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<QByteArray>("file");  // empty: no file
    QTest::addColumn<bool>("restored");
    // The file's lines are CRLF-ended; the WHERE line is expected back verbatim, double spaces
    // included.
    QTest::newRow("saved statement") << true << QByteArray("select X.*  FROM ZADANIA X\r\nWHERE  ( X.NR_AUTORA in('2')  ) \r\n order by X.ID asc\r\n") << true;
    // The file exists, but without the documents-path setting nothing is restored.
    QTest::newRow("no setting") << false << QByteArray("select X.* from ZADANIA X\r\n") << false;
    QTest::newRow("no file") << true << QByteArray() << false;
    // A file holding anything but a select is refused.
    QTest::newRow("not a select") << true << QByteArray("delete from HISTORIA\r\n") << false;
}

void TestSelectionBank::restoreQueryTmp()
{
    QFETCH(bool, setting);
    QFETCH(QByteArray, file);
    QFETCH(bool, restored);
    seltest::Bank &b = m_demo;
    SelectionState st;
    // Starts from the full selection, since the shared bank may hold another test's selection.
    CofnijSelekcje(b.sel(), st);
    // Taken to prove that restoring never runs the file's statement against HISTORIA.
    const int history = b.count("select count(*) from HISTORIA");
    QTemporaryDir docs(m_dir.filePath("docsXXXXXX"));
    SettingsStore::write("MyDocumentsPath", setting ? docs.path() : QString());
    if (!file.isEmpty()) {
        QFile f(docs.filePath("Query.TMP"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    SelectionCriteria c = b.neutral();
    c.authors.marked = {2};
    // The stored author mark is 2, so a successful restore re-ticks author 2 in the grids.
    b.d().setLastSelection({{2}, {}, {}});
    seltest::Grids grids(b.d(), st);
    QCOMPARE(ToolButOdtworzClick(b.sel(), st), restored);
    if (restored) {
        QCOMPARE(b.d().QueryZB->selectSQL().value(1), QStringLiteral("WHERE  ( X.NR_AUTORA in('2')  ) "));
        QCOMPARE(b.d().QueryZB->recordCount(), b.count("select count(*) from ZADANIA where NR_AUTORA = 2"));
        QVERIFY(grids.ticks.contains("DBGridA 2"));
    } else {
        // When nothing is restored, the full statement and all 300 tasks remain.
        QCOMPARE(b.d().QueryZB->selectSQL(), fullStatement());
        QCOMPARE(b.d().QueryZB->recordCount(), 300);
    }
    QCOMPARE(b.count("select count(*) from HISTORIA"), history);
    // Clears the stored marks so later tests on the shared bank start without them.
    b.d().setLastSelection({});
}

void TestSelectionBank::commandLine()
{
    const QString bank = path();
    {
        seltest::Bank b;
        // A separate bank of 60 tasks; it is closed and disconnected so the tool's own process can
        // open it.
        QVERIFY(b.make(bank, 60, 2, 5));
        b.data->ZamknijBazy();
        b.db().disconnect();
    }
    QFile json(m_dir.filePath("c.json"));
    QVERIFY(json.open(QIODevice::WriteOnly));
    // The easiness bounds are given once as a number and once as a string; both appear quoted in
    // the statement. "none" for groups becomes a null NR_GRUPY test.
    json.write(R"({"authors": [3, 5], "easiness": {"mode": "average", "from": 40, "to": "60"}, "groups": {"names": [], "none": true}})");
    json.close();
    // Returns the exit code and the standard output followed by standard error, waiting at most 60
    // seconds.
    auto run = [](const QStringList &args) {
        QProcess p;
        p.start(testsupport::binDir() + "/pytalnik-cli", args);
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError())};
    };
    const auto [code, out] = run({"select", bank, "--criteria", json.fileName()});
    QCOMPARE(code, 0);
    const QStringList lines = out.split('\n');
    // The tool prints the three statement lines first, then the summary of the selection.
    QCOMPARE(lines.value(0), QStringLiteral("select X.*  FROM ZADANIA X"));
    QCOMPARE(lines.value(1), QStringLiteral("WHERE  ( X.NR_AUTORA in('3','5')  and (X.NR_GRUPY is null) )  and  (X.id in (select "
                                            "A.Nr_Zadania from Historia A group by A.Nr_Zadania  HAVING AVG(CAST(A.LATWOSC AS Float)) "
                                            "between '40' and '60') )"));
    QCOMPARE(lines.value(2), QStringLiteral(" order by X.ID asc"));
    QVERIFY2(lines.value(3).startsWith(QStringLiteral("Bieżąca selekcja obejmuje:  ")), qPrintable(out));
    QVERIFY(lines.contains(QStringLiteral("Tematy:")) && lines.contains(QStringLiteral("Grupy:")));

    const auto [code2, out2] = run({"summary", bank, "--range", "uses"});
    QCOMPARE(code2, 0);
    // The range summary covers the whole bank, under its "Wszystkie" header.
    QVERIFY2(out2.startsWith(QStringLiteral("Wszystkie zadania były używane:\nmin: 0 - max: ")), qPrintable(out2));
    const auto [code3, out3] = run({"select", bank, "--criteria", m_dir.filePath("missing.json")});
    // A missing criteria file ends the tool with exit code 2.
    QCOMPARE(code3, 2);
}

// Tag letters given for a bank whose history has no TAG column are dropped, in the window, at
// start-up and in the command-line tool alike.
void TestSelectionBank::tagsWithoutColumn()
{
    seltest::Bank b;
    // small() makes the bank without tags, so HISTORIA has no TAG column.
    small(b);
    for (int id = 1; id <= 3; ++id)
        b.task(id, QDate(2023, 3, id));
    b.history(1, 1, QDate(2023, 5, 1), 50);
    SelectionCriteria c = b.neutral();
    c.tags = "AF";
    // All three tasks are kept, which shows the tag letters were dropped.
    QCOMPARE(apply(b, c), 3);
    QCOMPARE(b.d().QueryZB->selectSQL().value(1), QStringLiteral("WHERE X.ID >-1"));

    // The tool says nothing about it either: the same statement as without tags.
    b.data->ZamknijBazy();
    b.db().disconnect();
    QFile json(m_dir.filePath("tags.json"));
    QVERIFY(json.open(QIODevice::WriteOnly));
    json.write(R"({"tags": "AF", "authors": [1]})");
    json.close();
    QProcess p;
    p.start(testsupport::binDir() + "/pytalnik-cli", {"select", b.session.CurrentBankName, "--criteria", json.fileName()});
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput()), err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitCode() == 0, qPrintable(err));
    // The author condition is present and no tag reference appears in the statement.
    QVERIFY2(out.contains("X.NR_AUTORA in('1')") && !out.contains("HI.TAG"), qPrintable(out));
}

// A statement the bank refuses, from the criteria or from "Query.TMP", is reported and the
// selection in force before stays open with its rows and marks.
void TestSelectionBank::refusedStatementKeepsSelection()
{
    seltest::Bank &b = m_demo;
    SelectionCriteria c = b.neutral();
    c.authors.marked = {2};
    // The selection of author 2 that must survive the refused restore.
    const int n = apply(b, c);
    const QStringList lines = b.d().QueryZB->selectSQL();

    QTemporaryDir docs(m_dir.filePath("docsXXXXXX"));
    SettingsStore::write("MyDocumentsPath", docs.path());
    QFile f(docs.filePath("Query.TMP"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A statement the database rejects on open.
    f.write("select X.* from ZADANIA X\r\nWHERE X.NIE_MA > 0\r\n");
    f.close();
    SelectionState st;
    QVERIFY_THROWS_EXCEPTION(fb::Error, ToolButOdtworzClick(b.sel(), st));
    // The author-2 selection is still open with the same statement and rows.
    QVERIFY(b.d().QueryZB->isOpen());
    QCOMPARE(b.d().QueryZB->selectSQL(), lines);
    QCOMPARE(b.d().QueryZB->recordCount(), n);

    // Clears the setting so later tests do not find this folder's Query.TMP.
    SettingsStore::write("MyDocumentsPath", QString());
}

// The index the history criteria need: made when a bank is prepared, once, not beside an index of
// another name over the same columns, never by a user who may only read.
void TestSelectionBank::historyIndex()
{
    seltest::Bank b;
    small(b);
    auto indexes = [&] {
        // Counts HISTORIA indexes whose second column is DATA; segment positions start at 0.
        return b.count("select count(*) from RDB$INDICES i join RDB$INDEX_SEGMENTS a on a.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                       "where i.RDB$RELATION_NAME = 'HISTORIA' and a.RDB$FIELD_POSITION = 1 and a.RDB$FIELD_NAME = 'DATA'");
    };
    // small() may already have made the index, so it is dropped to start from none.
    if (indexes() > 0) {
        b.exec("drop index HISTORIA_ZADANIE_DATA");
        b.db().commit();
    }
    QCOMPARE(indexes(), 0);
    bank::BankSession reader;
    reader.addPrivileges("S");
    // A session with only the "S" privilege gets false and no index.
    QVERIFY(!ensureHistoryIndex(b.db(), reader));
    QCOMPARE(indexes(), 0);
    bank::BankSession writer;
    writer.addPrivileges("DISU");
    QVERIFY(ensureHistoryIndex(b.db(), writer));
    // A second call also succeeds and adds nothing; the count stays at 1.
    QVERIFY(ensureHistoryIndex(b.db(), writer));
    QCOMPARE(indexes(), 1);
    b.exec("drop index HISTORIA_ZADANIE_DATA");
    b.exec("create index HIST_ASCENDING on HISTORIA (NR_ZADANIA, DATA)");  // no use for max(DATA)
    b.db().commit();
    QVERIFY(ensureHistoryIndex(b.db(), writer));
    // The ascending index does not count, so ensureHistoryIndex adds its own, giving 2.
    QCOMPARE(indexes(), 2);
    b.exec("drop index HIST_ASCENDING");
    b.exec("drop index HISTORIA_ZADANIE_DATA");
    b.exec("create descending index HIST_BY_TASK_AND_DAY on HISTORIA (NR_ZADANIA, DATA)");
    b.db().commit();
    QVERIFY(ensureHistoryIndex(b.db(), writer));
    // A descending index over the same columns under another name is accepted, so no second index
    // is made.
    QCOMPARE(indexes(), 1);

    // A bank prepared by the program gets it.
    b.exec("drop index HIST_BY_TASK_AND_DAY");
    b.db().commit();
    const QString name = b.session.CurrentBankName;
    b.data->ZamknijBazy();
    b.db().disconnect();
    // Stops the preparation from remembering the bank or adding sample data.
    struct Quiet : bank::BankHost {
        bool rememberBank() const override { return false; }
        bool firstRunSample() const override { return false; }
    } host;
    seltest::Bank again;
    again.data = std::make_unique<bank::TFrData>(again.session);
    ScriptedPrompter quiet;
    // Preparing the bank again creates the index under its own name.
    QVERIFY(bank::ustaw_konfiguracje(again.db(), again.session, host, name));
    QCOMPARE(again.count("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'HISTORIA_ZADANIE_DATA'"), 1);
}

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSelectionBank)
#include "tst_selection_bank.moc"
