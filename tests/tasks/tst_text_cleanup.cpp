// The clean-up of task texts: blanks and empty lines at both ends, runs of spaces.
#include "tasks/TextCleanup.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <QtTest>

using namespace pyt::tasks;

// Runs the data-driven cleanText rows, then a rich-text check that formatting survives cleaning.
class TstTextCleanup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Text as the edit control holds it: '\r' between paragraphs.
    void cleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("blank lines and spaces around") << "\r \r  Ala ma kota \r\r" << "Ala ma kota";
        QTest::newRow("run of four spaces") << "Ala    ma  kota" << "Ala ma kota";
        QTest::newRow("tabs at both ends") << "\t\vx\t" << "x";
        // Only blank lines at the ends go; an empty line between paragraphs stays.
        QTest::newRow("inner empty line kept") << "a\r\rb" << "a\r\rb";
        QTest::newRow("only blanks") << " \r \r " << "";
        // U+00A0 is not trimmed, so the expected text equals the input.
        QTest::newRow("no-break space is text") << QString(QChar(0xA0)) + "x" << QString(QChar(0xA0)) + "x";
        QTest::newRow("unchanged") << "Gęś" << "Gęś";
    }
    void cleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        rtf::Document doc;
        // Inserting at 0 into an empty document makes the row's text the whole document.
        doc.insertText(0, text, rtf::defaultTaskFormat());
        const QString before = doc.text();
        // The result must be true exactly when cleaning changed the text, e.g. "Gęś" gives false.
        QCOMPARE(pyt::tasks::cleanText(doc), before != cleaned);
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
        QVERIFY(pyt::tasks::cleanRichText(bytes));
        const rtf::Document back = rtf::read(bytes);
        // The two leading spaces go and "   " collapses to one, so "Wzór" starts at index 0 and
        // "x" sits at index 5.
        QCOMPARE(back.plainText(), QStringLiteral("Wzór x²"));
        QVERIFY(back.formatAt(0).bold);
        QVERIFY(!back.formatAt(5).bold);
        // A second clean of already-clean bytes must report no change and leave every byte as it
        // was.
        const QByteArray again = bytes;
        QVERIFY(!pyt::tasks::cleanRichText(bytes));
        QCOMPARE(bytes, again);
    }
};

QTEST_GUILESS_MAIN(TstTextCleanup)
#include "tst_text_cleanup.moc"
