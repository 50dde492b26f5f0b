// The data module on the embedded engine: statements by privilege, datasets, posting, new-record
// defaults, the refusals of the bank in Polish, pictures and print-schema names.
#include "DataTestHelpers.h"
#include "bank/DataStatements.h"
#include "bank/DatasetModel.h"
#include "bank/Schema.h"
#include "platform/FileFilters.h"
#include <QBuffer>
#include <QDir>
#include <QImageWriter>

using namespace pyt;
using namespace pyt::bank;

// Each test builds its own bank through fresh(); the module is constructed on m_session, and
// statements() and readOnlyHasNoWriteStatements change privileges in the session after
// construction and expect the module to follow them.
class TestData : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{datatest::tempTemplate()};
    BankSession m_session;
    std::unique_ptr<TFrData> m_data;
    // Numbers the bank files bank1.FDB, bank2.FDB and so on, so no test opens a file an earlier
    // test left behind.
    int m_bankNo = 0;

    TFrData &fresh()
    {
        // The old module goes first because it was built on m_session, which the next line
        // replaces.
        m_data.reset();
        m_session = BankSession();
        m_data = std::make_unique<TFrData>(m_session);
        followBankWrites(*m_data, appState());  // as the program does
        const QString path = m_dir.filePath(QStringLiteral("bank%1.FDB").arg(++m_bankNo));
        // qFatal stops the whole run: without a bank no later test could mean anything.
        if (!datatest::createBank(*m_data, path))
            qFatal("no bank");
        return *m_data;
    }
    // A type, an author, a section with a topic, a group and one task using all of them.
    void seed(TFrData &d);

private Q_SLOTS:
    void initTestCase();
    void cleanup()
    {
        if (m_data) {  // a failed test may leave a stand-in window registered
            m_data->setTaskEditor(nullptr);
            m_data->setSelectionGrids(nullptr);
        }
        m_data.reset();
    }
    void statements_data();
    void statements();
    void readOnlyHasNoWriteStatements();
    void openAsOtworzBazy();
    void lazyBlobs();
    void model();
    void taskDefaults();
    void typeDefaultsAndVariants();
    void topicTakesCurrentSection();
    void storeQuestion_data();
    void storeQuestion();
    void validationRefusesNewTask();
    void postErrors_data();
    void postErrors();
    void deleteErrors_data();
    void deleteErrors();
    void changeFlags();
    void pustyRekord();
    void topicFilter();
    void locateAndLookup();
    void schemaNames_data();
    void schemaNames();
    void schemaNameOnBank();
    void pictureThresholds_data();
    void pictureThresholds();
    void picturesConverted_data();
    void picturesConverted();
    void picturesStoredUnchanged();
    void zaznaczWybraneRekordy();
};

void TestData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the settings folder into m_dir, so tests neither read nor write the user's real
    // settings.
    datatest::isolate(m_dir);
}

// Posts the rows in an order that matters: the section before the topic, so the topic takes the
// current section (see topicTakesCurrentSection) and topicFilter finds it under the task's
// section.
void TestData::seed(TFrData &d)
{
    ScriptedPrompter p;
    QVERIFY(d.OtworzBazy());
    QVERIFY(d.IBDataSet_T->append());
    d.IBDataSet_T->setValue("NAZWA", QStringLiteral("Wybór"));
    QVERIFY(d.IBDataSet_T->post());
    QVERIFY(d.IBDataSet_A->append());
    d.IBDataSet_A->setValue("NAZWISKO", QStringLiteral("Żółkiewska"));
    QVERIFY(d.IBDataSet_A->post());
    QVERIFY(d.IBDataSet_D->append());
    d.IBDataSet_D->setValue("NAZWA", QStringLiteral("Algebra"));
    QVERIFY(d.IBDataSet_D->post());
    QVERIFY(d.IBDataSet_Y->append());
    d.IBDataSet_Y->setValue("TEMAT", QStringLiteral("Równania"));
    QVERIFY(d.IBDataSet_Y->post());
    QVERIFY(d.IBDataSet_G->append());
    d.IBDataSet_G->setValue("NAZWA", QStringLiteral("Grupa pierwsza"));
    QVERIFY(d.IBDataSet_G->post());
    // Without this, posting the task would ask whether to store it, as storeQuestion shows; the
    // check at the end proves nothing was asked.
    d.setSavingWithoutAsking(true);
    QVERIFY(d.QueryZB->append());
    d.QueryZB->setValue("PYTANIE", QByteArray("{\\rtf1 Ile to 2+2?}"));
    // The foreign keys come from the rows just posted; deleteErrors uses these same fields to find
    // rows that are in use.
    d.QueryZB->setValue("NR_AUTORA", d.IBDataSet_A->value("ID"));
    d.QueryZB->setValue("NR_DZIALU", d.IBDataSet_D->value("ID"));
    d.QueryZB->setValue("NR_TEMATU", d.IBDataSet_Y->value("ID"));
    d.QueryZB->setValue("NR_GRUPY", d.IBDataSet_G->value("ID"));
    QVERIFY(d.QueryZB->post());
    d.setSavingWithoutAsking(false);
    QCOMPARE(p.texts(), QStringList());
}

// Every statement text of every dataset, for full privileges, with and without history tags.
void TestData::statements_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<bool>("tags");
    QTest::addColumn<QStringList>("del");
    QTest::addColumn<QStringList>("ins");
    QTest::addColumn<QStringList>("upd");
    QTest::addColumn<QStringList>("refresh");

    // Each row gives a dataset's component name, whether history tags are on, and the expected
    // delete, insert, modify and refresh statements as lists of text lines.
    QTest::newRow("authors") << "IBDataSet_A" << false << QStringList{"DELETE FROM AUTORZY WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into AUTORZY (ID, NAZWISKO) values (:ID, :NAZWISKO)"}
        << QStringList{"update AUTORZY SET NAZWISKO = :NAZWISKO WHERE ID = :OLD_ID"}
        << QStringList{"select * from AUTORZY", "WHERE (ID = :ID)"};
    QTest::newRow("sections") << "IBDataSet_D" << false << QStringList{"DELETE FROM DZIALY WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into DZIALY (ID, NAZWA) values (:ID, :NAZWA)"}
        << QStringList{"update DZIALY SET NAZWA = :NAZWA WHERE ID = :OLD_ID"}
        << QStringList{"select * from DZIALY", "WHERE (ID = :ID)"};
    QTest::newRow("types") << "IBDataSet_T" << false << QStringList{"DELETE FROM TYPY WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into TYPY (ID, NAZWA, SCHEMAT, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE)",
                       "values (:ID, :NAZWA, :SCHEMAT, :ILEWARIANTOW, :TYLKOJEDEN, :WARWYPISANE)"}
        << QStringList{"update TYPY SET NAZWA = :NAZWA, SCHEMAT = :SCHEMAT, ILEWARIANTOW = :ILEWARIANTOW,",
                       "TYLKOJEDEN = :TYLKOJEDEN, WARWYPISANE = :WARWYPISANE", "WHERE ID = :OLD_ID"}
        << QStringList{"select * from TYPY", "WHERE (ID = :ID)"};
    QTest::newRow("topics") << "IBDataSet_Y" << false << QStringList{"DELETE FROM TEMATY WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into TEMATY (ID, NR_DZIALU, TEMAT) values (:ID, :NR_DZIALU, :TEMAT)"}
        << QStringList{"update TEMATY SET NR_DZIALU = :NR_DZIALU, TEMAT = :TEMAT WHERE ID = :OLD_ID"}
        << QStringList{"select * from TEMATY", "WHERE (ID = :ID)"};
    QTest::newRow("history") << "IBDataSet_H" << false << QStringList{"DELETE FROM HISTORIA WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA) values (:ID, :NR_ZADANIA, :DATA, :MOC, :LATWOSC, :OPUSZCZENIA)"}
        << QStringList{"update HISTORIA SET NR_ZADANIA = :NR_ZADANIA, DATA = :DATA, MOC = :MOC, LATWOSC = :LATWOSC, OPUSZCZENIA = :OPUSZCZENIA",
                       "WHERE ID = :OLD_ID"}
        << QStringList{"select * from HISTORIA", "WHERE (ID = :ID)"};
    // With tags set, only insert and update gain the TAG column; delete and refresh stay as in the
    // row above.
    QTest::newRow("history with tags") << "IBDataSet_H" << true << QStringList{"DELETE FROM HISTORIA WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA, TAG) values (:ID, :NR_ZADANIA, :DATA, :MOC, :LATWOSC, :OPUSZCZENIA, :TAG)"}
        << QStringList{"update HISTORIA SET NR_ZADANIA = :NR_ZADANIA, DATA = :DATA, MOC = :MOC, LATWOSC = :LATWOSC, OPUSZCZENIA = :OPUSZCZENIA, TAG = :TAG",
                       "WHERE ID = :OLD_ID"}
        << QStringList{"select * from HISTORIA", "WHERE (ID = :ID)"};
    QTest::newRow("pictures") << "IBDataSet_B" << false << QStringList{"DELETE FROM BITMAPY WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into BITMAPY (ID, NR_ZADANIA, BITMAPA) values (:ID, :NR_ZADANIA, :BITMAPA)"}
        << QStringList{"update BITMAPY SET NR_ZADANIA = :NR_ZADANIA, BITMAPA = :BITMAPA", "WHERE ID = :OLD_ID"}
        << QStringList{"select * from BITMAPY", "WHERE (ID = :ID)"};
    QTest::newRow("groups") << "IBDataSet_G" << false << QStringList{"DELETE FROM GRUPY WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into GRUPY (ID, NAZWA, WSTEP) values (:ID, :NAZWA, :WSTEP)"}
        << QStringList{"update GRUPY SET NAZWA = :NAZWA, WSTEP = :WSTEP", "WHERE ID = :OLD_ID"}
        << QStringList{"select * from GRUPY", "WHERE (ID = :ID)"};
    QTest::newRow("group pictures") << "IBDataSet_BG" << false << QStringList{"DELETE FROM BITMAPYGRUP WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into BITMAPYGRUP (ID, NR_GRUPY, BITMAPA) values (:ID, :NR_GRUPY, :BITMAPA)"}
        << QStringList{"update BITMAPYGRUP SET NR_GRUPY = :NR_GRUPY, BITMAPA = :BITMAPA", "WHERE ID = :OLD_ID"}
        << QStringList{"select * from BITMAPYGRUP", "WHERE (ID = :ID)"};
    QTest::newRow("standards") << "IBDataSet_R" << false << QStringList{"DELETE FROM STANDARDY WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into STANDARDY (ID, NAZWA, OPIS) values (:ID, :NAZWA, :OPIS)"}
        << QStringList{"update STANDARDY SET NAZWA = :NAZWA, OPIS = :OPIS WHERE ID = :OLD_ID"}
        << QStringList{"select * from STANDARDY", "WHERE (ID = :ID)"};
    QTest::newRow("levels") << "IBDataSet_P" << false << QStringList{"DELETE FROM POZIOMY WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into POZIOMY (ID, NAZWA) values (:ID, :NAZWA)"}
        << QStringList{"update POZIOMY SET NAZWA = :NAZWA WHERE ID = :OLD_ID"}
        << QStringList{"select * from POZIOMY", "WHERE (ID = :ID)"};

    // The print schemas name every column of the table, in order.
    const Table &s = schemaTable("SCHEMAT");
    QStringList cols, vals, sets;
    // The expected SCHEMAT statements are built from schemaTable in column order; ID is left out
    // of SET because it is the key used in WHERE.
    for (const Column &c : s.columns) {
        cols << c.name;
        vals << ":" + c.name;
        if (c.name != "ID")
            sets << c.name + " = :" + c.name;
    }
    // Pins the table at 47 columns, so adding or removing a column shows up here rather than as a
    // silent change in the statements.
    QCOMPARE(cols.size(), 47);
    QTest::newRow("schemas") << "IBDataSet_S" << false << QStringList{"DELETE FROM SCHEMAT WHERE (ID = :OLD_ID)"}
        << QStringList{"insert into SCHEMAT (" + cols.join(", ") + ") values (" + vals.join(", ") + ")"}
        << QStringList{"update SCHEMAT SET " + sets.join(", "), "WHERE ID = :OLD_ID"}
        << QStringList{"select * from SCHEMAT", "WHERE (ID = :ID)"};

    // Unlike the other datasets, the task insert binds :NEW_ID; the text is compared exactly as
    // written.
    QTest::newRow("tasks") << "QueryZB" << false << QStringList{"DELETE FROM  ZADANIA", "WHERE (ID = :OLD_ID)"}
        << QStringList{"INSERT INTO ZADANIA(ID, PYTANIE, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10,KLUCZ, NR_TYPU, NR_AUTORA, DATA, "
                       "NR_DZIALU, PRZEST_WAR, POZIOM, STANDARD, NR_TEMATU, WAGA, KOMENTARZ, NR_GRUPY) values(:NEW_ID, :PYTANIE, :W1, "
                       ":W2, :W3, :W4, :W5, :W6, :W7, :W8, :W9, :W10, :KLUCZ, :NR_TYPU, :NR_AUTORA, :DATA, :NR_DZIALU, :PRZEST_WAR, "
                       ":POZIOM, :STANDARD, :NR_TEMATU, :WAGA, :KOMENTARZ, :NR_GRUPY)"}
        << QStringList{"UPDATE ZADANIA",
                       "SET PYTANIE = :PYTANIE, W1 = :W1, W2 = :W2, W3 = :W3, W4 = :W4, W5 = :W5, W6 = :W6, W7 = :W7, W8 = :W8, "
                       "W9 = :W9, W10 = :W10, KLUCZ = :KLUCZ, NR_TYPU = :NR_TYPU, NR_AUTORA = :NR_AUTORA, DATA = :DATA, "
                       "NR_DZIALU = :NR_DZIALU, PRZEST_WAR = :PRZEST_WAR, POZIOM = :POZIOM, STANDARD = :STANDARD, "
                       "NR_TEMATU = :NR_TEMATU, WAGA = :WAGA, KOMENTARZ = :KOMENTARZ, NR_GRUPY = :NR_GRUPY",
                       "where ID = :OLD_ID"}
        << QStringList{"SELECT X.* from ZADANIA X", "WHERE (ID = :ID)"};
    // The history view and the scratch query have no write or refresh statements even with full
    // privileges.
    QTest::newRow("history view") << "QueryH" << false << QStringList() << QStringList() << QStringList() << QStringList();
    QTest::newRow("scratch") << "QueryTMP" << false << QStringList() << QStringList() << QStringList() << QStringList();
}

void TestData::statements()
{
    QFETCH(QString, component);
    QFETCH(bool, tags);
    QFETCH(QStringList, del);
    QFETCH(QStringList, ins);
    QFETCH(QStringList, upd);
    QFETCH(QStringList, refresh);
    // A module built on the session alone, without any bank: the statement texts depend only on
    // privileges and tags.
    BankSession s;
    s.BankPrivileges = "DISU";
    s.HistoryTags = tags ? "AB" : "";
    TFrData d(s);
    const Dataset *ds = d.dataset(component);
    QVERIFY(ds);
    QCOMPARE(ds->deleteSQL(), del);
    QCOMPARE(ds->insertSQL(), ins);
    QCOMPARE(ds->modifySQL(), upd);
    QCOMPARE(ds->refreshSQL(), refresh);
    // The select always equals the dataset definition, whatever the privileges.
    QCOMPARE(ds->selectSQL(), datasetDefinition(component).select);
    // One letter at a time gives exactly its statement.
    for (const QString &p : {QStringLiteral("S"), QStringLiteral("DS"), QStringLiteral("IS"), QStringLiteral("SU")}) {
        s.BankPrivileges = p;
        // Both updates run because the tasks dataset has its own; calling only one would leave
        // QueryZB with the previous privileges.
        d.InneTabeleSQLupdate();
        d.ZadaniaSQLupdate();
        QCOMPARE(ds->deleteSQL(), p.contains('D') ? del : QStringList());
        QCOMPARE(ds->insertSQL(), p.contains('I') ? ins : QStringList());
        QCOMPARE(ds->modifySQL(), p.contains('U') ? upd : QStringList());
        QCOMPARE(ds->refreshSQL(), refresh);
    }
}

void TestData::readOnlyHasNoWriteStatements()
{
    TFrData &d = fresh();
    // Changed after the module was built; the two update calls below make the module read it
    // again.
    m_session.BankPrivileges = "S";
    d.InneTabeleSQLupdate();
    d.ZadaniaSQLupdate();
    for (Dataset *ds : d.datasets()) {
        QVERIFY2(ds->insertSQL().isEmpty() && ds->modifySQL().isEmpty() && ds->deleteSQL().isEmpty(), qPrintable(ds->name()));
        // QueryTMP is the only dataset allowed to have no select.
        QVERIFY(!ds->selectSQL().isEmpty() || ds->name() == "QueryTMP");
    }
    ScriptedPrompter p;
    QVERIFY(d.OtworzBazy());
    // A post fails with its own reason: a missing privilege is no duplicate name.
    QVERIFY(d.IBDataSet_A->append());
    d.IBDataSet_A->setValue("NAZWISKO", QStringLiteral("Kowalski"));
    try {
        d.IBDataSet_A->post();
        QFAIL("posted without an insert statement");
    } catch (const fb::Error &e) {
        // The refusal must give its own text, so a missing privilege is never reported as a
        // duplicate name.
        QVERIFY(e.text() != QString::fromUtf8(datamsg::kNameUsed));
    }
    // A failed post keeps the row in editing, so cancel is needed before the next append.
    QVERIFY(d.IBDataSet_A->editing());
    d.IBDataSet_A->cancel();
    d.setSavingWithoutAsking(true);
    QVERIFY(d.QueryZB->append());
    // The task dataset refuses too, even with the store question turned off.
    QVERIFY_THROWS_EXCEPTION(fb::Error, d.QueryZB->post());
    d.QueryZB->cancel();
    // Neither attempt reached the table.
    QCOMPARE(d.database().scalar("select count(*) from AUTORZY").toInt(), 0);
}

void TestData::openAsOtworzBazy()
{
    TFrData &d = fresh();
    QSignalSpy opened(&d, &TFrData::datasetsOpened);
    ScriptedPrompter p;
    QVERIFY(d.OtworzBazy());
    QCOMPARE(opened.count(), 1);
    for (Dataset *ds : d.datasets()) {
        // The schema dataset opens only while the schema window is open, and the history view and
        // scratch query stay closed after OtworzBazy.
        const bool expected = ds != d.IBDataSet_S && ds != d.QueryH && ds != d.QueryTMP;
        QVERIFY2(ds->isOpen() == expected, qPrintable(ds->name()));
    }
    // These datasets hold all their rows as soon as they open, unlike the authors, which
    // locateAndLookup shows fetching one row at a time.
    QVERIFY(d.IBDataSet_P->allFetched());
    QVERIFY(d.IBDataSet_R->allFetched());
    QVERIFY(d.IBDataSet_G->allFetched());
    QVERIFY(d.QueryZB->allFetched());
    QCOMPARE(d.IBDataSet_A->displayLabel(d.IBDataSet_A->fieldIndex("NAZWISKO")), "Nazwisko");
    QCOMPARE(d.IBDataSet_D->displayLabel(d.IBDataSet_D->fieldIndex("NAZWA")), QStringLiteral("Dział"));
    QCOMPARE(d.IBDataSet_Y->displayLabel(d.IBDataSet_Y->fieldIndex("TEMAT")), "Temat");
    QCOMPARE(d.IBDataSet_G->displayLabel(d.IBDataSet_G->fieldIndex("NAZWA")), "Grupa");
    // The labels of levels and standards come from the names kept in appState(), not from fixed
    // text.
    QCOMPARE(d.IBDataSet_P->displayLabel(d.IBDataSet_P->fieldIndex("NAZWA")), appState().NAZWApoziomy);
    QCOMPARE(d.IBDataSet_R->displayLabel(d.IBDataSet_R->fieldIndex("NAZWA")), appState().NAZWAstandardy);
    QCOMPARE(d.IBDataSet_R->displayLabel(d.IBDataSet_R->fieldIndex("OPIS")), "Opis");
    QCOMPARE(d.IBDataSet_R->displayWidth(d.IBDataSet_R->fieldIndex("NAZWA")), 25);
    QCOMPARE(d.IBDataSet_R->displayWidth(d.IBDataSet_R->fieldIndex("OPIS")), 100);
    // A new bank already holds at least one level; postErrors reads the name of such a row for its
    // duplicate case.
    QVERIFY(d.IBDataSet_P->recordCount() >= 1);
    d.setSchemaWindowOpen(true);
    QVERIFY(d.OtworzBazy());
    QVERIFY(d.IBDataSet_S->isOpen());
    // Closing closes every dataset, the schema dataset included.
    d.ZamknijBazy();
    for (Dataset *ds : d.datasets())
        QVERIFY(!ds->isOpen());
    // Opening and closing show no message.
    QCOMPARE(p.texts(), QStringList());
}

void TestData::lazyBlobs()
{
    TFrData &d = fresh();
    seed(d);
    // An RTF with escaped bytes; it must come back byte for byte.
    const QByteArray text("{\\rtf1\\ansi Za\\'bf\\'f3\\'b3\\'e6 g\\'ea\\'9cl\\'b9 ja\\'9f\\'f1}");
    d.setSavingWithoutAsking(true);
    QVERIFY(d.QueryZB->edit());
    d.QueryZB->setValue("W3", text);
    QVERIFY(d.QueryZB->post());
    // Commit and reopen, so the values below come from the bank rather than from the buffer of the
    // post.
    d.database().commitRetaining();
    d.QueryZB->reopen();
    d.QueryZB->fetchAll();
    QVERIFY(!d.QueryZB->isNull("W3"));   // known from the BLOB id alone
    QVERIFY(d.QueryZB->isNull("W4"));
    QCOMPARE(d.QueryZB->value("W3").toByteArray(), text);
    d.database().commitRetaining();       // ids fetched before a commit retaining still read
    // Reads a BLOB of row 0 by index, without moving the cursor.
    QCOMPARE(d.QueryZB->valueAt(0, d.QueryZB->fieldIndex("PYTANIE")).toByteArray(), QByteArray("{\\rtf1 Ile to 2+2?}"));
    // An edit of another field keeps the BLOBs it did not touch.
    QVERIFY(d.QueryZB->edit());
    d.QueryZB->setValue("KLUCZ", "C");
    QVERIFY(d.QueryZB->post());
    // The bank holds only the seed task, so scalar reads its row.
    QCOMPARE(d.database().scalar("select W3 from ZADANIA").toByteArray(), text);
    QCOMPARE(d.database().scalar("select KLUCZ from ZADANIA").toString(), "C");
}

void TestData::model()
{
    TFrData &d = fresh();
    ScriptedPrompter p;
    QVERIFY(d.OtworzBazy());
    DatasetModel m(d.IBDataSet_A);
    m.setFields({"NAZWISKO"});
    // A new bank has no authors.
    QCOMPARE(m.rowCount(), 0);
    for (const char *name : {"Nowak", "Adamczyk", "Zieliński"}) {
        QVERIFY(d.IBDataSet_A->append());
        d.IBDataSet_A->setValue("NAZWISKO", QString::fromUtf8(name));
        QVERIFY(d.IBDataSet_A->post());
    }
    // The model follows posts on its dataset without being reset.
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), "Nazwisko");
    d.IBDataSet_A->reopen();
    QCOMPARE(m.columnCount(), 1);
    // After the reopen the dataset fetches lazily, so rows are pulled until the model reports
    // nothing more.
    while (m.canFetchMore({}))
        m.fetchMore({});
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.index(0, 0).data().toString(), "Adamczyk");  // ORDER BY NAZWISKO
    // After the reopen the first row is the current one, and the model reports it through this
    // role.
    QCOMPARE(m.index(0, 0).data(DatasetModel::CurrentRowRole).toBool(), true);
    // While controls are disabled the model is not told of the post; enableControls then brings
    // the count from 3 to 4 in one step.
    d.IBDataSet_A->disableControls();
    QVERIFY(d.IBDataSet_A->append());
    d.IBDataSet_A->setValue("NAZWISKO", QStringLiteral("Bąk"));
    QVERIFY(d.IBDataSet_A->post());
    QCOMPARE(m.rowCount(), 3);  // views wait
    d.IBDataSet_A->enableControls();
    QCOMPARE(m.rowCount(), 4);
}

void TestData::taskDefaults()
{
    TFrData &d = fresh();
    seed(d);
    datatest::Editor ed;
    d.setTaskEditor(&ed);
    // The current type row is the one a new task takes as NR_TYPU.
    QVERIFY(d.IBDataSet_T->first());
    QVERIFY(d.QueryZB->append());
    QCOMPARE(d.QueryZB->value("PRZEST_WAR").toInt(), 0);
    QCOMPARE(d.QueryZB->value("POZIOM").toInt(), 1);
    QCOMPARE(d.QueryZB->value("STANDARD").toInt(), 1);
    QCOMPARE(d.QueryZB->value("WAGA").toInt(), 1);
    QCOMPARE(d.QueryZB->value("NR_TYPU"), d.IBDataSet_T->value("ID"));
    // The append marks the save buttons once, and the record counts as changed.
    QCOMPARE(ed.saveMarks, 1);
    QVERIFY(d.QueryZB_Zmiany());
    // A section change clears the topic.
    d.QueryZB->setValue("NR_TEMATU", d.IBDataSet_Y->value("ID"));
    d.QueryZB->setValue("NR_DZIALU", d.IBDataSet_D->value("ID"));
    QVERIFY(d.QueryZB->isNull("NR_TEMATU"));
    const int typeChanges = ed.typeChanges;
    d.QueryZB->setValue("NR_TYPU", d.IBDataSet_T->value("ID"));
    QCOMPARE(ed.typeChanges, typeChanges + 1);
    d.setSavingWithoutAsking(true);
    QSignalSpy counts(&d, &TFrData::taskCountsChanged);
    d.handleEvent(QStringLiteral("Changed"));  // the event of the earlier posts has come
    // Before the post the module does not treat the next event as its own; after the post it does,
    // and the task counts signal fires once.
    QVERIFY(!d.ToMojEvent());
    QVERIFY(d.QueryZB->post());
    QCOMPARE(counts.count(), 1);
    QVERIFY(d.ToMojEvent());
    // The post stores the key once and resets the marks once.
    QCOMPARE(ed.keys, 1);
    QCOMPARE(ed.resets, 1);
    // Two tasks match: the seed task and this one, both with the default level 1 and weight 1.
    QCOMPARE(d.database().scalar("select count(*) from ZADANIA where POZIOM = 1 and WAGA = 1").toInt(), 2);
    d.setTaskEditor(nullptr);
}

void TestData::typeDefaultsAndVariants()
{
    TFrData &d = fresh();
    ScriptedPrompter p;
    QVERIFY(d.OtworzBazy());
    QVERIFY(d.IBDataSet_T->append());
    QCOMPARE(d.IBDataSet_T->value("ILEWARIANTOW").toInt(), 1);
    QCOMPARE(d.IBDataSet_T->value("TYLKOJEDEN").toInt(), 1);
    QCOMPARE(d.IBDataSet_T->value("WARWYPISANE").toInt(), 1);
    // 0, 11 and -3 are refused at once by setValue, before any post; 10 is accepted below, so the
    // accepted count ends at 10.
    for (int bad : {0, 11, -3}) {
        try {
            d.IBDataSet_T->setValue("ILEWARIANTOW", bad);
            QFAIL("accepted a bad count");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QString::fromUtf8(datamsg::kVariants));
        }
    }
    d.IBDataSet_T->setValue("ILEWARIANTOW", 10);
    d.IBDataSet_T->setValue("NAZWA", QStringLiteral("Dziesięć"));
    QVERIFY(d.IBDataSet_T->post());
    QCOMPARE(d.Ile_Wariantow(d.IBDataSet_T->value("ID")).toInt(), 10);
    QCOMPARE(d.War_Wypisane(d.IBDataSet_T->value("ID")).toInt(), 1);
    // An ID with no type gives a null value rather than a number.
    QVERIFY(d.Ile_Wariantow(999).isNull());
}

void TestData::topicTakesCurrentSection()
{
    TFrData &d = fresh();
    seed(d);
    QVERIFY(d.IBDataSet_Y->append());
    d.IBDataSet_Y->setValue("TEMAT", QStringLiteral("Nierówności"));
    // A section of 0 is replaced on post by the ID of the current section.
    d.IBDataSet_Y->setValue("NR_DZIALU", 0);
    QVERIFY(d.IBDataSet_Y->post());
    QCOMPARE(d.IBDataSet_Y->value("NR_DZIALU"), d.IBDataSet_D->value("ID"));
}

void TestData::storeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("stored");
    // Yes stores the new key; No still posts but the stored key stays empty as the seed left it;
    // Cancel returns false and keeps the row in editing.
    QTest::newRow("yes") << int(Yes) << true << "B";
    QTest::newRow("no: written unchanged") << int(No) << true << "";
    QTest::newRow("cancel: stays in editing") << int(Cancel) << false << "";
}

void TestData::storeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, posted);
    QFETCH(QString, stored);
    TFrData &d = fresh();
    seed(d);
    ScriptedPrompter p;
    // The scripted answer given to the one question the post asks.
    p.answer(Button(answer));
    QVERIFY(d.QueryZB->edit());
    d.QueryZB->setValue("KLUCZ", "B");
    QCOMPARE(d.QueryZB->post(), posted);
    // Exactly one message, with the program's caption, a warning icon and three buttons.
    QCOMPARE(p.texts(), QStringList{QString::fromUtf8(datamsg::kStoreQuestion)});
    QCOMPARE(p.shown[0].caption, "Pytalnik");
    QCOMPARE(p.shown[0].icon, Icon::Warning);
    QCOMPARE(p.shown[0].buttons, Yes | No | Cancel);
    QCOMPARE(d.QueryZB->editing(), !posted);
    QCOMPARE(d.database().scalar("select KLUCZ from ZADANIA").toString(), stored);
}

void TestData::validationRefusesNewTask()
{
    TFrData &d = fresh();
    seed(d);
    datatest::Editor ed;
    ed.valid = false;
    d.setTaskEditor(&ed);
    d.setSavingWithoutAsking(true);
    QSignalSpy idle(&d, &TFrData::idleCounterSet);
    QVERIFY(d.QueryZB->append());
    // The refused new row is dropped: the dataset leaves editing and keeps only the seed task.
    QVERIFY(!d.QueryZB->post());
    QVERIFY(!d.QueryZB->editing());
    QCOMPARE(idle.count(), 1);
    // The idle counter is set once, to 5.
    QCOMPARE(idle.at(0).at(0).toInt(), 5);
    QCOMPARE(d.QueryZB->recordCount(), 1);
    QCOMPARE(d.database().scalar("select count(*) from ZADANIA").toInt(), 1);
    d.setTaskEditor(nullptr);
}

void TestData::postErrors_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // Rows starting with '@' name a table whose first stored NAZWA is read at run time, because
    // the default lists may hold any names.
    const QString empty = QString::fromUtf8(datamsg::kEmptyName), used = QString::fromUtf8(datamsg::kNameUsed);
    QTest::newRow("author empty") << "IBDataSet_A" << "NAZWISKO" << "" << empty;
    QTest::newRow("author twice") << "IBDataSet_A" << "NAZWISKO" << QStringLiteral("Żółkiewska") << used;
    QTest::newRow("section empty") << "IBDataSet_D" << "NAZWA" << "" << empty;
    QTest::newRow("section twice") << "IBDataSet_D" << "NAZWA" << "Algebra" << used;
    QTest::newRow("type twice") << "IBDataSet_T" << "NAZWA" << QStringLiteral("Wybór") << used;
    QTest::newRow("type empty") << "IBDataSet_T" << "NAZWA" << "" << empty;
    QTest::newRow("topic twice") << "IBDataSet_Y" << "TEMAT" << QStringLiteral("Równania") << used;
    QTest::newRow("level twice") << "IBDataSet_P" << "NAZWA" << "@POZIOMY" << used;
    QTest::newRow("standard twice") << "IBDataSet_R" << "NAZWA" << "@STANDARDY" << used;
    QTest::newRow("level empty") << "IBDataSet_P" << "NAZWA" << "" << empty;
    QTest::newRow("standard empty") << "IBDataSet_R" << "NAZWA" << "" << empty;
    QTest::newRow("schema empty") << "IBDataSet_S" << "NAZWA" << "" << empty;
}

void TestData::postErrors()
{
    QFETCH(QString, component);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TFrData &d = fresh();
    seed(d);
    Dataset *ds = d.dataset(component);
    // The schema dataset is not opened by OtworzBazy without the schema window, so it is opened
    // here.
    if (!ds->isOpen())
        ds->open();
    if (value.startsWith('@'))  // the name of the first stored row, whatever the default lists hold
        value = d.database().scalar("select first 1 NAZWA from " + value.mid(1)).toString();
    QVERIFY(ds->append());
    ds->setValue(field, value);
    try {
        ds->post();
        QFAIL("the bank took it");
    } catch (const UserError &e) {
        QCOMPARE(e.text(), message);
    }
    // The refusal keeps the row in editing, so the entered value can be corrected.
    QVERIFY(ds->editing());
}

void TestData::deleteErrors_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("message");
    for (const char *c : {"IBDataSet_A", "IBDataSet_D", "IBDataSet_Y", "IBDataSet_T", "IBDataSet_P", "IBDataSet_R", "IBDataSet_G"})
        QTest::newRow(c) << c << datamsg::deleteRefused(c);
}

void TestData::deleteErrors()
{
    QFETCH(QString, component);
    QFETCH(QString, message);
    // Every component in the list must have a refusal message.
    QVERIFY(!message.isEmpty());
    TFrData &d = fresh();
    seed(d);
    Dataset *ds = d.dataset(component);
    // The row the task uses.
    const QHash<QString, QString> column = {{"IBDataSet_A", "NR_AUTORA"}, {"IBDataSet_D", "NR_DZIALU"}, {"IBDataSet_Y", "NR_TEMATU"},
                                            {"IBDataSet_T", "NR_TYPU"}, {"IBDataSet_P", "POZIOM"}, {"IBDataSet_R", "STANDARD"},
                                            {"IBDataSet_G", "NR_GRUPY"}};
    // Moves to the row the seed task refers to; for levels and standards that is the row whose ID
    // equals the task's default of 1.
    QVERIFY(ds->locate("ID", d.QueryZB->value(column.value(component))));
    try {
        ds->remove();
        QFAIL("the bank let it go");
    } catch (const UserError &e) {
        QCOMPARE(e.text(), message);
    }
    // The row can still be found: the refusal left it in the bank.
    QVERIFY(ds->locate("ID", d.QueryZB->value(column.value(component))));
}

void TestData::changeFlags()
{
    TFrData &d = fresh();
    ScriptedPrompter p;
    QVERIFY(d.OtworzBazy());
    // Both flags are cleared first, so the checks below show what each step sets.
    appState().ChangedSinceBackup = appState().ChangedSinceTempCopy = false;
    d.IBDataSet_P->first();
    // Moving through a dataset does not count as a change.
    QVERIFY(!appState().ChangedSinceBackup);
    QVERIFY(d.IBDataSet_A->append());
    d.IBDataSet_A->setValue("NAZWISKO", "Nowak");
    QVERIFY(d.IBDataSet_A->post());
    QVERIFY(appState().ChangedSinceBackup);
    QVERIFY(appState().ChangedSinceTempCopy);
    appState().ChangedSinceBackup = appState().ChangedSinceTempCopy = false;
    QVERIFY(d.IBDataSet_A->remove());
    QVERIFY(appState().ChangedSinceBackup && appState().ChangedSinceTempCopy);
}

void TestData::pustyRekord()
{
    TFrData &d = fresh();
    // A closed task dataset counts as an empty record.
    QVERIFY(d.PustyRekordQueryZB());  // closed
    seed(d);
    QVERIFY(!d.PustyRekordQueryZB());
    d.setSavingWithoutAsking(true);
    QVERIFY(d.QueryZB->edit());
    d.QueryZB->setValue("PYTANIE", QByteArray());
    // Clearing the question makes the record empty even though its author, section, topic and
    // group are still set; a comment alone is enough to make it non-empty again.
    QVERIFY(d.PustyRekordQueryZB());
    d.QueryZB->setValue("KOMENTARZ", QByteArray("x"));
    QVERIFY(!d.PustyRekordQueryZB());
}

void TestData::topicFilter()
{
    TFrData &d = fresh();
    seed(d);
    datatest::Editor ed;
    d.setTaskEditor(&ed);
    d.FiltrujTematy();
    // The topic filter is the second line of the select, with the section number written straight
    // after '='.
    QCOMPARE(d.IBDataSet_Y->selectSQL().at(1), "WHERE NR_DZIALU =" + d.QueryZB->value("NR_DZIALU").toString());
    QCOMPARE(d.IBDataSet_Y->recordCount(), 1);
    // Without a section the topic selector is disabled and shows the hint that a section is
    // needed.
    d.CzyJestDzial(false);
    QCOMPARE(ed.topicHint, QString::fromUtf8(datamsg::kTopicNeedsSection));
    QVERIFY(!ed.topicEnabled);
    // A task without a section sees the topics of section 0: none.
    d.setSavingWithoutAsking(true);
    QVERIFY(d.QueryZB->append());
    d.FiltrujTematy();
    QCOMPARE(d.IBDataSet_Y->selectSQL().at(1), "WHERE NR_DZIALU =0");
    QCOMPARE(d.IBDataSet_Y->recordCount(), 0);
    d.CzyJestDzial(true);
    QCOMPARE(ed.topicHint, QString::fromUtf8(datamsg::kTopicHint));
    QVERIFY(ed.topicEnabled);
    d.QueryZB->cancel();
    d.setTaskEditor(nullptr);
}

void TestData::locateAndLookup()
{
    TFrData &d = fresh();
    ScriptedPrompter p;
    QVERIFY(d.OtworzBazy());
    for (int i = 0; i < 600; ++i)
        d.database().execute(QStringLiteral("insert into AUTORZY (ID, NAZWISKO) values (%1, 'Autor %2')").arg(i + 1).arg(i, 4, 10, QChar('0')));
    // The rows were inserted by SQL outside the dataset, so a reopen is needed to see them.
    d.IBDataSet_A->reopen();  // lazily: one row so far
    QCOMPARE(d.IBDataSet_A->recordCount(), 1);
    // locate fetches further rows until it finds the name.
    QVERIFY(d.IBDataSet_A->locate("NAZWISKO", "Autor 0555"));
    QCOMPARE(d.IBDataSet_A->value("ID").toInt(), 556);
    // A failed locate leaves the cursor where it was.
    QVERIFY(!d.IBDataSet_A->locate("NAZWISKO", "Nikt"));
    QCOMPARE(d.IBDataSet_A->value("ID").toInt(), 556);
    // lookup reads another row's field without moving the cursor.
    QCOMPARE(d.IBDataSet_A->lookup("ID", 3, "NAZWISKO").toString(), "Autor 0002");
    QCOMPARE(d.IBDataSet_A->value("ID").toInt(), 556);
    int n = 0;
    // Walking to the end fetches the remaining rows, so all 600 are counted.
    for (d.IBDataSet_A->first(); !d.IBDataSet_A->eof(); d.IBDataSet_A->next())
        ++n;
    QCOMPARE(n, 600);
}

void TestData::schemaNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    // The bare name counts as number 1; the next number follows the highest one taken, not the
    // first gap (schemat7 gives schemat8), and names are compared without regard to case, so "NOWY
    // SCHEMAT testu" takes the base.
    QTest::newRow("none") << QStringList() << "Nowy schemat";
    QTest::newRow("one") << QStringList{"Nowy schemat"} << "Nowy schemat2";
    QTest::newRow("two") << QStringList{"Nowy schemat", "Nowy schemat2"} << "Nowy schemat3";
    QTest::newRow("gap") << QStringList{"Nowy schemat7"} << "Nowy schemat8";
    QTest::newRow("text after") << QStringList{"NOWY SCHEMAT testu"} << "Nowy schemat2";
}

void TestData::schemaNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QCOMPARE(uniqueSchemaName("Nowy schemat", existing), name);
}

void TestData::schemaNameOnBank()
{
    TFrData &d = fresh();
    ScriptedPrompter p;
    QVERIFY(d.OtworzBazy());
    // With the schema window marked open, each NowySchemat call below adds a schema under the next
    // free name.
    d.setSchemaWindowOpen(true);
    QCOMPARE(d.NowySchematNazwa(), "Nowy schemat");
    QVERIFY(d.NowySchemat());
    QVERIFY(d.NowySchemat());
    QVERIFY(d.NowySchemat());
    QCOMPARE(d.database().firstColumn("select NAZWA from SCHEMAT order by ID"),
             QStringList({"Nowy schemat", "Nowy schemat2", "Nowy schemat3"}));
}

// A picture file of a kind: noise makes a JPEG or a compressed file big, a plain colour small.
static QByteArray pictureFile(const char *format, QSize size, bool noise, bool transparent = false)
{
    // The transparent variant is a fully transparent image with one opaque red pixel at (0, 0);
    // the other variant is opaque.
    QImage img(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(transparent ? QColor(0, 0, 255, 0) : QColor(0x20, 0x80, 0x40));
    quint32 seed = 7;
    for (int y = 0; noise && y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Steps a generator from a fixed seed, so every run writes the same bytes; its upper
            // bits become the colour and alpha is forced opaque.
            seed = seed * 1103515245u + 12345u;
            img.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    if (transparent)
        img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    // The result of save is not checked; a format Qt cannot write gives empty bytes.
    img.save(&b, format);
    return bytes;
}

// A GIF (Qt reads GIF but does not write it): green, with a red top-left pixel. Its LZW stream
// starts again after every two pixels, so the codes stay 3 bits wide.
static QByteArray gifFile(int w, int h)
{
    QByteArray g("GIF89a");
    // Writes a 16-bit value low byte first, as GIF stores its sizes.
    auto word = [&](int v) { g.append(char(v & 0xFF)).append(char(v >> 8)); };
    word(w);
    word(h);
    g.append(char(0x81)).append('\0').append('\0');  // a global palette of 4 colours
    g.append("\x20\x80\x40\xFF\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    // The image descriptor: the image starts at (0, 0) and covers the whole screen size.
    g.append(',');
    word(0);
    word(0);
    word(w);
    word(h);
    g.append('\0').append(char(2));  // no local palette; codes start at 3 bits
    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    auto code = [&](int c) {
        // Codes are packed from the lowest bit up; for example clear (4), then 1, then 0 fill nine
        // bits, and the first byte out is 4 | 1 << 3 = 12, with one bit left over.
        acc |= quint32(c) << bits;
        bits += 3;
        while (bits >= 8) {
            data.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    // For 64x48 that is 1536 clears, 3072 pixel codes and the end code: 4609 codes of 3 bits,
    // 13827 bits, so 1728 full bytes plus the partial one below, 1729 in all.
    for (int i = 0; i < w * h; ++i) {
        if (i % 2 == 0)
            code(4);  // clear
        // Index 1 for the first pixel only, index 0 for every other.
        code(i == 0 ? 1 : 0);
    }
    code(5);  // end
    // Writes the last partial byte, padded with zero bits.
    if (bits > 0)
        data.append(char(acc & 0xFF));
    // GIF image data goes in sub-blocks of at most 255 bytes, each led by its length; the 1729
    // bytes of a 64x48 image become six full blocks and one of 199.
    for (int at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        g.append(char(block.size())).append(block);
    }
    // A zero-length block ends the image data and ';' ends the file.
    g.append('\0').append(';');
    return g;
}

// The size question is about the picture as the bank will hold it: a bitmap over 500000 bytes, a
// JPEG over 50000; a PNG is measured as the bitmap it becomes.
void TestData::pictureThresholds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asks");
    QTest::newRow("a JPEG photograph of 300x300 asks") << "a.jpg" << pictureFile("JPEG", {300, 300}, true) << true;
    QTest::newRow("a small JPEG does not") << "a.JPG" << pictureFile("JPEG", {40, 30}, false) << false;
    QTest::newRow("a 300x300 bitmap does not") << "a.bmp" << pictureFile("BMP", {300, 300}, false) << false;
    // At 3 bytes a pixel a 420x420 bitmap is already 529200 bytes, over 500000, while 300x300 even
    // at 4 bytes a pixel is 360000, under the limit.
    QTest::newRow("a 420x420 bitmap asks") << "a.BMP" << pictureFile("BMP", {420, 420}, false) << true;
    // The PNG is noisy, but as a bitmap 200x200 stays under 500000 bytes, so no question is asked.
    QTest::newRow("a noisy 200x200 PNG becomes a bitmap under the limit") << "a.png" << pictureFile("PNG", {200, 200}, true) << false;
}

void TestData::pictureThresholds()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asks);
    TFrData &d = fresh();
    seed(d);
    QFile f(m_dir.filePath(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ScriptedPrompter p;
    // The file dialog is answered with the written file; where the size question comes, No is
    // answered and nothing is stored.
    p.answerFile(f.fileName());
    if (asks)
        p.answer(No);
    // DodajBMP returns false when the big picture is declined.
    QCOMPARE(d.DodajBMP(*d.IBDataSet_B, *d.QueryZB), !asks);
    QCOMPARE(p.texts(), asks ? QStringList{QString::fromUtf8(datamsg::kBigPicture)} : QStringList());
    // The first dialog shown is the file dialog, with the filter for adding pictures.
    QCOMPARE(p.dialogs.at(0).filter, filters::PictureAdd());
    QCOMPARE(d.database().scalar("select count(*) from BITMAPY").toInt(), asks ? 0 : 1);
}

// Pictures Qt reads but the bank's kinds are not become a bitmap (lossless sources) or a JPEG
// (photographs) when added, so they show, preview and print; a file that is no picture is refused
// with a message and nothing is stored.
void TestData::picturesConverted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("storedAs");  // the first bytes of the stored picture; empty: refused
    QTest::newRow("a PNG screenshot becomes a bitmap") << "zrzut.png" << pictureFile("PNG", {64, 48}, false) << QByteArray("BM");
    QTest::newRow("a transparent PNG becomes a bitmap on white") << "logo.PNG" << pictureFile("PNG", {64, 48}, false, true)
                                                                   << QByteArray("BM");
    QTest::newRow("a GIF becomes a bitmap") << "rysunek.gif" << gifFile(64, 48) << QByteArray("BM");
    QTest::newRow("a PPM becomes a bitmap") << "skan.ppm" << pictureFile("PPM", {64, 48}, true) << QByteArray("BM");
    QTest::newRow("a text file named .png is refused") << "lista.png" << QByteArray("Lista uczniów klasy 2b\n") << QByteArray();
    // Only the first 60 bytes of a valid PNG, so the file starts like a picture but cannot be
    // read.
    QTest::newRow("a cut-off PNG is refused") << "urwany.png" << pictureFile("PNG", {64, 48}, true).left(60) << QByteArray();
    // The WebP row exists only where Qt has a plugin that writes WebP.
    if (QImageWriter::supportedImageFormats().contains("webp"))
        QTest::newRow("a lossy WebP photograph becomes a JPEG") << "zdjecie.webp" << pictureFile("WEBP", {64, 48}, true)
                                                               << QByteArray("\xFF\xD8");
}

void TestData::picturesConverted()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, storedAs);
    TFrData &d = fresh();
    seed(d);
    QFile f(m_dir.filePath(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ScriptedPrompter p;
    p.answerFile(f.fileName());
    if (storedAs.isEmpty()) {
        try {
            d.DodajBMP(*d.IBDataSet_B, *d.QueryZB);
            QFAIL("a file that is no picture was taken");
        } catch (const UserError &e) {
            // The refusal names the file with native separators, and nothing reaches BITMAPY.
            QCOMPARE(e.text(), QString::fromUtf8(datamsg::kNotAPicture).arg(QDir::toNativeSeparators(f.fileName())));
        }
        QCOMPARE(d.database().scalar("select count(*) from BITMAPY").toInt(), 0);
        return;
    }
    QVERIFY(d.DodajBMP(*d.IBDataSet_B, *d.QueryZB));
    datatest::Pictures w;
    d.JestBitmapa(w, "BITMAPY WHERE NR_ZADANIA = ", d.QueryZB->value("ID"));
    QCOMPARE(w.caption, QStringLiteral("Dołączone ilustracje: 1"));
    const QByteArray stored = d.IBDataSet_B->value("BITMAPA").toByteArray();
    QVERIFY(stored.startsWith(storedAs));
    QCOMPARE(w.image.size(), QSize(64, 48));
    const QImage source = QImage::fromData(bytes);
    // Alpha is masked off: a fully transparent source pixel must show as white, any other pixel
    // keeps its colour exactly.
    if (storedAs == "BM") {  // lossless: every pixel as in the file, transparency on white
        const QRgb corner = source.pixel(0, 0), inside = source.pixel(10, 10);
        QCOMPARE(w.image.pixel(0, 0) & 0xFFFFFF, corner & 0xFFFFFF);
        QCOMPARE(w.image.pixel(10, 10) & 0xFFFFFF, qAlpha(inside) == 0 ? 0xFFFFFFu : inside & 0xFFFFFF);
    }
}

void TestData::picturesStoredUnchanged()
{
    TFrData &d = fresh();
    seed(d);
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bmp, jpg;
    {
        QBuffer b(&bmp); b.open(QIODevice::WriteOnly); QVERIFY(img.save(&b, "BMP"));
        QBuffer j(&jpg); j.open(QIODevice::WriteOnly); QVERIFY(img.save(&j, "JPEG"));
    }
    // A bitmap is recognised from its bytes, and a JPEG is not taken for one; both decode to their
    // real size.
    QVERIFY(isBitmapPicture(bmp));
    QVERIFY(!isBitmapPicture(jpg));
    QCOMPARE(pictureFromBytes(bmp).size(), QSize(40, 30));
    QCOMPARE(pictureFromBytes(jpg).size(), QSize(40, 30));
    QVERIFY(pictureFromBytes("Bnot a bitmap").isNull());  // first byte B: read as a bitmap only
    // BMP first, then JPEG; each add must set the change-since-backup flag, which is cleared
    // before each add.
    for (const auto &[name, bytes] : {std::pair{QStringLiteral("p.bmp"), bmp}, std::pair{QStringLiteral("p.jpg"), jpg}}) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ScriptedPrompter p;
        p.answerFile(f.fileName());
        appState().ChangedSinceBackup = false;
        QVERIFY(d.DodajBMP(*d.IBDataSet_B, *d.QueryZB));
        QVERIFY(appState().ChangedSinceBackup);
    }
    datatest::Pictures w;
    d.JestBitmapa(w, "BITMAPY WHERE NR_ZADANIA = ", d.QueryZB->value("ID"));
    // After JestBitmapa the picture dataset selects only this task's pictures in ID order, so the
    // BMP added first is current.
    QCOMPARE(d.IBDataSet_B->selectSQL(), QStringList{"SELECT * FROM BITMAPY WHERE NR_ZADANIA = " + d.QueryZB->value("ID").toString() + " ORDER BY ID ASC"});
    QCOMPARE(w.caption, QStringLiteral("Dołączone ilustracje: 2"));
    QVERIFY(w.scroll);
    // Two pictures give a scroll bar whose maximum is the last index, 1.
    QCOMPARE(w.scrollMax, 1);
    QVERIFY(w.hasImage);
    QVERIFY(w.buttons);
    QCOMPARE(w.image.size(), QSize(40, 30));
    QCOMPARE(d.IBDataSet_B->value("BITMAPA").toByteArray(), bmp);
    // Saved back byte for byte, with the filter of its kind.
    ScriptedPrompter p;
    p.answerFile(m_dir.filePath("out.bmp"));
    QVERIFY(d.ZapiszBMP(*d.IBDataSet_B));
    // The save dialog's default suffix follows the kind of the stored bytes, and the file is
    // written back unchanged.
    QCOMPARE(p.dialogs.at(0).defaultSuffix, "BMP");
    QFile o(m_dir.filePath("out.bmp"));
    QVERIFY(o.open(QIODevice::ReadOnly));
    QCOMPARE(o.readAll(), bmp);
    // Moves to the JPEG added second.
    QVERIFY(d.IBDataSet_B->next());
    p.answerFile(m_dir.filePath("out.jpg"));
    QVERIFY(d.ZapiszBMP(*d.IBDataSet_B));
    QCOMPARE(p.dialogs.at(1).defaultSuffix, "JPG");
    QCOMPARE(p.dialogs.at(1).filter, filters::PictureExportJpeg);
    QFile oj(m_dir.filePath("out.jpg"));
    QVERIFY(oj.open(QIODevice::ReadOnly));
    QCOMPARE(oj.readAll(), jpg);
    // One picture: no scroll bar.
    QVERIFY(d.IBDataSet_B->remove());
    d.JestBitmapa(w, "BITMAPY WHERE NR_ZADANIA = ", d.QueryZB->value("ID"));
    QCOMPARE(w.caption, QStringLiteral("Dołączone ilustracje: 1"));
    QVERIFY(!w.scroll);
}

struct Grids : SelectionGrids {
    Dataset *ds = nullptr;
    QList<int> ticked;
    bool all = false;
    Dataset *gridDataset(const QString &) override { return ds; }
    // Records the current ID at the moment of the call, so the list shows which rows the module
    // moved to and in what order.
    void tickCurrentRow(const QString &) override { ticked << ds->value("ID").toInt(); }
    void tickAllRows(const QString &) override { all = true; }
};

void TestData::zaznaczWybraneRekordy()
{
    TFrData &d = fresh();
    ScriptedPrompter p;
    QVERIFY(d.OtworzBazy());
    // With no selection window registered the call does nothing.
    d.ZaznaczWybraneRekordy("DBGridA", {1});  // no selection window: nothing happens
    for (int i = 1; i <= 5; ++i)
        d.database().execute(QStringLiteral("insert into AUTORZY (ID, NAZWISKO) values (%1, 'A%1')").arg(i));
    d.IBDataSet_A->reopen();
    Grids g;
    g.ds = d.IBDataSet_A;
    d.setSelectionGrids(&g);
    // ID 99 does not exist and is skipped without a message; the others are ticked in the order
    // given, 4 and then 2.
    d.ZaznaczWybraneRekordy("DBGridA", {4, 2, 99});
    QCOMPARE(g.ticked, QList<int>({4, 2}));
    // After ticking, the cursor is on the first row.
    QCOMPARE(d.IBDataSet_A->currentRow(), 0);
    // An empty list ticks every row instead of none.
    d.ZaznaczWybraneRekordy("DBGridA", {});
    QVERIFY(g.all);
    d.setSelectionGrids(nullptr);
}

QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
