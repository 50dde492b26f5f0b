// The task editor's operations without the window, on a real embedded bank: a new task like the
// current one, deleting with pictures and history, the number and text searches, the clone, the
// tag letters of the history panel.
#include "../data/DataTestHelpers.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include "tasks/TaskEditing.h"
#include "tasks/TextSearch.h"

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::tasks;

namespace {

// Builds the RTF bytes of one run of text in the default task format. storeTask makes the question
// bold and leaves the variants plain.
QByteArray rtfOf(const QString &text, bool bold = false)
{
    rtf::CharFormat f = rtf::defaultTaskFormat();
    f.bold = bold;
    rtf::Document doc;
    doc.appendText(text, f);
    return rtf::write(doc);
}

// Records what deleteWithQuestions asks of its host. test lists the task ids of the test,
// removedRows keeps each row index it was told to remove, and counts counts the count-changed
// calls.
struct RecordingHost : EditingHost {
    QList<int> test;
    QList<int> removedRows;
    int counts = 0;
    QList<int> testTaskIds() override { return test; }
    void removeTestRow(int row) override { removedRows << row; }
    void taskCountChanged() override { ++counts; }
};

}

class TstTaskEditing : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{datatest::tempTemplate()};
    BankSession m_session;
    std::unique_ptr<TFrData> m_data;
    // The key box model shared with TaskRules; m_rules is registered as the data module's task
    // editor in initTestCase.
    std::unique_ptr<KeyBoxModel> m_view;
    std::unique_ptr<TaskRules> m_rules;

    Dataset &q() { return *m_data->QueryZB; }
    // Bundles the task query, the type dataset and the switches; it is built anew on each call, so
    // it always refers to the current datasets.
    TaskData data() { return {*m_data->QueryZB, *m_data->IBDataSet_T, m_data->switches()}; }

    // A task written straight into the bank; the task dataset is reopened on the whole bank.
    int storeTask(const QString &question, const QStringList &variants, const QString &key, QVariant group = {})
    {
        // The static counter gives ids 101, 102, … across every test in the process, so each
        // stored task has its own id even when a data-driven test runs once per row.
        static int next = 100;
        const int id = ++next;
        // Only as many W columns are inserted as there are variants; the rest stay NULL.
        QStringList cols{"ID", "NR_TYPU", "NR_AUTORA", "NR_DZIALU", "NR_TEMATU", "NR_GRUPY", "KLUCZ", "PYTANIE",
                         "POZIOM", "STANDARD", "WAGA", "PRZEST_WAR", "DATA"};
        for (int k = 0; k < variants.size(); ++k)
            cols << QStringLiteral("W%1").arg(k + 1);
        // Each parameter is named after its column, so set() below uses the column names.
        QStringList params;
        for (const QString &c : cols)
            params << ":" + c;
        fb::Statement st(m_data->database().transaction(),
                         "INSERT INTO ZADANIA (" + cols.join(", ") + ") VALUES (" + params.join(", ") + ")");
        st.set("ID", id);
        st.set("NR_TYPU", 1);
        st.set("NR_AUTORA", 1);
        st.set("NR_DZIALU", 1);
        st.set("NR_TEMATU", 1);
        st.set("NR_GRUPY", group);
        st.set("KLUCZ", key);
        st.set("PYTANIE", rtfOf(question, true));
        st.set("POZIOM", 2);
        st.set("STANDARD", 1);
        st.set("WAGA", 3);
        st.set("PRZEST_WAR", 1);
        // The fixed creation date is the one newTaskLikeTheCurrentOne and
        // missingAuthorAndSectionStayEmpty expect to see copied.
        st.set("DATA", QDateTime(QDate(2024, 3, 7), QTime()));
        for (int k = 0; k < variants.size(); ++k)
            st.set(QStringLiteral("W%1").arg(k + 1), rtfOf(variants[k]));
        st.execute();
        // The insert is committed before reopen so that the reopened query sees the new row.
        m_data->database().commitRetaining();
        reopen();
        return id;
    }

    void reopen()
    {
        // The whole bank in ascending id order; every row is fetched so locate() can find any
        // stored task.
        q().setSelectSQL({"select X.*  FROM ZADANIA X", "WHERE X.ID >-1", " order by X.ID asc"});
        q().open();
        q().fetchAll();
    }

    int count(const QString &sql) { return m_data->database().scalar(sql).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        datatest::isolate(m_dir);
        m_data = std::make_unique<TFrData>(m_session);
        // The author, section, topic and type all have ID 1, the numbers storeTask writes; group 1
        // is used only where a test passes it.
        QVERIFY(datatest::createBank(*m_data, m_dir.filePath("edycja.FDB")));
        m_data->executeWrite({"INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (1, 'Nowak')"});
        m_data->executeWrite({"INSERT INTO DZIALY (ID, NAZWA) VALUES (1, 'Algebra')"});
        m_data->executeWrite({"INSERT INTO TEMATY (ID, NR_DZIALU, TEMAT) VALUES (1, 1, 'Ułamki')"});
        m_data->executeWrite({"INSERT INTO GRUPY (ID, NAZWA) VALUES (1, 'Tekst o Wiśle')"});
        m_data->executeWrite({"INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Wielokrotny', 4, 0, 1)"});
        m_data->database().commitRetaining();
        QVERIFY(m_data->OtworzBazy());
        m_view = std::make_unique<KeyBoxModel>();
        m_rules = std::make_unique<TaskRules>(data(), *m_view);
        m_data->setTaskEditor(m_rules.get());
    }

    // The new task takes the classification of the current one, never its group, texts or comment.
    void newTaskLikeTheCurrentOne()
    {
        ScriptedPrompter p;
        const int id = storeTask("Ile to 2+2?", {"3", "4", "5", "6"}, "B", 1);
        QVERIFY(q().locate("ID", id));
        // Opens an insert modelled on the located task: classification, level, weight and date are
        // carried over.
        NoweZadanieJakBiezace(data());
        QCOMPARE(q().state(), DatasetState::Insert);
        for (const char *f : {"NR_TYPU", "NR_AUTORA", "NR_DZIALU", "NR_TEMATU"})
            QCOMPARE(q().value(f).toInt(), 1);
        QCOMPARE(q().value("POZIOM").toInt(), 2);
        QCOMPARE(q().value("WAGA").toInt(), 3);
        QCOMPARE(q().value("DATA").toDate(), QDate(2024, 3, 7));
        for (const char *f : {"NR_GRUPY", "PYTANIE", "W1", "KOMENTARZ"})
            QVERIFY2(q().isNull(f), f);
        // The source stored 1 here, so 0 shows the value was set for the new task rather than
        // copied.
        QCOMPARE(q().value("PRZEST_WAR").toInt(), 0);
        q().cancel();
        // The new task is made without any prompt.
        QCOMPARE(p.texts(), QStringList());
    }

    // A task without author or section gives a new task without them: a 0 would break the keys.
    void missingAuthorAndSectionStayEmpty()
    {
        ScriptedPrompter p;
        const int id = storeTask("Bez autora", {"a", "b", "c", "d"}, "A");
        // The row is changed behind the dataset, so it is reopened before the locate.
        m_data->executeWrite({QStringLiteral("UPDATE ZADANIA SET NR_AUTORA = NULL, NR_DZIALU = NULL, NR_TEMATU = NULL WHERE ID = %1").arg(id)});
        reopen();
        QVERIFY(q().locate("ID", id));
        NoweZadanieJakBiezace(data());
        QVERIFY(q().isNull("NR_AUTORA"));
        QVERIFY(q().isNull("NR_DZIALU"));
        QVERIFY(q().isNull("NR_TEMATU"));
        QCOMPARE(q().value("DATA").toDate(), QDate(2024, 3, 7));
        q().cancel();
    }

    void numberSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // empty: the task is shown
        QTest::newRow("zero is no task number") << "0" << "Niepoprawny identyfikator.";
        QTest::newRow("a negative number is none either") << "-3" << "Niepoprawny identyfikator.";
        // "abc" has no number in it and is read as 0, the same as a typed 0.
        QTest::newRow("letters read as 0") << "abc" << "Niepoprawny identyfikator.";
        QTest::newRow("a quote does no harm") << "1' or '1'='1" << "Niepoprawny identyfikator.";
        QTest::newRow("a task outside the selection names the selection")
            << "OUTSIDE" << QString::fromUtf8(editmsg::kOutsideSelection);
        QTest::newRow("a task that does not exist") << "999999" << "W bazie nie ma zadania o podanym identyfikatorze";
        QTest::newRow("a task of the selection is shown") << "INSIDE" << "";
    }
    void numberSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const int inside = storeTask("W selekcji", {"a", "b", "c", "d"}, "A");
        const int outside = storeTask("Poza selekcją", {"a", "b", "c", "d"}, "A");
        // The selection leaves the outside task out, which PokazZadanie must report with the
        // selection message.
        q().setSelectSQL({"select X.*  FROM ZADANIA X", QStringLiteral("WHERE X.ID <> %1").arg(outside), " order by X.ID asc"});
        q().open();
        q().first();
        // The row names stand for ids known only once both tasks are stored.
        typed.replace("OUTSIDE", QString::number(outside)).replace("INSIDE", QString::number(inside));
        try {
            PokazZadanie(data(), typedTaskId(typed));
            QVERIFY(message.isEmpty());
            QCOMPARE(q().value("ID").toInt(), inside);
        } catch (const UserError &e) {
            // Every refused number throws UserError with the row's text and the caption Pytalnik.
            QCOMPARE(e.text(), message);
            QCOMPARE(e.caption(), QStringLiteral("Pytalnik"));
        }
        // The full selection is restored for the tests that follow.
        reopen();
    }

    // Pictures, history and the task go together; a refused delete keeps all three.
    void deleteKeepsNothingHalfway()
    {
        ScriptedPrompter p;
        RecordingHost host;
        const int id = storeTask("Do usunięcia", {"a", "b", "c", "d"}, "A");
        m_data->executeWrite({QStringLiteral("INSERT INTO HISTORIA (ID, NR_ZADANIA, DATA, LATWOSC) VALUES (GEN_ID(IDAUTOH, 1), %1, '2024-01-01', 0.5)").arg(id)});
        m_data->executeWrite({QStringLiteral("INSERT INTO BITMAPY (ID, NR_ZADANIA) VALUES (GEN_ID(IDAUTOB, 1), %1)").arg(id)});
        // A trigger that refuses the task's delete, as a lock or a missing right would.
        m_data->executeWrite({QStringLiteral("CREATE EXCEPTION NIE_WOLNO 'nie wolno'")});
        m_data->database().commitRetaining();
        m_data->executeWrite({QStringLiteral("CREATE TRIGGER BLOKADA FOR ZADANIA BEFORE DELETE AS BEGIN IF (OLD.ID = %1) THEN EXCEPTION NIE_WOLNO; END").arg(id)});
        m_data->database().commitRetaining();
        reopen();
        QVERIFY(q().locate("ID", id));
        // The first Yes answers the delete question and the second the history question; both are
        // asked before the trigger refuses.
        p.answer(Yes);
        p.answer(Yes);
        QVERIFY_THROWS_EXCEPTION(UserError, deleteWithQuestions(data(), host));
        QCOMPARE(p.texts(), (QStringList{QString::fromUtf8(editmsg::kDeleteQuestion), QString::fromUtf8(editmsg::kDeleteWithHistory)}));
        // After the refusal the history row, the picture row and the task all remain.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORIA WHERE NR_ZADANIA = %1").arg(id)), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM BITMAPY WHERE NR_ZADANIA = %1").arg(id)), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZADANIA WHERE ID = %1").arg(id)), 1);

        m_data->executeWrite({QStringLiteral("DROP TRIGGER BLOKADA")});
        m_data->database().commitRetaining();
        reopen();
        QVERIFY(q().locate("ID", id));
        // The task appears in rows 1 and 3 of the test; a third Yes answers the in-test question.
        // Only row 1 is removed and the count changes once.
        host.test = {7, id, 9, id};
        p.answer(Yes);
        p.answer(Yes);
        p.answer(Yes);
        QVERIFY(deleteWithQuestions(data(), host));
        QCOMPARE(p.texts().last(), QString::fromUtf8(editmsg::kInTest));
        QCOMPARE(host.removedRows, QList<int>{1});  // the first row holding it, and no more
        QCOMPARE(host.counts, 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORIA WHERE NR_ZADANIA = %1").arg(id)), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM BITMAPY WHERE NR_ZADANIA = %1").arg(id)), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZADANIA WHERE ID = %1").arg(id)), 0);
    }

    void deleteAnsweredNo_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<int>("questions");
        QTest::newRow("No to the first question") << false << 1;
        // With history, Yes to the first question and No to the history question make two prompts;
        // without history, No to the first makes one.
        QTest::newRow("No to the history question") << true << 2;
    }
    void deleteAnsweredNo()
    {
        QFETCH(bool, history);
        QFETCH(int, questions);
        ScriptedPrompter p;
        RecordingHost host;
        const int id = storeTask("Zostaje", {"a", "b", "c", "d"}, "A");
        if (history)
            m_data->executeWrite({QStringLiteral("INSERT INTO HISTORIA (ID, NR_ZADANIA, DATA) VALUES (GEN_ID(IDAUTOH, 1), %1, '2024-01-01')").arg(id)});
        QVERIFY(q().locate("ID", id));
        if (history)
            p.answer(Yes);
        p.answer(No);
        QVERIFY(!deleteWithQuestions(data(), host));
        QCOMPARE(p.shown.size(), questions);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZADANIA WHERE ID = %1").arg(id)), 1);
    }

    // The clone's texts are the source's byte for byte, and every checked key box goes over.
    void cloneCopiesTextsAndWholeKey()
    {
        ScriptedPrompter p;
        const int id = storeTask("Zaznacz parzyste", {"1", "2", "3", "4"}, "BD");
        QVERIFY(q().locate("ID", id));
        // The source's question bytes are kept to compare with the clone byte for byte.
        const QByteArray question = q().value("PYTANIE").toByteArray();
        p.answer(Yes);
        QVERIFY(KlonujZadanie(data(), *m_rules));
        QCOMPARE(p.texts(), QStringList{QString::fromUtf8(editmsg::kCloneQuestion)});
        QCOMPARE(q().value("PYTANIE").toByteArray(), question);
        QCOMPARE(rtf::plainText(q().value("W4").toByteArray()), QStringLiteral("4"));
        // Storing without asking is switched on only around post(), so the clone is stored with no
        // store question.
        m_data->setSavingWithoutAsking(true);
        QVERIFY(q().post());
        m_data->setSavingWithoutAsking(false);
        const int clone = q().value("ID").toInt();
        QVERIFY(clone != id);
        QCOMPARE(m_data->database().scalar(QStringLiteral("SELECT KLUCZ FROM ZADANIA WHERE ID = %1").arg(clone)).toString(),
                 QStringLiteral("BD"));
        QVERIFY(m_data->database().scalar(QStringLiteral("SELECT NR_GRUPY FROM ZADANIA WHERE ID = %1").arg(clone)).isNull());
        // After No to the clone question, KlonujZadanie returns false.
        p.answer(No);
        QVERIFY(!KlonujZadanie(data(), *m_rules));
    }

    // The text search walks the selection in its order; after the last hit it says so once and
    // starts over.
    void textSearch()
    {
        const int a = storeTask("Wisła płynie przez Kraków", {"x", "y", "z", "w"}, "A");
        const int b = storeTask("Pytanie", {"Odra", "wisła", "Bug", "Narew"}, "A");
        // The ids grow with each storeTask, so in descending order b comes before a. b holds
        // "wisła" at the start of W2, and a holds "Wisła" in the question.
        TextSearch s(m_data->database(), {"select X.*  FROM ZADANIA X", QStringLiteral("WHERE X.ID IN (%1, %2)").arg(a).arg(b),
                                          " order by X.ID desc"});
        QCOMPARE(s.taskCount(), 2);
        auto hit = s.findNext(QStringLiteral("wisła"), false);
        QVERIFY(hit);
        QCOMPARE(hit->id, b);
        QCOMPARE(hit->field, QStringLiteral("W2"));
        QCOMPARE(hit->start, 0);
        hit = s.findNext(QStringLiteral("wisła"), false);
        QVERIFY(hit);
        QCOMPARE(hit->id, a);
        QCOMPARE(hit->field, QStringLiteral("PYTANIE"));
        // After the last hit one call returns nothing; the next starts over from b.
        QVERIFY(!s.findNext(QStringLiteral("wisła"), false));
        QCOMPARE(s.findNext(QStringLiteral("wisła"), false)->id, b);  // anew
        // In ascending order with case matching on, only a's "Wisła" matches; b's lower-case
        // "wisła" does not.
        TextSearch exact(m_data->database(), {"select X.*  FROM ZADANIA X", QStringLiteral("WHERE X.ID IN (%1, %2)").arg(a).arg(b),
                                              " order by X.ID asc"});
        hit = exact.findNext(QStringLiteral("Wisła"), true);
        QCOMPARE(hit->id, a);
        QVERIFY(!exact.findNext(QStringLiteral("Wisła"), true));
        QVERIFY(!exact.findNext(QStringLiteral("' or 1=1 --"), false));
    }

    void historyTags_data()
    {
        QTest::addColumn<QString>("answer");
        // An empty optional from historyTagsAnswer is shown as "-".
        QTest::addColumn<QString>("tags");  // "-": refused
        QTest::newRow("one letter, upper-cased") << "l" << "L";
        QTest::newRow("several letters") << "AF" << "AF";
        QTest::newRow("the star") << "*" << "*";
        QTest::newRow("a quote is refused") << "L'" << "-";
        QTest::newRow("SQL is refused") << "L') OR (1=1" << "-";
        QTest::newRow("empty is refused") << "" << "-";
        QTest::newRow("a star among letters is refused") << "A*" << "-";
    }
    void historyTags()
    {
        QFETCH(QString, answer);
        QFETCH(QString, tags);
        const auto got = historyTagsAnswer(answer);
        QCOMPARE(got.value_or(QStringLiteral("-")), tags);
    }

    void rights_data()
    {
        QTest::addColumn<QString>("privileges");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<bool>("remove");
        QTest::newRow("owner of a local bank") << "DISU" << true << true << true;
        QTest::newRow("reader") << "S" << false << false << false;
        QTest::newRow("may add, not change") << "IS" << false << true << false;
    }
    void rights()
    {
        QFETCH(QString, privileges);
        const EditingRights r = EditingRights::of(privileges);
        QTEST(r.edit, "edit");
        QTEST(r.insert, "insert");
        QTEST(r.remove, "remove");
    }
};

// No window is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstTaskEditing)
#include "tst_task_editing.moc"
