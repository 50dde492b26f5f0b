// The two windows that reach the exchange, offscreen: the test builder's "Eksportuj test w formacie
// "Moodle XML"" and "… "GIFT"" from the menu of "Zapisz wybór", and the task editor's "Wczytaj
// zadania z pliku tekstowego" with the kind of file chosen in its dialog: the tasks stored at once,
// a missing type created only after the question, a bad file refused whole.
#include "../testbuild/CurrentTestFixture.h"
#include "exchange/BankExchange.h"
#include "exchange/Exchange.h"
#include "tasks/FBaza.h"
#include "testbuild/FBTest.h"
#include <QAction>
#include <QApplication>

using namespace pyt;
using namespace pyt::testbuild;

class TstExchangeWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    cttest::Bank m_bank;
    TestBuilderHost m_builder;

    int taskCount() { return m_bank.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZADANIA")).toInt(); }
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    }
    QString exportFromBuilder(QAction *TFrmBTest::*item, const QString &name, ScriptedPrompter &p)
    {
        TFrmBTest *w = TFrmBTest::open(m_bank.d(), nullptr, &m_builder);
        for (int id : {3, 1, 2})
            w->test().DodajZadanie({id, QVariant(), cttest::rtfOf(QStringLiteral("Pytanie"))});
        const QString file = m_dir.filePath(name);
        p.answerFile(file);
        p.answer(No);  // "Posortować?"
        (w->*item)->trigger();
        QPointer<TFrmBTest> alive = w;
        w->test().setTestZapisany(true);
        w->close();
        QTest::qWaitFor([&] { return !alive; });
        return file;
    }
    TFrmBaza *openEditor()
    {
        auto &q = *m_bank.d().QueryZB;
        q.setSelectSQL({"select X.*  FROM ZADANIA X", "WHERE X.ID >-1", " order by X.ID asc"});
        q.open();
        q.fetchAll();
        TFrmBaza *w = TFrmBaza::open(m_bank.d());
        QApplication::processEvents();
        return w;
    }
    void importThroughEditor(const QString &file, const QString &kind)
    {
        TFrmBaza *e = openEditor();
        ScriptedPrompter *p = dynamic_cast<ScriptedPrompter *>(&Prompter::current());
        p->answerFile(file, kind);
        e->ToolCzytaj->trigger();
        QCOMPARE(p->dialogs.last().filter, QStringLiteral("Text(*.TXT);;Lista(*.CSV);;Moodle XML(*.XML);;GIFT(*.TXT *.GIFT);;Aiken(*.TXT);;Wszystkie(*.*)"));
        QPointer<TFrmBaza> alive = e;
        e->close();
        QTRY_VERIFY(!alive);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testsupport::isolateHome(m_dir);
        QVERIFY(m_bank.make(m_dir.filePath(QStringLiteral("okna.fdb")), 30));
    }

    // Out of the test builder in both formats, back in through the editor: three new tasks each
    // time with the texts and keys of the three exported.
    void builderOutEditorIn_data()
    {
        QTest::addColumn<bool>("xml");
        QTest::newRow("Moodle XML") << true;
        QTest::newRow("GIFT") << false;
    }
    void builderOutEditorIn()
    {
        QFETCH(bool, xml);
        ScriptedPrompter p;
        const QString file = exportFromBuilder(xml ? &TFrmBTest::EksportMoodle : &TFrmBTest::EksportGift, xml ? "t.xml" : "t.txt", p);
        QCOMPARE(p.dialogs.last().filter, xml ? QStringLiteral("Moodle XML(*.XML)") : QStringLiteral("GIFT(*.TXT *.GIFT)"));
        QCOMPARE(p.dialogs.last().fileName, xml ? QStringLiteral("Test w formacie Moodle XML") : QStringLiteral("Test w formacie GIFT"));
        QCOMPARE(p.texts().last(), QStringLiteral("Plik zapisany"));
        const int before = taskCount();
        importThroughEditor(file, xml ? QStringLiteral("Moodle XML(*.XML)") : QStringLiteral("GIFT(*.TXT *.GIFT)"));
        QCOMPARE(p.texts().last(), QStringLiteral("Wczytano 3 zadania."));
        QCOMPARE(taskCount(), before + 3);
        const QList<exchange::Item> was = exchange::loadItems(m_bank.db().transaction(), {3, 1, 2});
        const QList<exchange::Item> now = exchange::loadItems(m_bank.db().transaction(), {before + 1, before + 2, before + 3});
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(now[i].question.plainText(), was[i].question.plainText());
            QCOMPARE(now[i].key, was[i].key);
            QCOMPARE(now[i].typeName, was[i].typeName);
            QCOMPARE(now[i].section, was[i].section);
        }
    }

    // An Aiken file whose questions need a type the bank lacks: asked first; No stores nothing,
    // Yes stores every question. A bad file is refused with its line.
    void aikenThroughEditor()
    {
        ScriptedPrompter p;
        const QString file = write(QStringLiteral("a.txt"), "Ile?\nA. 1\nB. 2\nC. 3\nANSWER: B\n\nCzy?\nA) tak\nB) nie\nC) nie wiem\nANSWER: C\n");
        const int before = taskCount();
        p.answer(No);
        importThroughEditor(file, QStringLiteral("Aiken(*.TXT)"));
        QCOMPARE(p.texts().last(), QString::fromUtf8("Plik wymaga utworzenia w bazie:\nTyp: Jednokrotny wybór (3 war.)\n\nUtworzyć je i wczytać zadania?"));
        QCOMPARE(taskCount(), before);
        p.answer(Yes);
        importThroughEditor(file, QStringLiteral("Aiken(*.TXT)"));
        QCOMPARE(p.texts().last(), QStringLiteral("Wczytano 2 zadania."));
        QCOMPARE(taskCount(), before + 2);
        const QString bad = write(QStringLiteral("b.txt"), "Ile?\nA. 1\nB. 2\nANSWER: B\n\nCzy?\nA) tak\nB) nie\n");
        importThroughEditor(bad, QStringLiteral("Aiken(*.TXT)"));
        QCOMPARE(p.texts().last(), QString::fromUtf8("Wiersz 8, pytanie „Czy?”: oczekiwano wiersza „ANSWER:”.\nNie wczytano żadnego zadania."));
        QCOMPARE(p.shown.last().icon, Icon::Error);
        QCOMPARE(taskCount(), before + 2);
    }
};

QTEST_MAIN(TstExchangeWindows)
#include "tst_exchange_windows.moc"
