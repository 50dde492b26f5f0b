// Rules of the main window without the window: the separator of a data-file line, the bank files
// it accepts, and the clean-up of task texts.
#include "app/MainRules.h"
#include "app/TextCleanup.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <QtTest>

using namespace pyt;

class TstMainRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void separator_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QChar>("separator");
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

    // Text as the edit control holds it: '\r' between paragraphs.
    void cleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("blank lines and spaces around") << "\r \r  Ala ma kota \r\r" << "Ala ma kota";
        QTest::newRow("run of four spaces") << "Ala    ma  kota" << "Ala ma kota";
        QTest::newRow("tabs at both ends") << "\t\vx\t" << "x";
        QTest::newRow("inner empty line kept") << "a\r\rb" << "a\r\rb";
        QTest::newRow("only blanks") << " \r \r " << "";
        QTest::newRow("no-break space is text") << QString(QChar(0xA0)) + "x" << QString(QChar(0xA0)) + "x";
        QTest::newRow("unchanged") << "Gęś" << "Gęś";
    }
    void cleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        rtf::Document doc;
        doc.insertText(0, text, rtf::defaultTaskFormat());
        const QString before = doc.text();
        QCOMPARE(pyt::cleanText(doc), before != cleaned);
        QCOMPARE(doc.text(), cleaned);
    }

    // Stored rich text keeps its formatting; an unchanged text keeps its very bytes.
    void cleanRichText()
    {
        rtf::Document doc;
        rtf::CharFormat bold = rtf::defaultTaskFormat();
        bold.bold = true;
        doc.appendText(QStringLiteral("  "), rtf::defaultTaskFormat());
        doc.appendText(QStringLiteral("Wzór   "), bold);
        doc.appendText(QStringLiteral("x²  \r"), rtf::defaultTaskFormat());
        QByteArray bytes = rtf::write(doc);
        QVERIFY(pyt::cleanRichText(bytes));
        const rtf::Document back = rtf::read(bytes);
        QCOMPARE(back.plainText(), QStringLiteral("Wzór x²"));
        QVERIFY(back.formatAt(0).bold);
        QVERIFY(!back.formatAt(5).bold);
        const QByteArray again = bytes;
        QVERIFY(!pyt::cleanRichText(bytes));
        QCOMPARE(bytes, again);
    }
};

QTEST_GUILESS_MAIN(TstMainRules)
#include "tst_main_rules.moc"
