// The task record rules on a real embedded bank, driven through the data module's store the way
// the task editor drives them: validation, the key and its boxes, the type check, fonts.
#include "../data/DataTestHelpers.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include "tasks/KeyBoxModel.h"
#include "tasks/TaskRules.h"
#include <QCoreApplication>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::tasks;
namespace tmsg = pyt::tasks::msg;

namespace {

// These values are the IDs of the four TYPY rows inserted in initTestCase. Type 1 has four
// variants and one key, type 2 five variants and any number of keys, type 3 no variants and one
// key, and type 4 four variants with WARWYPISANE 0. Tests pass 0 for "no type", and it is written
// as a null NR_TYPU.
enum Type { OneOfFour = 1, AnyOfFive = 2, NoVariants = 3, InSchema = 4 };

// Builds a document with a single run of text in the given format and serializes it. Question and
// variant fields therefore hold RTF bytes rather than plain strings.
QByteArray rtfOf(const QString &text, const rtf::CharFormat &f = rtf::defaultTaskFormat())
{
    rtf::Document doc;
    doc.appendText(text, f);
    return rtf::write(doc);
}

QString plain(const QVariant &v)
{
    // A null column maps to an empty QString without going through the RTF reader, so a nulled
    // field can be compared like any other.
    return v.isNull() ? QString() : rtf::plainText(v.toByteArray());
}

}

// Builds one bank for the whole run, in initTestCase. Each test (and each data row) gets a new
// prompter, key box model and TaskRules from init, and cleanup releases them. Rows stored by
// earlier tests therefore stay in the bank.
class TstTaskRules : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{datatest::tempTemplate()};
    BankSession m_session;
    std::unique_ptr<TFrData> m_data;
    // The model the rules write box states, colours, visibility and labels into; tests read and
    // tick it directly instead of through widgets.
    std::unique_ptr<KeyBoxModel> m_view;
    // Built over QueryZB, IBDataSet_T, the switches and m_view; the data module is handed a raw
    // pointer to it through setTaskEditor.
    std::unique_ptr<TaskRules> m_rules;
    // Queued answers are consumed by the questions the rules ask, and every shown message is kept
    // for the tests to compare.
    std::unique_ptr<ScriptedPrompter> m_p;

    // Dereferences without a check, so it is valid only after initTestCase has created m_data.
    Dataset &q() { return *m_data->QueryZB; }

    // A stored task, written straight into the bank (no rules on the way).
    int storeTask(int type, const QString &question, const QStringList &variants, const QString &key = {},
                  QVariant author = 1, QVariant section = 1)
    {
        // Static, so IDs keep rising across every test and data row (101, 102, …) and never
        // collide with rows stored earlier in the same bank.
        static int next = 100;
        const int id = ++next;
        // Only W1..Wn for the variants given are listed, so every later variant column is left
        // null. For example, three variants write W1 to W3 and leave W4 and up null.
        QStringList cols{"ID", "NR_TYPU", "NR_AUTORA", "NR_DZIALU", "KLUCZ", "PYTANIE", "POZIOM", "STANDARD", "WAGA", "PRZEST_WAR"};
        for (int k = 0; k < variants.size(); ++k)
            cols << QStringLiteral("W%1").arg(k + 1);
        // Each column gets a named parameter of the same name (":ID", ":NR_TYPU", …), bound by
        // name below.
        QStringList params;
        for (const QString &c : cols)
            params << ":" + c;
        fb::Statement st(m_data->database().transaction(),
                         "INSERT INTO ZADANIA (" + cols.join(", ") + ") VALUES (" + params.join(", ") + ")");
        st.set("ID", id);
        // Type 0 gives a null NR_TYPU, which is how forcedStore gets an untyped task.
        st.set("NR_TYPU", type ? QVariant(type) : QVariant());
        st.set("NR_AUTORA", author);
        st.set("NR_DZIALU", section);
        st.set("KLUCZ", key);
        st.set("PYTANIE", question.isEmpty() ? QVariant() : QVariant(rtfOf(question)));
        st.set("POZIOM", 1);
        st.set("STANDARD", 1);
        st.set("WAGA", 1);
        st.set("PRZEST_WAR", 0);
        for (int k = 0; k < variants.size(); ++k)
            st.set(QStringLiteral("W%1").arg(k + 1), variants[k].isEmpty() ? QVariant() : QVariant(rtfOf(variants[k])));
        st.execute();
        // Commits but keeps the transaction open, so the query can read the new row through it.
        m_data->database().commitRetaining();
        // Reached quietly: each test shows the task to the rules itself.
        m_data->setTaskEditor(nullptr);
        // Reopening and fetching all rows is what makes the new row visible to the query; locate
        // then makes it the current record.
        q().reopen();
        q().fetchAll();
        const bool found = q().locate("ID", id);
        // The rules are attached again only after the cursor has moved, so the field edits that
        // follow reach them.
        m_data->setTaskEditor(m_rules.get());
        // locate runs outside the assertion, so the cursor still moves in builds where Q_ASSERT
        // expands to nothing.
        Q_ASSERT(found);
        return id;
    }

    // Reads through its own statement rather than the query's buffer, so it shows what the bank
    // holds. The field name is put into the SQL text as a column name. With no matching row it
    // returns the string "<no row>".
    QVariant stored(int id, const QString &field)
    {
        fb::Statement st(m_data->database().transaction(), "SELECT " + field + " FROM ZADANIA WHERE ID = :ID");
        st.set("ID", id);
        st.execute();
        return st.next() ? st.value(0) : QVariant(QStringLiteral("<no row>"));
    }

    // Compares the ID read back with the "<no row>" marker that stored returns for a missing row.
    bool exists(int id) { return stored(id, "ID").toString() != QLatin1String("<no row>"); }

    // Sets the checked flags directly without any mouse handler, so the rules see these boxes only
    // when they next read them, for example during post. As keyWrittenFromBoxes shows, A is box 0
    // and C box 2.
    void tick(const QString &letters)
    {
        for (QChar c : letters)
            m_view->boxes[size_t(KeyBoxModel::indexOf(c))].checked = true;
    }

private Q_SLOTS:
    // Creates the bank file in the temporary directory and adds one author, one section, one group
    // and the four task types. It commits them before OtworzBazy opens the datasets.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        datatest::isolate(m_dir);
        m_data = std::make_unique<TFrData>(m_session);
        QVERIFY(datatest::createBank(*m_data, m_dir.filePath("zadania.FDB")));
        m_data->executeWrite({"INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (1, 'Nowak')"});
        m_data->executeWrite({"INSERT INTO DZIALY (ID, NAZWA) VALUES (1, 'Algebra')"});
        m_data->executeWrite({"INSERT INTO GRUPY (ID, NAZWA) VALUES (1, 'Tekst o Wiśle')"});
        // The rules must also hold for a type of no variants, which the list editor cannot enter.
        for (const char *row : {"(1, 'Jednokrotny', 4, 1, 1)", "(2, 'Wielokrotny', 5, 0, 1)", "(3, 'Bez wariantów', 0, 1, 1)",
                                "(4, 'Opisany w schemacie', 4, 0, 0)"})
            m_data->executeWrite({QStringLiteral("INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES ")
                                  + QLatin1String(row)});
        // The rows must be committed before OtworzBazy, or the opened datasets would not see the
        // types the rules look up.
        m_data->database().commitRetaining();
        QVERIFY(m_data->OtworzBazy());
    }

    // Runs before every test and data row, so no box, colour or queued answer carries over from
    // the previous one.
    void init()
    {
        m_p = std::make_unique<ScriptedPrompter>();
        m_view = std::make_unique<KeyBoxModel>();
        m_rules = std::make_unique<TaskRules>(TaskData{*m_data->QueryZB, *m_data->IBDataSet_T, m_data->switches()}, *m_view);
        // From here on, edits and posts on QueryZB go through the new rules object.
        m_data->setTaskEditor(m_rules.get());
    }

    // A pending edit is cancelled first so a failed test leaves no open row behind. The rules are
    // detached before they are destroyed, because m_data outlives them and must not keep a
    // dangling pointer.
    void cleanup()
    {
        if (q().editing())
            q().cancel();
        m_data->setTaskEditor(nullptr);
        m_rules.reset();
        m_view.reset();
        m_p.reset();
    }

    void normalizedKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("letters");
        // These rows show what normalization keeps: only upper-case letters, sorted, each once.
        // From "JBBKA" the K is dropped as well, giving "ABJ".
        QTest::newRow("lower case ignored") << "c, A" << "A";
        QTest::newRow("only lower case") << "c, a" << "";
        QTest::newRow("order") << "CA" << "AC";
        QTest::newRow("repeats and K") << "JBBKA" << "ABJ";
        QTest::newRow("empty") << "" << "";
    }
    void normalizedKey()
    {
        QFETCH(QString, key);
        // QTEST compares against the "letters" column of the current data row.
        QTEST(tasks::normalizedKey(key), "letters");
        // The boxes marked from such a key are the same letters, each variant green.
        m_rules->KasujBoxy();
        // Boxes were cleared just before, so only the letters marked from this key are checked.
        m_rules->ZaznaczanieKlucza(key);
        QString marked;
        for (int k = 0; k < KeyBoxModel::Count; ++k) {
            // For every box, being checked must match its variant being shown in Lime; no other
            // box may carry the colour.
            QCOMPARE(m_view->variants[size_t(k)].colour == Shade::Lime, m_view->checked(k));
            if (m_view->checked(k))
                marked += KeyBoxModel::letter(k);
        }
        QTEST(marked, "letters");
    }

    // The fields of the task editor's left panel for 0, 1, 4 and 10 variants, shown or not, on a
    // panel 600 x 500 with the question at (10, 30), 110 for the bottom pages, a key column 40 wide
    // and boxes 20 high: the usable field is 588 x 358.
    void RozmiescPola_data()
    {
        // The usable width is 600 − 10 − 2 = 588 and the usable height 500 − 30 − 110 − 2 = 358.
        // Shares are rounded down: one variant gives 358 / 2 = 179, four give 358 / 5 = 71 and ten
        // give 358 / 11 = 32. Variants start at x = 10 + 40 = 50 with width 548. Box tops are
        // measured from the key group's top, and the group is 25 taller than its last box top, as
        // in 213 + 25 = 238.
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QRect>("question");
        QTest::addColumn<QRect>("lastVariant");
        QTest::addColumn<QRect>("keyGroup");
        QTest::addColumn<int>("lastBoxTop");
        const QSize p(600, 500);
        QTest::newRow("without variants the question takes the whole field")
            << p << 0 << true << QRect(10, 30, 588, 358) << QRect() << QRect() << -1;
        QTest::newRow("one variant shares the height with the question in halves")
            << p << 1 << true << QRect(10, 30, 588, 179) << QRect(50, 209, 548, 179) << QRect(10, 209, 40, 25) << 0;
        QTest::newRow("four variants: five equal shares, the boxes beside their fields")
            << p << 4 << true << QRect(10, 30, 588, 71) << QRect(50, 314, 548, 71) << QRect(10, 101, 40, 238) << 213;
        QTest::newRow("ten variants end above the bottom pages")
            << p << 10 << true << QRect(10, 30, 588, 32) << QRect(50, 350, 548, 32) << QRect(10, 62, 40, 313) << 288;
        QTest::newRow("ten hidden variants leave the question right of the key column")
            << p << 10 << false << QRect(50, 30, 548, 358) << QRect() << QRect(10, 30, 40, 227) << 202;
        QTest::newRow("a panel smaller than its frame gives no negative sizes")
            << QSize(30, 100) << 4 << true << QRect(10, 30, 18, 0) << QRect(50, 30, 0, 0) << QRect(10, 30, 40, 25) << 0;
    }
    void RozmiescPola()
    {
        QFETCH(QSize, panel);
        QFETCH(int, n);
        QFETCH(bool, shown);
        // The arguments are the origin (10, 30), 110 for the bottom pages, a key column 40 wide
        // and boxes 20 high, matching the numbers worked out in the data rows.
        const FieldLayout l = tasks::RozmiescPola(panel, QPoint(10, 30), 110, n, shown, 40, 20);
        QTEST(l.question, "question");
        QCOMPARE(l.variants.size(), shown ? n : 0);
        QTEST(l.variants.isEmpty() ? QRect() : l.variants.last(), "lastVariant");
        QTEST(l.keyGroup, "keyGroup");
        QCOMPARE(l.boxTops.size(), n);
        QTEST(l.boxTops.isEmpty() ? -1 : l.boxTops.last(), "lastBoxTop");
        // Nothing overlaps: each variant starts where the one above ends, none reaches the pages.
        QRect above = l.question;
        for (const QRect &v : l.variants) {
            QCOMPARE(v.top(), above.top() + above.height());
            // The bottom bound is the panel height less the pages and 2, but never above 30. For
            // example, the ten-variant row ends at 382, within 388.
            QVERIFY(v.top() + v.height() <= std::max(30, panel.height() - 110 - 2));
            above = v;
        }
    }

    // A key "CA" read from the bank marks A and C and is written back as "AC" at the next store.
    void keyWrittenFromBoxes()
    {
        // The key is stored raw as "CA", bypassing the rules. taskShown must then mark boxes A and
        // C from it.
        const int id = storeTask(OneOfFour, "Ile to 2+2?", {"3", "4", "5", "6"}, "CA");
        m_rules->taskShown();
        QVERIFY(m_view->checked(0) && m_view->checked(2) && !m_view->checked(1));
        QCOMPARE(m_view->variants[2].colour, Shade::Lime);
        QStringList heard;
        // Records every key the rules report as stored, so the test can check that exactly one
        // report came from this post.
        m_rules->keyStored = [&](int task, const QString &key) { heard << QString::number(task) + key; };
        QVERIFY(q().edit());
        q().setValue("WAGA", 2);
        // Saving without asking is switched on only around each post and off again straight after,
        // so it does not carry into later steps.
        m_data->setSavingWithoutAsking(true);
        QVERIFY(q().post());
        m_data->setSavingWithoutAsking(false);
        // Only WAGA was changed, yet the key is rewritten from the boxes in sorted order.
        QCOMPARE(stored(id, "KLUCZ").toString(), QStringLiteral("AC"));
        QCOMPARE(heard, QStringList{QString::number(id) + "AC"});
        // Boxes beyond the type's count never reach the key.
        QVERIFY(q().edit());
        tick("BF");
        m_data->setSavingWithoutAsking(true);
        QVERIFY(q().post());
        m_data->setSavingWithoutAsking(false);
        // A and C are still ticked from the stored key and B is added, while F lies beyond the
        // type's four boxes, giving "ABC".
        QCOMPARE(stored(id, "KLUCZ").toString(), QStringLiteral("ABC"));
    }

    // A new task checked step by step: every question, its answer, and what reached the bank.
    void validation_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("author");
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("boxes");
        // An answer of 0 queues nothing, so any question the rules asked would find no scripted
        // answer.
        QTest::addColumn<int>("answer");     // to the completion question (0: none expected)
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("outcome");  // stored / stopped / dropped
        QTest::addColumn<QString>("key");
        // Yes means "complete the task", which keeps the row in editing ("stopped"). No gives up
        // and drops the new row ("dropped"). A row with no question posts ("stored").
        QTest::newRow("no type, give up") << 0 << 1 << 1 << "" << int(No) << tmsg::kNoType << "dropped" << "";
        QTest::newRow("no type, complete") << 0 << 1 << 1 << "" << int(Yes) << tmsg::kNoType << "stopped" << "";
        QTest::newRow("single key, no box") << int(OneOfFour) << 1 << 1 << "" << int(Yes) << tmsg::kNoKey << "stopped" << "";
        // Type 3 has no variants, so ticked boxes A and B do not count as a key.
        QTest::newRow("single key, n = 0") << int(NoVariants) << 1 << 1 << "AB" << int(No) << tmsg::kNoKey << "dropped" << "";
        QTest::newRow("single key, two boxes") << int(OneOfFour) << 1 << 1 << "CA" << 0 << "" << "stored" << "AC";
        // Type 2 (TYLKOJEDEN 0) posts with an empty key and asks nothing.
        QTest::newRow("multiple keys, no box") << int(AnyOfFive) << 1 << 1 << "" << 0 << "" << "stored" << "";
        QTest::newRow("no author") << int(OneOfFour) << 0 << 1 << "B" << int(Yes) << tmsg::kNoAuthor << "stopped" << "";
        QTest::newRow("no section, give up") << int(AnyOfFive) << 1 << 0 << "E" << int(No) << tmsg::kNoSection << "dropped" << "";
    }
    void validation()
    {
        QFETCH(int, type);
        QFETCH(int, author);
        QFETCH(int, section);
        QFETCH(QString, boxes);
        QFETCH(int, answer);
        QFETCH(QString, reason);
        QFETCH(QString, outcome);
        // Counted before append, so a dropped row must bring the count back to exactly this.
        const int before = q().recordCount();
        QVERIFY(q().append());
        q().setValue("NR_TYPU", type ? QVariant(type) : QVariant());
        q().setValue("NR_AUTORA", author ? QVariant(author) : QVariant());
        q().setValue("NR_DZIALU", section ? QVariant(section) : QVariant());
        q().setValue("PYTANIE", rtfOf("Pytanie"));
        // All five variant fields are filled whatever the type, so the outcome depends only on
        // type, author, section and boxes.
        for (int k = 1; k <= 5; ++k)
            q().setValue(QStringLiteral("W%1").arg(k), rtfOf(QStringLiteral("wariant %1").arg(k)));
        tick(boxes);
        if (answer)
            m_p->answer(Button(answer));
        m_data->setSavingWithoutAsking(true);
        const bool posted = q().post();
        m_data->setSavingWithoutAsking(false);

        QStringList expectedTexts;
        if (!reason.isEmpty())
            expectedTexts << tmsg::completionQuestion(reason);
        // Either exactly one completion question with the expected reason is shown, or none at
        // all.
        QCOMPARE(m_p->texts(), expectedTexts);
        if (!reason.isEmpty()) {
            QCOMPARE(m_p->shown[0].caption, QStringLiteral("Pytalnik"));
            QCOMPARE(m_p->shown[0].icon, Icon::Warning);
            QCOMPARE(m_p->shown[0].buttons, Yes | No);
        }
        QCOMPARE(posted, outcome == "stored");
        QCOMPARE(q().editing(), outcome == "stopped");
        if (outcome == "dropped")
            QCOMPARE(q().recordCount(), before);
        if (outcome == "stopped") {
            // The type reason selects the type combo and the author reason the author combo. For
            // any other reason the expected value is Yellow itself, so this comparison only bites
            // in the first two cases.
            const Shade expected = reason == tmsg::kNoType ? m_view->DBLookupComboBoxT
                                 : reason == tmsg::kNoAuthor ? m_view->DBLookupComboBoxA : Shade::Yellow;
            QCOMPARE(expected, Shade::Yellow);
            // Filled in, the box loses its highlight.
            if (reason == tmsg::kNoType) {
                // Setting the missing value through the query alone makes the rules put the normal
                // Window shade back.
                q().setValue("NR_TYPU", int(AnyOfFive));
                QCOMPARE(m_view->DBLookupComboBoxT, Shade::Window);
            } else if (reason == tmsg::kNoAuthor) {
                q().setValue("NR_AUTORA", 1);
                QCOMPARE(m_view->DBLookupComboBoxA, Shade::Window);
            }
        }
        if (outcome == "stored") {
            // The test never set ID on the appended row, so it is read back from the query after a
            // successful post.
            const int id = q().value("ID").toInt();
            QTEST(stored(id, "KLUCZ").toString(), "key");
            QVERIFY(!stored(id, "DATA").isNull());  // today, given by the rules
            QCOMPARE(stored(id, "DATA").toDateTime().date(), QDate::currentDate());
            // Having filled in today's date, the rules shade the date field Yellow.
            QCOMPARE(m_view->EdDataZadania, Shade::Yellow);
        }
    }

    // Giving up the completion of a task that is already stored drops the pending changes only:
    // the task stays in the bank as it was.
    void givingUpKeepsStoredTask()
    {
        // The stored task has author 1 and key "B". Clearing the author below is what makes the
        // rules ask to complete it.
        const int id = storeTask(OneOfFour, "Stare pytanie", {"a", "b", "c", "d"}, "B");
        m_rules->taskShown();
        QVERIFY(q().edit());
        q().setValue("PYTANIE", rtfOf("Nowe pytanie"));
        q().clearValue("NR_AUTORA");
        m_p->answer(No);
        m_data->setSavingWithoutAsking(true);
        // Answering No makes post fail and end editing. Both the bank and the query buffer then
        // still hold the old question and author 1.
        QVERIFY(!q().post());
        m_data->setSavingWithoutAsking(false);
        QCOMPARE(m_p->texts(), QStringList{tmsg::completionQuestion(tmsg::kNoAuthor)});
        QVERIFY(!q().editing());
        QVERIFY(exists(id));
        QCOMPARE(plain(stored(id, "PYTANIE")), QStringLiteral("Stare pytanie"));
        QCOMPARE(stored(id, "NR_AUTORA").toInt(), 1);
        QCOMPARE(plain(q().value("PYTANIE")), QStringLiteral("Stare pytanie"));
    }

    // A type of four variants: the text left in W5 after a type change is not stored.
    void variantsBeyondCountEmptied()
    {
        // Stored under type 2 with a fifth variant and key "E", so the change to a four-variant
        // type has text and a key letter beyond the new count.
        const int id = storeTask(AnyOfFive, "Wybierz", {"a", "b", "c", "d", "piąty"}, "E");
        m_rules->taskShown();
        QCOMPARE(m_rules->TypZadania, int(AnyOfFive));
        QVERIFY(q().edit());
        q().setValue("NR_TYPU", int(OneOfFour));
        // The type change shows exactly one message, and TypZadania follows the new type.
        QCOMPARE(m_p->texts(), QStringList{tmsg::kTypeChanged});
        QCOMPARE(m_rules->TypZadania, int(OneOfFour));  // follows once the change is handled
        QCOMPARE(m_view->n, 4);
        // Box D (index 3) stays visible and box E is hidden; the variant fields follow the
        // four-variant count.
        QVERIFY(m_view->boxes[3].visible && !m_view->boxes[4].visible && m_view->variants[3].visible);
        tick("D");
        m_data->setSavingWithoutAsking(true);
        QVERIFY(q().post());
        m_data->setSavingWithoutAsking(false);
        QVERIFY(stored(id, "W5").isNull());
        QCOMPARE(plain(stored(id, "W4")), QStringLiteral("d"));
        // E was beyond the new count and never reached the key, so only the newly ticked D is
        // stored.
        QCOMPARE(stored(id, "KLUCZ").toString(), QStringLiteral("D"));
    }

    // A stored task with variant texts moved to a type whose variants live in the answer schema.
    void eraseQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("erase") << int(Yes);
        QTest::newRow("keep") << int(No);
    }
    void eraseQuestion()
    {
        QFETCH(int, answer);
        // The empty second variant is stored as NULL, so the message lists only A and C.
        const int id = storeTask(OneOfFour, "Stolica Polski?", {"Kraków", "", "Warszawa"}, "C");
        m_rules->taskShown();
        // Queued before the type change, because the erase question is asked from within setValue.
        m_p->answer(Button(answer));
        QVERIFY(q().edit());
        q().setValue("NR_TYPU", int(InSchema));
        // The message names the new type and repeats the question, then each non-empty variant
        // with its letter.
        const QString question = QStringLiteral(
            "To zadanie ma tekst w polach wariantów odpowiedzi co nie odpowiada wybranemu teraz typowi!\n"
            "Opisany w schemacie\n\nStolica Polski?\n  A  Kraków\n  C  Warszawa\n\n"
            "Czy tekst wariantów odpowiedzi ma zostać wykasowany?\nUWAGA!!! To działanie jest nieodwracalne.");
        QCOMPARE(m_p->shown.value(0).text, question);
        QCOMPARE(m_p->shown.value(0).caption, QStringLiteral("Pytalnik"));
        QCOMPARE(m_p->shown.value(0).icon, Icon::Warning);
        QCOMPARE(m_view->LabelO, QString::fromUtf8(tmsg::kSchemaTexts));
        QCOMPARE(m_view->LabelW, QString::fromUtf8(tmsg::kAnyKey));
        // Variant fields are hidden for a schema type, while the boxes stay visible up to D from
        // the type's count of four.
        QVERIFY(!m_view->variants[0].visible && m_view->boxes[3].visible);
        if (answer == Yes) {
            // Erased and stored at once, with the new type, asking nothing more.
            QCOMPARE(m_p->shown.size(), 1);
            QVERIFY(!q().editing());
            QCOMPARE(stored(id, "NR_TYPU").toInt(), int(InSchema));
            QVERIFY(stored(id, "W1").isNull() && stored(id, "W3").isNull());
            // The variant texts are erased, but the key "C" is kept.
            QCOMPARE(stored(id, "KLUCZ").toString(), QStringLiteral("C"));
        } else {
            // Answering No is followed by the ordinary type-change message. The row stays in
            // editing with W3 still buffered, and the bank still holds type 1.
            QCOMPARE(m_p->texts().mid(1), QStringList{tmsg::kTypeChanged});
            QVERIFY(q().editing());
            QCOMPARE(plain(q().value("W3")), QStringLiteral("Warszawa"));
            QCOMPARE(stored(id, "NR_TYPU").toInt(), int(OneOfFour));
        }
    }

    // Neither mismatch message for a task without question text; the missing-variants notice when
    // there is a question.
    void typeMismatchMessages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("variants");
        QTest::addColumn<QStringList>("texts");
        // With no question text neither mismatch message appears, even for a schema type that has
        // variant texts.
        QTest::newRow("schema type, no question") << int(InSchema) << "" << QStringList{"a", "b"} << QStringList{};
        QTest::newRow("written type, no question") << int(OneOfFour) << "" << QStringList{} << QStringList{};
        // Only a written type with a question but no variant texts gives the missing-variants
        // notice.
        QTest::newRow("written type, no variants") << int(OneOfFour) << "Napisz" << QStringList{}
                                                   << QStringList{tmsg::kNoVariantText};
        QTest::newRow("schema type, no variants") << int(InSchema) << "Opisz" << QStringList{} << QStringList{};
    }
    void typeMismatchMessages()
    {
        QFETCH(int, type);
        QFETCH(QString, question);
        QFETCH(QStringList, variants);
        storeTask(type, question, variants, "A");
        m_rules->taskShown();
        // Every message comes from taskShown; storing through storeTask asks nothing.
        QTEST(m_p->texts(), "texts");
    }

    void typeWithoutVariants()
    {
        storeTask(NoVariants, "Zadanie otwarte", {}, "");
        m_rules->taskShown();
        // Type 3 has ILEWARIANTOW 0, so every box and every variant field is hidden. The label
        // follows TYLKOJEDEN 1.
        QCOMPARE(m_view->n, 0);
        for (int k = 0; k < KeyBoxModel::Count; ++k)
            QVERIFY(!m_view->boxes[size_t(k)].visible && !m_view->variants[size_t(k)].visible);
        QCOMPARE(m_view->LabelW, QString::fromUtf8(tmsg::kOnlyOneKey));
    }

    // Marking with the mouse: advice at the second box of a single-key type, both letters stored.
    void mouseMarking()
    {
        const int id = storeTask(OneOfFour, "Które są parzyste?", {"1", "2", "3", "4"}, "");
        m_rules->taskShown();
        // The box state is changed before the mouse-up handler runs, the same order in which a
        // click reaches the rules.
        m_view->setChecked(0, true);
        m_rules->CheckAMouseUp(0);
        QVERIFY(m_p->shown.isEmpty());
        QVERIFY(q().editing());  // the click puts the row into editing
        QVERIFY(q().modified());
        m_view->setChecked(2, true);
        // A second box on a single-key type brings the advice, but both boxes stay checked and
        // both variants turn Lime.
        m_rules->CheckAMouseUp(2);
        QCOMPARE(m_p->texts(), QStringList{tmsg::kOneKeyAdvice});
        QCOMPARE(m_view->variants[0].colour, Shade::Lime);
        QCOMPARE(m_view->variants[1].colour, Shade::Window);
        QCOMPARE(m_view->variants[2].colour, Shade::Lime);
        m_data->setSavingWithoutAsking(true);
        QVERIFY(q().post());
        m_data->setSavingWithoutAsking(false);
        QCOMPARE(stored(id, "KLUCZ").toString(), QStringLiteral("AC"));

        // A multiple-key type keeps showing the stored key's colours until marked again.
        storeTask(AnyOfFive, "Wybierz", {"a", "b", "c", "d", "e"}, "B");
        // storeTask left the new task current, so taskShown shows it with key B marked.
        m_rules->taskShown();
        m_view->setChecked(3, true);
        m_rules->CheckAMouseUp(3);
        // Clicking D on a multiple-key type does not colour it, and B keeps the colour of the
        // stored key.
        QCOMPARE(m_view->variants[3].colour, Shade::Window);
        QCOMPARE(m_view->variants[1].colour, Shade::Lime);
    }

    // A store forced by an administrator's event asks nothing: the key "A" is supplied for a
    // single-key task; a task without a type is dropped.
    void forcedStore()
    {
        // Author and section are stored NULL, and KasujBoxy below clears every box, so the forced
        // store meets a task missing author, section and key.
        const int id = storeTask(OneOfFour, "Wymuszone", {"a", "b", "c", "d"}, "B", QVariant(), QVariant());
        m_rules->taskShown();
        m_rules->KasujBoxy();
        QVERIFY(q().edit());
        q().setValue("WAGA", 3);
        // The event forces a store without a prompt.
        m_data->handleEvent("Commit!");
        // filter keeps only texts containing that word, so other messages may still appear; none
        // may be a completion question.
        QCOMPARE(m_p->texts().filter("Niekompletne"), QStringList{});
        // With no box ticked, the single-key task gets "A", and the change to WAGA reaches the
        // bank.
        QCOMPARE(stored(id, "KLUCZ").toString(), QStringLiteral("A"));
        QCOMPARE(stored(id, "WAGA").toInt(), 3);

        const int untyped = storeTask(0, "Bez typu", {}, "");
        m_rules->taskShown();
        QVERIFY(q().edit());
        q().setValue("WAGA", 7);
        m_data->handleEvent("Commit!");
        QCOMPARE(m_p->texts().filter("Niekompletne"), QStringList{});
        QVERIFY(exists(untyped));
        // The untyped task is not deleted from the bank, but its change to WAGA is dropped and 1
        // remains.
        QCOMPARE(stored(untyped, "WAGA").toInt(), 1);
    }

    void defaultFontOfImportedText()
    {
        // A format that differs from the default in every respect, so the test can see which
        // properties the rules replace.
        rtf::CharFormat times;
        times.font = "Times New Roman";
        times.size = 28;
        times.bold = true;
        times.charset = 0;
        times.color = Qt::red;
        // No variants are given, so W2 and W3 start NULL and only W2 is filled below.
        storeTask(OneOfFour, "Pytanie", {}, "");
        QVERIFY(q().edit());
        q().setValue("W2", rtfOf("Gęś", times));
        // Rewrites the font of variant B's RTF in the buffer: Arial, size 16, charset 238, with
        // bold, italic and underline cleared. The colour is left as it was.
        m_rules->RTFczcionki(QLatin1Char('B'));
        m_rules->RTFczcionki(QLatin1Char('C'));  // empty: stays empty
        const rtf::Document doc = rtf::read(q().value("W2").toByteArray());
        QCOMPARE(doc.plainText(), QStringLiteral("Gęś"));
        // Taken at position 1, inside "Gęś", so it is the format of the text, not of the document
        // start.
        const rtf::CharFormat f = doc.formatAt(1);
        QCOMPARE(f.font, QStringLiteral("Arial"));
        QCOMPARE(f.size, 16);
        QCOMPARE(f.charset, 238);
        QVERIFY(!f.bold && !f.italic && !f.underline);
        QCOMPARE(f.color, QColor(Qt::red));  // only the font is given
        QVERIFY(q().isNull("W3"));
        // Cancelled so that nothing reaches the bank and cleanup finds no open edit.
        q().cancel();
    }

    void groupIntroduction()
    {
        storeTask(OneOfFour, "Pytanie", {}, "");
        // The task was stored without a group, so the introduction panel stays hidden.
        m_rules->JestWstep();
        QVERIFY(!m_view->PanelWstep);
        QVERIFY(q().edit());
        // Group 1 is the row inserted in initTestCase; with it set, JestWstep shows the panel.
        q().setValue("NR_GRUPY", 1);
        m_rules->JestWstep();
        QVERIFY(m_view->PanelWstep);
        q().cancel();
    }
};

// Runs the tests under QCoreApplication with no widgets; the rules are checked only through
// KeyBoxModel.
QTEST_GUILESS_MAIN(TstTaskRules)
#include "tst_task_rules.moc"
