// The bridge to QTextDocument: QTextEdit must be able to edit task texts without losing anything.
#include "Helpers.h"
#include "rtf/Reader.h"
#include "rtf/TextDocumentBridge.h"
#include "rtf/Writer.h"
#include <QTextCursor>
#include <QtTest>

using namespace rtf;

// Each slot builds a QTextDocument with toTextDocument or prepareTaskDocument, edits it with Qt's
// cursor API where needed, and reads it back with fromTextDocument.
class TestBridge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void editingKeepsWhatQtHasNoFieldFor();
    void newTextGetsTheTaskFont();
    void symbolFontChosenInTheEditor();
};

static const QByteArray allAttributes =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}"
    "{\\f2\\fnil\\fcharset204 Courier New;}}{\\colortbl ;\\red0\\green128\\blue0;}"
    "\\pard\\li567\\fi-284\\qj\\plain\\f0\\fs16 Zwyk\\'b3y \\b\\i\\ul\\cf1 wa\\'bfny\\plain\\f1\\fs21 abg"
    "\\plain\\f0\\fs16\\up6 2\\dn3\\sub x\\plain\\f2\\fs16 \\u1046?\\tab\\line koniec\\plain\\f0\\fs2\\par"
    "\\pard\\qr\\plain\\f0\\fs40\\par\\pard\\plain\\f0\\fs16 {\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 "
    "89504e470d0a1a0a0000000d49484452000000040000000308020000003b9639910000001349444154789c63f8cfc000"
    "4460e23f034e0e00e93d0bf50d48ef620000000049454e44ae426082}\\par}";

void TestBridge::roundTrip_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // The hand-written row comes first, then one row per fixture file, named after that file.
    QTest::newRow("every attribute") << allAttributes;
    for (const QString &f : rtftest::rtfFixtures())
        QTest::newRow(qPrintable(QFileInfo(f).fileName())) << rtftest::readBytes(f);
}

void TestBridge::roundTrip()
{
    QFETCH(QByteArray, rtf);
    const Document d = read(rtf);
    QTextDocument qt;
    toTextDocument(d, qt);
    // Positions in the editor are positions in the model.
    QCOMPARE(qt.characterCount() - 1, d.length());
    const Document back = fromTextDocument(qt);
    // The dump comparison runs first so that a failure prints a readable difference; the equality
    // check then catches whatever dump leaves out, such as picture content.
    QCOMPARE(rtftest::dump(back), rtftest::dump(d));
    QVERIFY(back == d);
}

void TestBridge::editingKeepsWhatQtHasNoFieldFor()
{
    QTextDocument qt;
    toTextDocument(read(allAttributes), qt);
    // Bold over "Zwykły wa" through Qt's own formatting, as the editor's toolbar does.
    QTextCursor c(&qt);
    c.setPosition(0);
    // Positions 0 to 9 cover the nine characters "Zwykły wa", which partly overlaps the already
    // bold, italic and green word.
    c.setPosition(9, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.mergeCharFormat(bold);
    // Typing inside the raised "2" continues its format.
    c.setPosition(16);
    c.insertText(QStringLiteral("3"));

    const Document d = fromTextDocument(qt);
    QCOMPARE(d.text().left(18), QStringLiteral("Zwykły ważnyabg23x"));
    QVERIFY(d.formatAt(0).bold);
    // Qt's bold merge has no charset field, so charset 238 survives only if the bridge carries it
    // alongside Qt's format.
    QCOMPARE(d.formatAt(0).charset, 238);
    QVERIFY(d.formatAt(8).bold && d.formatAt(8).italic && d.formatAt(8).color == QColor(0, 128, 0));
    // Position 12 is the first character of the Symbol run, which was set with \fs21.
    QCOMPARE(d.formatAt(12).charset, 2);
    QCOMPARE(d.formatAt(12).size, 21);
    QCOMPARE(d.formatAt(15).offset, 60);
    QCOMPARE(d.formatAt(16).offset, 60);
    QCOMPARE(d.formatAt(17).offset, -30);
    QCOMPARE(d.formatAt(17).script, Script::Sub);
    // The inserted "3" shifts the Courier New run's first character from 17 to 18.
    QCOMPARE(d.formatAt(18).charset, 204);
    QCOMPARE(d.paragraphs()[0].format.firstIndent, -284);
}

void TestBridge::newTextGetsTheTaskFont()
{
    QTextDocument qt;
    // Without this, typed text would get Qt's default font instead of the task format checked
    // below.
    prepareTaskDocument(qt);
    QTextCursor c(&qt);
    c.insertText(QStringLiteral("Nowe zadanie\nDrugi wiersz"));
    const Document d = fromTextDocument(qt);
    // Qt's "\n" splits the text into two paragraphs, and plainText reports that break as CR LF.
    QCOMPARE(d.plainText(), QStringLiteral("Nowe zadanie\r\nDrugi wiersz"));
    for (int i = 0; i < d.length(); ++i)
        QVERIFY(d.formatAt(i) == defaultTaskFormat());
    // And the file says so.
    QVERIFY(write(d).contains("{\\f0\\fnil\\fcharset238 Arial;}"));
    QVERIFY(write(d).contains("\\f0\\fs16 Nowe"));
}

void TestBridge::symbolFontChosenInTheEditor()
{
    QTextDocument qt;
    prepareTaskDocument(qt);
    QTextCursor c(&qt);
    c.insertText(QStringLiteral("xa"));
    // The selection is just the "a", leaving the "x" in the task format.
    c.setPosition(1);
    c.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat sym;
    sym.setFontFamilies(QStringList{QStringLiteral("Symbol")});
    c.mergeCharFormat(sym);
    const Document d = fromTextDocument(qt);
    QCOMPARE(d.formatAt(0).charset, 238);
    QCOMPARE(d.formatAt(1).font, QStringLiteral("Symbol"));
    // The merged format still carries the old charset property; a symbol font still wins
    // only when no charset was stated, so the window sets it with the font.
    QVERIFY(d.formatAt(1).charset == 238 || d.formatAt(1).charset == 2);
}

QTEST_MAIN(TestBridge)
#include "tst_bridge.moc"
