// The list editor on a real embedded bank, offscreen: its toolbar, grid and panels driven the way a
// teacher drives them, asserting on the exact Polish texts and on what reached the bank.
#include "../data/DataTestHelpers.h"
#include "TestSupport.h"
#include "tasks/FEdycja.h"
#include "tasks/FSlowniki.h"
#include "tasks/TaskRules.h"
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::tasks;

// Declaring these as metatypes lets ListKind and Button be used as QTest data columns and read
// back with QFETCH.
Q_DECLARE_METATYPE(pyt::tasks::ListKind)
Q_DECLARE_METATYPE(pyt::Button)

namespace {

// Rows every bank of these tests starts with: each list has a row used by task 1 (ID 1) and an
// unused row (ID 2); section 3 is used only by a topic; group 2 has two pictures.
const QStringList kSeed{
    "INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (1, 'Nowak')", "INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (2, 'Zięba')",
    "INSERT INTO DZIALY (ID, NAZWA) VALUES (1, 'Algebra')", "INSERT INTO DZIALY (ID, NAZWA) VALUES (2, 'Geometria')",
    "INSERT INTO DZIALY (ID, NAZWA) VALUES (3, 'Funkcje')",
    "INSERT INTO TEMATY (ID, NR_DZIALU, TEMAT) VALUES (1, 1, 'Równania')",
    "INSERT INTO TEMATY (ID, NR_DZIALU, TEMAT) VALUES (2, 1, 'Nierówności')",
    "INSERT INTO TEMATY (ID, NR_DZIALU, TEMAT) VALUES (3, 3, 'Wykresy')",
    "INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Wybór', 4, 1, 1)",
    "INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (2, 'Otwarte', 1, 1, 1)",
    "INSERT INTO POZIOMY (ID, NAZWA) VALUES (1, 'I')", "INSERT INTO POZIOMY (ID, NAZWA) VALUES (2, 'II')",
    "INSERT INTO STANDARDY (ID, NAZWA, OPIS) VALUES (1, 'A', 'Wiadomości')",
    "INSERT INTO STANDARDY (ID, NAZWA, OPIS) VALUES (2, 'B', 'Umiejętności')",
    "INSERT INTO GRUPY (ID, NAZWA) VALUES (1, 'Tekst o Wiśle')", "INSERT INTO GRUPY (ID, NAZWA) VALUES (2, 'Mapa')",
    "INSERT INTO BITMAPYGRUP (ID, NR_GRUPY, BITMAPA) VALUES (1, 2, 'BM-jeden')",
    "INSERT INTO BITMAPYGRUP (ID, NR_GRUPY, BITMAPA) VALUES (2, 2, 'BM-dwa')",
    "INSERT INTO ZADANIA (ID, NR_AUTORA, NR_DZIALU, NR_TEMATU, NR_TYPU, POZIOM, STANDARD, NR_GRUPY, WAGA, KLUCZ, W4) "
    "VALUES (1, 1, 1, 1, 1, 1, 1, 1, 1, 'A', 'tekst')",
};

// An upgraded bank drops these six task keys. The deletes test expects the same refusals on both
// kinds of bank, so refusing to delete a used row must not depend on these constraints.
const char *const kDropKeys[] = {"FK_ZADANIA_AUTOR", "FK_ZADANIA_DZIAL", "FK_ZADANIA_TEMAT", "FK_ZADANIA_TYP",
                                 "FK_ZADANIA_POZIOM", "FK_ZADANIA_STANDARD"};

// The topic list shows one section's topics only: the window is given its section.
constexpr int kTopicSection = 1;

}

// Each call to fresh() creates a new bank file in the temporary directory (b1.FDB, b2.FDB, …), so
// no test sees another test's edits.
class TstListEditor : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{datatest::tempTemplate()};
    // This counts the bank files made so far. cliAgreesWithTheWindow uses its current value,
    // without incrementing, to find the file of the bank it just used.
    int m_banks = 0;
    BankSession m_session;
    std::unique_ptr<TFrData> m_data;

    // A fresh bank with the seed rows; upgraded: without ZADANIA's foreign keys but the group's.
    TFrData &fresh(bool upgraded = false, const QString &privileges = QStringLiteral("DISU"))
    {
        // The old data object is destroyed before the session it was built with is replaced, and
        // only then is a new one made on the fresh session.
        m_data.reset();
        m_session = BankSession();
        m_data = std::make_unique<TFrData>(m_session);
        // QVERIFY returns from the function on failure, which only works in a void function.
        // Wrapping it in a lambda lets fresh() still return a reference.
        [&] { QVERIFY(datatest::createBank(*m_data, m_dir.filePath(QStringLiteral("b%1.FDB").arg(++m_banks)))); }();
        // Levels and standards are emptied before seeding, so afterwards they hold only the seed's
        // rows with IDs 1 and 2.
        m_data->executeWrite({"DELETE FROM POZIOMY"});
        m_data->executeWrite({"DELETE FROM STANDARDY"});
        for (const QString &st : kSeed)
            m_data->executeWrite({st});
        // The generators are set to 10, so IDs given to rows the window adds start above the
        // seed's highest ID of 3. The MAX(ID) lookup in names() relies on this.
        for (const char *gen : {"IDAUTOA", "IDAUTOD", "IDAUTOY", "IDAUTOT", "IDAUTOP", "IDAUTOST", "IDAUTOG", "IDAUTOBG", "IDAUTOZ"})
            m_data->executeWrite({QStringLiteral("SET GENERATOR %1 TO 10").arg(QLatin1String(gen))});
        if (upgraded)
            for (const char *fk : kDropKeys)
                m_data->executeWrite({QStringLiteral("ALTER TABLE ZADANIA DROP CONSTRAINT ") + QLatin1String(fk)});
        // Committing with retaining makes the seed and any dropped keys part of the bank before
        // the datasets are prepared and opened.
        m_data->database().commitRetaining();
        // Privileges are set before the SQL is rebuilt and the bank is opened.
        // privilegesDisableCommands passes "S" or "IS" here in place of the full "DISU".
        m_session.BankPrivileges = privileges;
        m_data->InneTabeleSQLupdate();
        m_data->ZadaniaSQLupdate();
        [&] { QVERIFY(m_data->OtworzBazy()); }();
        return *m_data;
    }

    // The topic window is given section 1 (Algebra), so it lists that section's two topics and not
    // section 3's "Wykresy".
    std::unique_ptr<TFrmEdBaz> window(ListKind k)
    {
        auto w = std::make_unique<TFrmEdBaz>(*m_data, k, noListEditorHost());
        if (k == ListKind::Topics)
            w->setTopicSection(kTopicSection, QStringLiteral("Algebra"));
        w->show();
        return w;
    }

    QVariant bank(const QString &sql) { return m_data->database().scalar(sql); }
    int count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        // The table and condition are pasted into the SQL text. Only fixed strings from this file
        // are passed in.
        return bank(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        datatest::isolate(m_dir);
    }

    // For each kind of bank and each list there are three cases: the row with ID 1 is used by task
    // 1 and refused, the row with ID 2 is unused and goes on Yes, and it stays on No. One more row
    // checks a section that only a topic refers to.
    void deletes_data()
    {
        QTest::addColumn<bool>("upgraded");
        QTest::addColumn<ListKind>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<Button>("answer");
        QTest::addColumn<bool>("refused");
        for (bool upgraded : {false, true}) {
            const char *bankKind = upgraded ? "on an upgraded bank" : "on a new bank";
            for (ListKind k : allLists()) {
                const QString name = listInfo(k).cliName;
                QTest::addRow("%s used by a task stays %s", qPrintable(name), bankKind) << upgraded << k << 1 << Yes << true;
                QTest::addRow("%s unused goes %s", qPrintable(name), bankKind) << upgraded << k << 2 << Yes << false;
                QTest::addRow("%s answered No stays %s", qPrintable(name), bankKind) << upgraded << k << 2 << No << false;
            }
            QTest::addRow("a section used only by a topic stays %s", bankKind) << upgraded << ListKind::Sections << 3 << Yes << true;
        }
    }

    void deletes()
    {
        QFETCH(bool, upgraded);
        QFETCH(ListKind, list);
        QFETCH(int, row);
        QFETCH(Button, answer);
        QFETCH(bool, refused);
        fresh(upgraded);
        ScriptedPrompter p;
        p.answer(answer);
        auto w = window(list);
        // `row` is the seed ID, so the window moves to the record with that ID before deleting.
        QVERIFY(w->rules().moveTo(row));
        w->ToolButUsun->trigger();
        // The delete question is always shown first, and a refusal adds the component's refusal
        // message after it. With the answer No, only the question appears.
        QStringList expected{QString::fromUtf8(listmsg::kDeleteQuestion)};
        if (refused)
            expected << datamsg::deleteRefused(listInfo(list).component);
        QCOMPARE(p.texts(), expected);
        QCOMPARE(p.shown.first().caption, QStringLiteral("Pytalnik"));
        const bool kept = refused || answer == No;
        QCOMPARE(count(listInfo(list).table, QStringLiteral("ID = %1").arg(row)), kept ? 1 : 0);
        // Task 1 must survive every case: a refused delete never takes the task with it.
        QCOMPARE(count("ZADANIA"), 1);
    }

    void groupGoesWithItsPictures_data()
    {
        QTest::addColumn<bool>("usedByTask");
        QTest::newRow("a group used by a task keeps its two pictures") << true;
        QTest::newRow("an unused group goes together with its two pictures") << false;
    }

    // Group 2 owns two pictures. When task 1 is moved to group 2, the refused delete keeps the
    // group and both pictures and shows two messages. When the group is unused, the group and its
    // pictures go together after the single question.
    void groupGoesWithItsPictures()
    {
        QFETCH(bool, usedByTask);
        fresh();
        if (usedByTask)
            m_data->executeWrite({"UPDATE ZADANIA SET NR_GRUPY = 2"});
        ScriptedPrompter p;
        p.answer(Yes);
        auto w = window(ListKind::Groups);
        QVERIFY(w->rules().moveTo(2));
        QCOMPARE(w->GroupBMP->title(), QStringLiteral("Dołączone ilustracje: 2"));
        w->ToolButUsun->trigger();
        QCOMPARE(count("GRUPY", "ID = 2"), usedByTask ? 1 : 0);
        QCOMPARE(count("BITMAPYGRUP", "NR_GRUPY = 2"), usedByTask ? 2 : 0);
        QCOMPARE(p.texts().size(), usedByTask ? 2 : 1);
    }

    // The last two rows show that an apostrophe, a quote and a semicolon end up stored exactly as
    // typed.
    void names_data()
    {
        QTest::addColumn<ListKind>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QString used = QString::fromUtf8(datamsg::kNameUsed), empty = QString::fromUtf8(datamsg::kEmptyName);
        QTest::newRow("an author's name used before is refused") << ListKind::Authors << "Nowak" << used;
        QTest::newRow("a section left empty is refused") << ListKind::Sections << "" << empty;
        QTest::newRow("a topic used twice in one section is refused") << ListKind::Topics << QStringLiteral("Równania") << used;
        QTest::newRow("a group's name used before is refused") << ListKind::Groups << QStringLiteral("Mapa") << used;
        QTest::newRow("an apostrophe is stored as typed") << ListKind::Authors << "O'Brien" << QString();
        QTest::newRow("a quote and a semicolon are stored as typed") << ListKind::Sections << "\"x\"; DROP TABLE ZADANIA" << QString();
    }

    void names()
    {
        QFETCH(ListKind, list);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        fresh();
        ScriptedPrompter p;
        auto w = window(list);
        w->ToolButDodaj->trigger();
        const ListInfo &info = listInfo(list);
        const int before = count(info.table);
        // After Add, the grid's cell editor is the QLineEdit that holds the new row's name.
        auto *cell = w->DBGridBazy->findChild<QLineEdit *>();
        QVERIFY(cell);
        cell->setText(name);
        // The close button keeps the window while the entry is refused ...
        w->ToolButZamknij->trigger();
        if (refusal.isEmpty()) {
            QVERIFY(!w->isVisible());
            QCOMPARE(p.texts(), QStringList());
            // The newest row is the one with the highest ID. It is the one just added, because the
            // generators start above the seed.
            QCOMPARE(bank(QStringLiteral("SELECT %1 FROM %2 WHERE ID = (SELECT MAX(ID) FROM %2)").arg(info.nameField, info.table)).toString(), name);
            return;
        }
        // Every refusal is shown as the common "last entry refused" text with the specific reason
        // appended.
        const QString shown = QString::fromUtf8(listmsg::kLastEntryRefused) + refusal;
        QVERIFY(w->isVisible());
        QCOMPARE(p.texts(), QStringList{shown});
        // ... the close box closes it after the same message, and nothing is stored.
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QCOMPARE(p.texts(), (QStringList{shown, shown}));
        QCOMPARE(count(info.table), before);
    }

    // The allowed range is 1 to 10 variants: 0 and 11 bring up the range message and leave the
    // stored 4. Letters are rejected at typing, so the field keeps 4 and no message is shown.
    void variantCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        const QString range = QString::fromUtf8(datamsg::kVariants);
        QTest::newRow("zero variants are refused") << "0" << "4" << range;
        QTest::newRow("eleven variants are refused") << "11" << "4" << range;
        QTest::newRow("letters cannot be typed") << "ab" << "4" << QString();
        QTest::newRow("ten variants are taken") << "10" << "10" << QString();
    }

    void variantCount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        fresh();
        ScriptedPrompter p;
        auto w = window(ListKind::Types);
        QVERIFY(w->rules().moveTo(1));
        // Selecting all first makes the typed text replace the current "4" instead of being added
        // to it.
        w->DBEdit1->selectAll();
        QTest::keyClicks(w->DBEdit1, typed);
        QTest::keyClick(w->DBEdit1, Qt::Key_Return);
        QCOMPARE(p.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        w->ToolButZamknij->trigger();
        QVERIFY(!w->isVisible());
        QCOMPARE(bank("SELECT ILEWARIANTOW FROM TYPY WHERE ID = 1").toString(), stored);
    }

    void loweringVariantsAsksFirst_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::addColumn<int>("stored");
        QTest::newRow("No keeps four variants") << No << 4;
        QTest::newRow("Yes takes three") << Yes << 3;
    }

    // Going from 4 to 3 variants on type 1 asks first, naming the type and the new count. On No
    // the field goes back to 4; on Yes, 3 is stored when the window closes.
    void loweringVariantsAsksFirst()
    {
        QFETCH(Button, answer);
        QFETCH(int, stored);
        fresh();
        ScriptedPrompter p;
        p.answer(answer);
        auto w = window(ListKind::Types);
        QVERIFY(w->rules().moveTo(1));
        w->DBEdit1->clear();
        QTest::keyClicks(w->DBEdit1, "3");
        QTest::keyClick(w->DBEdit1, Qt::Key_Return);
        QCOMPARE(p.texts(), QStringList{listmsg::variantTextsLost(1, 3)});
        QCOMPARE(w->DBEdit1->text(), QString::number(stored));
        w->ToolButZamknij->trigger();
        QCOMPARE(bank("SELECT ILEWARIANTOW FROM TYPY WHERE ID = 1").toInt(), stored);
    }

    // A new type starts with one variant and both boxes ticked. Concatenating the three columns
    // gives "111".
    void newTypeStartsWithOneOneOne()
    {
        fresh();
        ScriptedPrompter p;
        auto w = window(ListKind::Types);
        QCOMPARE(w->rules().list().state(), DatasetState::Browse);  // types offer no first row
        w->ToolButDodaj->trigger();
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("1"));
        QVERIFY(w->DBCheckJeden->isChecked());
        QVERIFY(w->DBCheckWypis->isChecked());
        auto *cell = w->DBGridBazy->findChild<QLineEdit *>();
        QVERIFY(cell);
        cell->setText(QStringLiteral("Prawda/fałsz"));
        w->ToolButZamknij->trigger();
        QCOMPARE(bank("SELECT ILEWARIANTOW || TYLKOJEDEN || WARWYPISANE FROM TYPY WHERE NAZWA = 'Prawda/fałsz'").toString(), "111");
    }

    void emptyListOffersFirstRow_data()
    {
        QTest::addColumn<ListKind>("list");
        QTest::addColumn<QString>("offered");
        QTest::newRow("authors offer Nowy autor") << ListKind::Authors << "Nowy autor";
        QTest::newRow("groups offer Nowa grupa") << ListKind::Groups << "Nowa grupa";
        QTest::newRow("types offer nothing") << ListKind::Types << "";
        QTest::newRow("levels offer nothing") << ListKind::Levels << "";
        QTest::newRow("standards offer nothing") << ListKind::Standards << "";
    }

    void emptyListOffersFirstRow()
    {
        QFETCH(ListKind, list);
        QFETCH(QString, offered);
        fresh();
        // Tasks and group pictures are deleted first, because their rows refer to list rows and
        // would stop the list's table from being emptied. reopen() then makes the dataset see the
        // empty table.
        m_data->executeWrite({"DELETE FROM ZADANIA"});
        m_data->executeWrite({"DELETE FROM BITMAPYGRUP"});
        m_data->executeWrite({QStringLiteral("DELETE FROM ") + listInfo(list).table});
        Dataset &l = *m_data->dataset(listInfo(list).component);
        l.reopen();
        ScriptedPrompter p;
        auto w = window(list);
        // Authors and groups open an empty list already inserting a row with a default name. The
        // other lists stay in Browse.
        QCOMPARE(l.state() == DatasetState::Insert, !offered.isEmpty());
        if (offered.isEmpty())
            return;
        QCOMPARE(l.text(listInfo(list).nameField), offered);
        // The offered group has no pictures yet, so the picture preview, save and delete buttons
        // start disabled.
        if (list == ListKind::Groups)
            QVERIFY(!w->SpeedPodglad->isEnabled() && !w->SpeedZapiszBMP->isEnabled() && !w->ButtonUsunBMP->isEnabled());
        w->ToolButZamknij->trigger();
        // Closing the window stores the offered first row, so the emptied table holds exactly one
        // row.
        QCOMPARE(count(listInfo(list).table), 1);
    }

    void topicsOfASection()
    {
        fresh();
        ScriptedPrompter p;
        auto w = window(ListKind::Sections);
        QVERIFY(w->rules().moveTo(2));  // Geometria, no topics
        w->PokazLiczbeTematow();
        QVERIFY(w->JvBalloonHint1->text().endsWith(QStringLiteral("Dział ma przypisane tematów: 0")));
        // The topics window is modal. The zero-delay timer runs inside its event loop, inspects it
        // there as the child TFrmEdBaz, and closes it, which lets trigger() return.
        QTimer::singleShot(0, this, [&w] {
            auto *topics = w->findChild<TFrmEdBaz *>();
            QVERIFY(topics);
            QCOMPARE(topics->windowTitle(), QStringLiteral("Edycja tematów dla działu: Geometria"));
            QCOMPARE(topics->LabelID->text(), QStringLiteral("ID rekordu tabeli: tematów"));
            QCOMPARE(topics->rules().list().state(), DatasetState::Insert);  // "Nowy temat" offered
            topics->ToolButZamknij->trigger();
        });
        w->ToolButTematy->trigger();
        // Geometria has no topics, so its topic window offers "Nowy temat". Closing stores that
        // row under section 2.
        QCOMPARE(bank("SELECT NR_DZIALU FROM TEMATY WHERE TEMAT = 'Nowy temat'").toInt(), 2);
        QVERIFY(p.texts().isEmpty());
    }

    // A task being edited but not yet saved points at section 2. Saved tasks do not use section 2,
    // so the delete is allowed and the pending task's section field is cleared to null.
    void editedTaskLosesItsDeletedSection()
    {
        fresh();
        ScriptedPrompter p;
        KeyBoxModel view;
        TaskRules rules({*m_data->QueryZB, *m_data->IBDataSet_T, m_data->switches()}, view);
        m_data->setTaskEditor(&rules);
        Dataset &q = *m_data->QueryZB;
        QVERIFY(q.append());
        q.setValue("NR_DZIALU", 2);
        q.setValue("NR_AUTORA", 1);
        q.setValue("PYTANIE", QByteArray("{\\rtf1 Ile?}"));
        p.answer(Yes);  // delete Geometria
        // The list editor opens modally, so this timer finds it through openListEditorWindow(),
        // deletes Geometria and closes it, which lets openListEditor return.
        QTimer::singleShot(0, this, [] {
            auto *w = qobject_cast<TFrmEdBaz *>(openListEditorWindow());
            QVERIFY(w);
            QVERIFY(w->rules().moveTo(2));
            w->ToolButUsun->trigger();
            w->ToolButZamknij->trigger();
        });
        QVERIFY(openListEditor(*m_data, ListKind::Sections));
        QVERIFY(q.isNull("NR_DZIALU"));
        QCOMPARE(count("DZIALY", "ID = 2"), 0);
        // The task editor is unregistered so that the data object does not keep a pointer to the
        // local rules after this slot returns.
        m_data->setTaskEditor(nullptr);
    }

    void menuTopicsShowsNoticeThenSections()
    {
        fresh();
        ScriptedPrompter p;
        QTimer::singleShot(0, this, [] {
            auto *w = qobject_cast<TFrmEdBaz *>(openListEditorWindow());
            QVERIFY(w);
            QVERIFY(w->LabelID->text().endsWith(QStringLiteral("działów")));
            w->ToolButZamknij->trigger();
        });
        // Opening topics from the menu first shows a notice, then opens the sections window: its
        // ID label ends with "działów".
        QVERIFY(openTopicsFromMenu(*m_data));
        QCOMPARE(p.texts(), QStringList{QString::fromUtf8(listmsg::kTopicsFromSections)});
    }

    void privilegesDisableCommands_data()
    {
        QTest::addColumn<QString>("privileges");
        QTest::newRow("select only: no add, no delete, no typing") << "S";
        QTest::newRow("select and insert: no delete") << "IS";
    }

    void privilegesDisableCommands()
    {
        QFETCH(QString, privileges);
        fresh(false, privileges);
        ScriptedPrompter p;
        auto w = window(ListKind::Types);
        QCOMPARE(w->ToolButDodaj->isEnabled(), privileges.contains('I'));
        QVERIFY(!w->ToolButUsun->isEnabled());
        QVERIFY(!w->DBEdit1->isEnabled());
        QVERIFY(w->DBRichSchemat->isReadOnly());
    }

    void pastedTextKeepsWhatFollows()
    {
        fresh();
        ScriptedPrompter p;
        auto w = window(ListKind::Groups);
        QVERIFY(w->rules().moveTo(1));
        w->DBRichEdWstep->setFocus();
        w->DBRichEdWstep->setPlainText(QStringLiteral("AB"));
        QTextCursor c = w->DBRichEdWstep->textCursor();
        c.setPosition(1);
        w->DBRichEdWstep->setTextCursor(c);
        QApplication::clipboard()->setText(QStringLiteral("wklejone\n"));
        // An unformatted paste goes in at the cursor between A and B, drops the clipboard's
        // trailing newline, and keeps the text's font. The pasted text is stored in WSTEP when the
        // window closes.
        w->paste(PasteMode::Unformatted);
        QCOMPARE(w->DBRichEdWstep->toPlainText(), QStringLiteral("AwklejoneB"));
        QCOMPARE(w->DBRichEdWstep->textCursor().charFormat().fontFamilies().toStringList().value(0), QStringLiteral("MS Sans Serif"));
        w->ToolButZamknij->trigger();
        QVERIFY(bank("SELECT WSTEP FROM GRUPY WHERE ID = 1").toByteArray().contains("wklejone"));
    }

    void screenshots()
    {
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("PYTALNIK_SCREENSHOT_DIR not set");
        fresh();
        m_data->executeWrite({"UPDATE TYPY SET SCHEMAT = '{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                              "Zaznacz jedną poprawną odpowiedź spośród czterech.}' WHERE ID = 1"});
        QImage pic(120, 80, QImage::Format_RGB32);
        pic.fill(QColor(70, 130, 180));
        QByteArray bmp;
        QBuffer buf(&bmp);
        buf.open(QIODevice::WriteOnly);
        pic.save(&buf, "BMP");
        // The bitmap is passed as a bound parameter, not written into the SQL text, and it
        // replaces the contents of both of group 2's picture rows.
        fb::Statement st(m_data->database().transaction(), "UPDATE BITMAPYGRUP SET BITMAPA = :B WHERE NR_GRUPY = 2");
        st.set("B", bmp);
        st.execute();
        m_data->database().commitRetaining();
        // The type and group datasets are reopened so the windows show the new schema and pictures
        // rather than the rows loaded before.
        for (Dataset *ds : {m_data->IBDataSet_T, m_data->IBDataSet_G})
            ds->reopen();
        ScriptedPrompter p;
        const std::pair<ListKind, const char *> shotsOf[] = {{ListKind::Authors, "list-authors"},
                                                             {ListKind::Types, "list-types"},
                                                             {ListKind::Groups, "list-groups"},
                                                             {ListKind::Topics, "list-topics"}};
        for (const auto &[k, file] : shotsOf) {
            auto w = window(k);
            if (k == ListKind::Groups)
                QVERIFY(w->rules().moveTo(2));
            QApplication::processEvents();
            QVERIFY(w->grab().save(shots + QLatin1Char('/') + QLatin1String(file) + QStringLiteral(".png")));
            w->close();
        }
    }
    // The list editor opens where the program keeps it and gives its place back when it closes.
    void placeKept()
    {
        fresh();
        // This host hands the window its stored frame and records the new frame when the window
        // closes. It lets the test see the geometry going both ways.
        struct Place : ListEditorHost {
            QRect frame{60, 70, 700, 640};
            QRect listEditorGeometry() const override { return frame; }
            void storeListEditorGeometry(const QRect &g) override { frame = g; }
        } place;
        ScriptedPrompter p;
        {
            TFrmEdBaz w(*m_data, ListKind::Authors, place);
            w.show();
            QApplication::processEvents();
            QCOMPARE(w.geometry().size(), QSize(700, 640));
            w.resize(720, 660);
            w.close();
        }
        QCOMPARE(place.frame.size(), QSize(720, 660));
    }

    // `pytalnik-cli lists BANK --list NAME` lists the rows the window shows (the embedded engine
    // lets one process hold the bank, so the window's bank is let go for the tool).
    void cliAgreesWithTheWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("authors") << int(ListKind::Authors);
        QTest::newRow("sections") << int(ListKind::Sections);
        QTest::newRow("types") << int(ListKind::Types);
        QTest::newRow("standards") << int(ListKind::Standards);
        QTest::newRow("groups") << int(ListKind::Groups);
    }
    // The grid's cells are collected with spaces trimmed. The bank is then closed and disconnected
    // so the command-line tool can open the same file.
    void cliAgreesWithTheWindow()
    {
        QFETCH(int, kind);
        const ListKind k = ListKind(kind);
        fresh();
        ScriptedPrompter p;
        QStringList cells;
        int rows = 0;
        {
            auto w = window(k);
            QAbstractItemModel *m = w->DBGridBazy->model();
            rows = m->rowCount();
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    cells << m->index(r, c).data().toString().trimmed();
            w->close();
        }
        m_data->ZamknijBazy();
        m_data->database().disconnect();
        // m_banks still numbers the bank that fresh() just created, so the tool reads the same
        // file as the window.
        const testsupport::CliRun cli = testsupport::runCli({QStringLiteral("lists"), m_dir.filePath(QStringLiteral("b%1.FDB").arg(m_banks)),
                                                             QStringLiteral("--list"), listInfo(k).cliName});
        QCOMPARE(cli.code, 0);
        const QStringList lines = cli.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Each output line's second tab-separated field must be one of the window's cells, and
        // there must be one line for each grid row.
        QCOMPARE(lines.size(), rows);
        for (const QString &line : lines)
            QVERIFY2(cells.contains(line.section(QLatin1Char('\t'), 1, 1)), qPrintable(line + QStringLiteral(" | ") + cells.join(QLatin1Char(','))));
    }
};

QTEST_MAIN(TstListEditor)
#include "tst_list_editor.moc"
