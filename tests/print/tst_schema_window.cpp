// The print schema window and the page-setup window offscreen, on a bank with the shipped schemas:
// new schemas as copies, deleting, font changes reaching the bank, loading that changes nothing,
// refused duplicates, the introduction file, the noted schema and the carried columns.
#include "../data/DataTestHelpers.h"
#include "bank/FData.h"
#include "bank/RawFile.h"
#include "fb/Firebird.h"
#include "print/FSchemat.h"
#include "print/FUstawStr.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::print;

class TstSchemaWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{datatest::tempTemplate()};
    // Counts the banks made, so that each fresh() gets its own file name, s1.FDB, s2.FDB and so
    // on.
    int m_banks = 0;
    BankSession m_session;
    std::unique_ptr<TFrData> m_data;

    // Builds a new bank for each test. The old data module is released before the session is
    // replaced, and the new one is made on the new session. The shipped SCHEMAT rows are loaded
    // and the generator is moved to 100 before the extra statements run and are committed. QVERIFY
    // can only return from a void function, hence the lambdas.
    TFrData &fresh(const QStringList &statements = {})
    {
        m_data.reset();
        m_session = BankSession();
        m_data = std::make_unique<TFrData>(m_session);
        [&] { QVERIFY(datatest::createBank(*m_data, m_dir.filePath(QStringLiteral("s%1.FDB").arg(++m_banks)))); }();
        rawfile::LoadRawFile(m_data->database(), QStringLiteral("SCHEMAT"), testsupport::binDir() + QStringLiteral("/SCHEMAT.RAW"));
        m_data->executeWrite({QStringLiteral("SET GENERATOR IDAUTOS TO 100")});
        for (const QString &st : statements)
            m_data->executeWrite({st});
        m_data->database().commitRetaining();
        m_session.BankPrivileges = QStringLiteral("DISU");
        m_data->InneTabeleSQLupdate();
        m_data->ZadaniaSQLupdate();
        [&] { QVERIFY(m_data->OtworzBazy()); }();
        return *m_data;
    }

    // What another reader of the bank sees.
    QVariantMap stored(const QString &name)
    {
        // Reads in a transaction of its own, so it sees only what the window has already written
        // to the bank. It returns an empty map when no row has the name.
        fb::Transaction tr(m_data->database().attachment());
        fb::Statement st(tr, QStringLiteral("select * from SCHEMAT where NAZWA = :N"));
        st.set(QStringLiteral("N"), name);
        st.execute();
        QVariantMap row;
        if (st.next())
            for (const QString &c : schemaColumns())
                row[c] = st.value(st.columnIndex(c));
        return row;
    }
    int count()
    {
        fb::Transaction tr(m_data->database().attachment());
        fb::Statement st(tr, QStringLiteral("select count(*) from SCHEMAT"));
        st.execute();
        st.next();
        return st.value(0).toInt();
    }
    // The tests send this event to make the window store pending edits, as if the user had left
    // it.
    static void deactivate(QWidget &w)
    {
        QEvent e(QEvent::ActivationChange);
        QApplication::sendEvent(&w, &e);
    }
    // A row but its key and name; the data module stores an empty text as null, so both read alike.
    static QVariantMap withoutKey(QVariantMap m)
    {
        m.remove(QStringLiteral("ID"));
        m.remove(QStringLiteral("NAZWA"));
        for (QVariant &v : m)
            if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                v = QVariant();
        return m;
    }

private Q_SLOTS:
    void initTestCase() { datatest::isolate(m_dir); }

    // The preview is filled with sample tasks as soon as the window shows.
    void captions()
    {
        fresh();
        TFrmSchemat w(*m_data, Prompter::current());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Schemat wydruku"));
        QCOMPARE(w.pageSetup()->windowTitle(), QStringLiteral("Ustawienia strony"));
        QCOMPARE(w.ButFN->text(), QStringLiteral("Czcionka numerów i 1 wiersza pytań"));
        QCOMPARE(w.ComboDystPP->itemText(4), QStringLiteral("2 wiersze"));
        QCOMPARE(w.PanelWstep->text(), QStringLiteral("Nie wybrano pliku wstępu"));
        QCOMPARE(w.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa schematu"));
        // The sample tasks in the preview, no task-start marker.
        const QString t = w.RichEdit1->toPlainText();
        QVERIFY2(t.startsWith(QStringLiteral("78. Co to jest fotosynteza?")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("E.  Naświetlanie promieniami gamma")));
        QVERIFY(t.contains(QStringLiteral("79. Treść kolejnego zadania testowego tworzonego testu")));
    }

    // A new schema copies the current row except its key and name. It is stored at once, leaves
    // the editor unchanged and asks nothing. A second copy gets the suffix "2". The first row is
    // given a TEKSTWER and a USTAW2 so the copy has values to carry.
    void newSchemasAreCopies()
    {
        fresh({QStringLiteral("update SCHEMAT set TEKSTWER = 'Grupa ', USTAW2 = 5 where ID = 1")});
        ScriptedPrompter p;
        TFrmSchemat w(*m_data, p);
        w.show();
        const int before = count();
        Dataset &s = w.editor().schemas();
        QVERIFY(s.locate(QStringLiteral("ID"), 1));
        const QVariantMap first = stored(s.text(QStringLiteral("NAZWA")));
        QTest::mouseClick(w.ButNowy, Qt::LeftButton);
        QCOMPARE(s.text(QStringLiteral("NAZWA")), QStringLiteral("Nowy schemat"));
        const QVariantMap copy = withoutKey(stored(QStringLiteral("Nowy schemat")));
        QCOMPARE(copy, withoutKey(first));
        QCOMPARE(stored(QStringLiteral("Nowy schemat"))[QStringLiteral("TEKSTWER")].toString(), QStringLiteral("Grupa "));
        QTest::mouseClick(w.ButNowy, Qt::LeftButton);
        QCOMPARE(s.text(QStringLiteral("NAZWA")), QStringLiteral("Nowy schemat2"));
        QCOMPARE(withoutKey(stored(QStringLiteral("Nowy schemat2"))), withoutKey(first));
        QCOMPARE(count(), before + 2);
        QVERIFY(!w.editor().Zmieniony());
        QVERIFY(p.shown.isEmpty());
        // The name is edited in place in the grid and stored when the window is left.
        QAbstractItemModel *m = w.DBGrid1->model();
        QVERIFY(m->setData(m->index(s.currentRow(), 0), QStringLiteral("Sprawdzian")));
        // The rename reaches the bank only on deactivation, and the old name is gone.
        deactivate(w);
        QCOMPARE(withoutKey(stored(QStringLiteral("Sprawdzian"))), withoutKey(first));
        QVERIFY(stored(QStringLiteral("Nowy schemat2")).isEmpty());
    }

    // Answering No keeps the schema. Each Yes removes one row. Once none are left the button asks
    // nothing, so the prompter shows one question per click with rows plus the first refused one.
    void deleteAsks()
    {
        fresh();
        ScriptedPrompter p;
        TFrmSchemat w(*m_data, p);
        w.show();
        const int before = count();
        p.answer(No);
        QTest::mouseClick(w.ButUsun, Qt::LeftButton);
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Czy na pewno chcesz usunąć wybrany schemat wydruku?")});
        QCOMPARE(p.shown.last().icon, Icon::Warning);
        QCOMPARE(count(), before);
        for (int i = before; i > 0; --i) {
            p.answer(Yes);
            QTest::mouseClick(w.ButUsun, Qt::LeftButton);
            QCOMPARE(count(), i - 1);
        }
        QVERIFY(w.editor().schemas().isEmpty());
        QTest::mouseClick(w.ButUsun, Qt::LeftButton);  // nothing left: no question
        QCOMPARE(p.shown.size(), before + 1);
    }

    // The font dialog is preset with the slot's current font. The choice marks the editor as
    // changed and redraws the preview, but the bank keeps the old font until deactivation. Bold
    // plus underline is stored as FNST 5.
    void fontChangeReachesTheBank()
    {
        fresh();
        ScriptedPrompter p;
        TFrmSchemat w(*m_data, p);
        w.show();
        const QString name = w.editor().schemas().text(QStringLiteral("NAZWA"));
        p.answerFont(FontChoice{QStringLiteral("Liberation Serif"), 14, true, false, true, 0x0000FF});
        QTest::mouseClick(w.ButFN, Qt::LeftButton);
        QCOMPARE(p.fontDialogs.size(), 1);
        QVERIFY(!p.fontDialogs[0].family.isEmpty());  // preset with the slot
        QVERIFY(w.editor().Zmieniony());
        // The preview follows: the first line of the sample is in the chosen font.
        QTextCursor c(w.RichEdit1->document());
        c.setPosition(w.RichEdit1->toPlainText().indexOf(QStringLiteral("Co to")) + 1);
        QCOMPARE(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
        QCOMPARE(stored(name)[QStringLiteral("FNN")].toString(), QStringLiteral("Arial"));
        deactivate(w);
        QVERIFY(!w.editor().Zmieniony());
        const QVariantMap row = stored(name);
        QCOMPARE(row[QStringLiteral("FNN")].toString(), QStringLiteral("Liberation Serif"));
        QCOMPARE(row[QStringLiteral("FNSI")].toInt(), 14);
        QCOMPARE(row[QStringLiteral("FNST")].toInt(), 5);
        QCOMPARE(row[QStringLiteral("FNCO")].toLongLong(), qint64(0xFF0000));  // blue as 0x00BBGGRR
        // A cancelled dialog changes nothing.
        QTest::mouseClick(w.ButFT, Qt::LeftButton);
        QVERIFY(!w.editor().Zmieniony());
    }

    // Moving through the rows must never mark the editor as changed. The spacing combo and the
    // margin spin must follow each loaded row.
    void loadingNeverChanges()
    {
        fresh();
        TFrmSchemat w(*m_data, Prompter::current());
        w.show();
        Dataset &s = w.editor().schemas();
        s.fetchAll();
        QVERIFY(s.recordCount() >= 3);
        for (int i = 0; i < s.recordCount(); ++i) {
            QVERIFY(s.moveTo(i));
            QVERIFY(!w.editor().Zmieniony());
            QCOMPARE(w.ComboDystPP->currentIndex(), w.editor().settings().DYSTPP);
            QCOMPARE(w.pageSetup()->SpinLewy->value(), w.editor().settings().LMARG);
        }
        // A change moves with the row: it is stored before the next one is loaded.
        QVERIFY(s.moveTo(0));
        const QString name = s.text(QStringLiteral("NAZWA"));
        // Switching between 7 and 8 makes sure the value really changes whatever it was before.
        w.SpinIndI->setValue(w.SpinIndI->value() == 7 ? 8 : 7);
        QVERIFY(w.editor().Zmieniony());
        const int indi = w.SpinIndI->value();
        // Moving to the next row stores the pending change first, so the editor is clean and the
        // bank holds the new INDI.
        QVERIFY(s.moveTo(1));
        QVERIFY(!w.editor().Zmieniony());
        QCOMPARE(stored(name)[QStringLiteral("INDI")].toInt(), indi);
    }

    // Posting a name that another row already has throws UserError with the message below. The
    // dataset stays in edit, and cancelling keeps the row under its old name.
    void duplicateNameRefused()
    {
        fresh();
        TFrmSchemat w(*m_data, Prompter::current());
        w.show();
        Dataset &s = w.editor().schemas();
        QVERIFY(s.moveTo(1));
        const QString other = s.text(QStringLiteral("NAZWA"));
        QVERIFY(s.moveTo(0));
        const QString mine = s.text(QStringLiteral("NAZWA"));
        s.edit();
        s.setValue(QStringLiteral("NAZWA"), other);
        try {
            s.post();
            QFAIL("a duplicate name was stored");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("Wprowadzona nazwa już była wcześniej użyta. Musisz użyć innej nazwy lub usunąć ten wpis."));
        }
        QVERIFY(s.editing());
        s.cancel();
        QVERIFY(!stored(mine).isEmpty());
    }

    void introFile()
    {
        fresh();
        ScriptedPrompter p;
        TFrmSchemat w(*m_data, p);
        w.show();
        const QString name = w.editor().schemas().text(QStringLiteral("NAZWA"));
        // The queued file answer is what the file dialog returns here.
        p.answerFile(QStringLiteral("/tmp/wstep.RTF"));
        QTest::mouseClick(w.ButZPliku, Qt::LeftButton);
        QCOMPARE(w.PanelWstep->text(), QStringLiteral("/tmp/wstep.RTF"));
        // Qt's dialog matches the pattern in any case (the filters' own test shows it with .RTF names).
        QCOMPARE(p.dialogs[0].filter, QStringLiteral("Dokument sformatowany (*.rtf);;Wszystkie (*)"));
        w.editor().store();
        QCOMPARE(stored(name)[QStringLiteral("PLIKWSTEP")].toString(), QStringLiteral("/tmp/wstep.RTF"));
        // An empty answer clears the introduction file and marks the editor as changed. Closing
        // the window stores the empty path.
        p.answerFile(QString());  // cancelled
        QTest::mouseClick(w.ButZPliku, Qt::LeftButton);
        QCOMPARE(w.PanelWstep->text(), QStringLiteral("Nie wybrano pliku wstępu"));
        QVERIFY(w.editor().Zmieniony());
        w.close();
        QCOMPARE(stored(name)[QStringLiteral("PLIKWSTEP")].toString(), QString());
    }

    // After the bank is closed and reopened, the dataset is open again on the same third row, and
    // the editor's settings name it without counting as a change.
    void notedSchemaAfterReopening()
    {
        fresh();
        TFrmSchemat w(*m_data, Prompter::current());
        w.show();
        Dataset &s = w.editor().schemas();
        QVERIFY(s.moveTo(2));
        const QString name = s.text(QStringLiteral("NAZWA"));
        m_data->ZamknijBazy();
        QVERIFY(m_data->OtworzBazy());
        QVERIFY(s.isOpen());
        QCOMPARE(s.text(QStringLiteral("NAZWA")), name);
        QCOMPARE(w.editor().settings().NAZWA, name);
        QVERIFY(!w.editor().Zmieniony());
    }

    void carriedColumnsSurviveAStore()
    {
        // ORIENT 160 is 128 | 32, that is the dots bit plus an uninterpreted bit. The other
        // columns are ones the window does not edit.
        fresh({QStringLiteral("update SCHEMAT set USTAW2 = 77, USTAW3 = null, PLIKNSTR = '/a/n.rtf', PLIKNKOL = 'k', "
                              "ORIENT = 160, AUTOWORD = 1 where ID = 1")});
        TFrmSchemat w(*m_data, Prompter::current());
        w.show();
        Dataset &s = w.editor().schemas();
        QVERIFY(s.locate(QStringLiteral("ID"), 1));
        const QString name = s.text(QStringLiteral("NAZWA"));
        QVERIFY(w.CheckKropki->isChecked());
        w.ComboDystWW->setCurrentIndex(3);
        w.CheckKropki->setChecked(false);
        deactivate(w);
        const QVariantMap row = stored(name);
        QCOMPARE(row[QStringLiteral("DYSTWW")].toInt(), 3);
        QCOMPARE(row[QStringLiteral("USTAW2")].toInt(), 77);
        QVERIFY(row[QStringLiteral("USTAW3")].isNull());
        QCOMPARE(row[QStringLiteral("PLIKNSTR")].toString(), QStringLiteral("/a/n.rtf"));
        QCOMPARE(row[QStringLiteral("PLIKNKOL")].toString(), QStringLiteral("k"));
        // Unchecking dots clears 32 and leaves 128.
        QCOMPARE(row[QStringLiteral("ORIENT")].toInt(), 128);  // the dot bit off, the unknown bit kept
    }

    void pageSetup()
    {
        // AUTOWORD 0 should leave the margin and orientation controls disabled. The margins are
        // set so that the rotation can be traced.
        fresh({QStringLiteral("update SCHEMAT set AUTOWORD = 0, LMARG = 10, RMARG = 20, TMARG = 30, BMARG = 40, ORIENT = 0")});
        TFrmSchemat w(*m_data, Prompter::current());
        w.show();
        QVERIFY(w.editor().schemas().locate(QStringLiteral("ID"), 1));
        TFrmUstStr &u = *w.pageSetup();
        QTest::mouseClick(w.ButUstawienia, Qt::LeftButton);
        QVERIFY(u.isVisible());
        QVERIFY(!u.SpinLewy->isEnabled());
        QVERIFY(!u.ComboOrientacja->isEnabled());
        QVERIFY(u.ButZamknij->isEnabled());
        // Checking the automatic option enables the margin, multiplier and empty-column controls.
        w.CheckWordAutomat->setChecked(true);
        QVERIFY(u.SpinLewy->isEnabled() && u.SpinMnoznik->isEnabled() && u.CheckPustaIKol->isEnabled());
        u.ComboOrientacja->setCurrentIndex(1);
        QCOMPARE(QList<int>({u.SpinLewy->value(), u.SpinPrawy->value(), u.SpinGorny->value(), u.SpinDolny->value()}),
                 QList<int>({30, 40, 20, 10}));
        u.ComboOrientacja->setCurrentIndex(0);
        QCOMPARE(QList<int>({u.SpinLewy->value(), u.SpinPrawy->value(), u.SpinGorny->value(), u.SpinDolny->value()}),
                 QList<int>({10, 20, 30, 40}));
        u.SpinMnoznik->setValue(150);
        QVERIFY(w.editor().Zmieniony());
        QTest::mouseClick(u.ButZamknij, Qt::LeftButton);
        QVERIFY(!u.isVisible());
        w.close();
        QVERIFY(!w.isVisible());
        // Closing both windows stores the row, including the multiplier and the automatic option
        // set above.
        const QVariantMap row = stored(w.editor().settings().NAZWA);
        QCOMPARE(row[QStringLiteral("AUTORFONT")].toInt(), 150);
        QCOMPARE(row[QStringLiteral("AUTOWORD")].toInt(), 1);
    }

    void positionsKept()
    {
        // A host that starts with fixed positions and records what the windows report.
        struct Place : SchemaWindowHost {
            QPoint schema{291, 133}, page{40, 50};
            std::optional<QPoint> schemaPosition() const override { return schema; }
            void storeSchemaPosition(const QPoint &p) override { schema = p; }
            std::optional<QPoint> pageSetupPosition() const override { return page; }
            void storePageSetupPosition(const QPoint &p) override { page = p; }
        } place;
        fresh();
        TFrmSchemat w(*m_data, Prompter::current(), nullptr, &place);
        // Saved positions are applied when the window is built, before it is shown.
        QCOMPARE(w.pos(), QPoint(291, 133));
        QCOMPARE(w.pageSetup()->pos(), QPoint(40, 50));
        w.show();
        w.move(300, 200);
        w.pageSetup()->show();
        w.pageSetup()->move(60, 70);
        // Each window hands its position to the host when it closes.
        w.pageSetup()->close();
        QCOMPARE(place.page, QPoint(60, 70));
        w.close();
        QCOMPARE(place.schema, QPoint(300, 200));
    }

    void screenshot()
    {
        // Runs only when the directory variable is set; otherwise the test is skipped.
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("PYTALNIK_SCREENSHOT_DIR is not set");
        fresh({QStringLiteral("update SCHEMAT set AUTOWORD = 1, PLIKWSTEP = '/home/nauczyciel/Testy/wstęp.rtf' where ID = 1")});
        TFrmSchemat w(*m_data, Prompter::current());
        w.resize(1180, 560);
        w.show();
        QVERIFY(w.editor().schemas().locate(QStringLiteral("ID"), 1));
        w.redrawPreview();
        QVERIFY(w.grab().save(shots + QStringLiteral("/print-schema.png")));
        w.pageSetup()->show();
        w.pageSetup()->adjustSize();
        QVERIFY(w.pageSetup()->grab().save(shots + QStringLiteral("/page-setup.png")));
    }
};

QTEST_MAIN(TstSchemaWindow)
#include "tst_schema_window.moc"
