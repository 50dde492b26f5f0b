// Rules of the main window without the window: the separator of a data-file line and the bank
// files it accepts.
#include "app/MainRules.h"
#include <QtTest>

using namespace pyt;

class TstMainRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void separator_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QChar>("separator");
        // The rows show the search order tab, semicolon, comma, dot; a candidate counts only with
        // text after it, and '\n' comes back when none does, so "a,b;" gives the comma.
        QTest::newRow("tab first") << "1;2\t3" << QChar('\t');
        QTest::newRow("semicolon before comma") << "a,b;c" << QChar(';');
        QTest::newRow("comma") << "12,5,7" << QChar(',');
        QTest::newRow("dot") << "1.2" << QChar('.');
        QTest::newRow("nothing after the tab") << "abc\t" << QChar('\n');
        QTest::newRow("nothing after ; but a comma later") << "a,b;" << QChar(',');
        QTest::newRow("only the first occurrence counts") << ";x;" << QChar(';');
        QTest::newRow("none") << "Kowalski" << QChar('\n');
        QTest::newRow("dot at the end") << "koniec." << QChar('\n');
    }
    void separator()
    {
        QFETCH(QString, line);
        QTEST(szukajseparatora(line), "separator");
    }

    void bankFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // Only the file name's exact upper-case ".FDB" ending is accepted; a folder named that way
        // with another file inside is refused.
        QTest::newRow("upper case") << "/home/u/x.FDB" << true;
        QTest::newRow("lower case") << "/home/u/x.fdb" << false;
        QTest::newRow("mixed") << "x.Fdb" << false;
        QTest::newRow("folder with a dot") << "/a.FDB/x" << false;
        QTest::newRow("backup") << "x.FBK" << false;
    }
    void bankFileName()
    {
        QFETCH(QString, name);
        QTEST(isBankFileName(name), "accepted");
    }
};

// No GUI objects are needed, so a core application suffices.
QTEST_GUILESS_MAIN(TstMainRules)
#include "tst_main_rules.moc"
