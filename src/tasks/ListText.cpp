/*
 * Pastes clipboard content at a QTextCursor in one of three modes, and toggles a raised or lowered
 * position or the Symbol font on a selection. Pasting goes through rtfOf and formatted, which
 * build a separate QTextDocument from RTF, HTML or plain text, in that order of preference.
 * pasteInto then may override the size, and it inserts that document as one fragment. The index
 * and Symbol commands read the first selected character through firstSelected and merge a new
 * character format over the whole selection.
 */
#include "ListText.h"
#include "rtf/Reader.h"
#include "rtf/TextDocumentBridge.h"
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace pyt::tasks {

// Sizes are held in half-points, so 18 is the 9 points the declaration names.
rtf::CharFormat scratchFormat()
{
    rtf::CharFormat f;
    f.font = QStringLiteral("MS Sans Serif");
    f.size = 18;
    f.charset = rtf::EastEuropeCharset;
    return f;
}

namespace {

// The RTF MIME types are tried in a fixed order and the first one present wins; an empty array
// sends the caller on to HTML or plain text.
QByteArray rtfOf(const QMimeData &mime)
{
    for (const QString &type : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\"")})
        if (mime.hasFormat(type))
            return mime.data(type);
    return {};
}

// CRLF becomes LF first so that a trailing "\r\n" counts as one break; exactly one final newline
// is dropped, e.g. "a\r\n\r\n" becomes "a\n\n" and then "a\n".
QString withoutFinalBreak(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The clipboard's content with its formatting, in a document of its own.
void formatted(const QMimeData &mime, QTextDocument &doc)
{
    const QByteArray rtfData = rtfOf(mime);
    // Only the plain-text path trims its final break itself; the check below removes it for RTF
    // and HTML.
    if (!rtfData.isEmpty())
        rtf::toTextDocument(rtf::read(rtfData), doc);
    else if (mime.hasHtml())
        doc.setHtml(mime.html());
    else
        doc.setPlainText(withoutFinalBreak(mime.text()));
    // The paragraph break that closes the clipboard's text is not the user's.
    if (doc.blockCount() > 1 && doc.lastBlock().text().isEmpty()) {
        // Selecting one character back from the empty last block takes in the break before it, so
        // removing it merges the empty block away; blockCount() > 1 leaves a one-block document
        // untouched.
        QTextCursor c(doc.lastBlock());
        c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
}

}

void pasteInto(QTextCursor &cursor, const QMimeData &mime, PasteMode mode, const rtf::CharFormat &pasteFormat)
{
    // Unformatted pasting ignores any RTF or HTML and gives the text the whole pasteFormat.
    if (mode == PasteMode::Unformatted) {
        cursor.insertText(withoutFinalBreak(mime.text()), rtf::toQt(pasteFormat));
        return;
    }
    QTextDocument doc;
    formatted(mime, doc);
    // Both the Qt point size and the half-point property are forced over the whole document, so
    // the two size values stay consistent while fonts and styles are kept.
    if (mode == PasteMode::PartlyFormatted) {
        QTextCursor all(&doc);
        all.select(QTextCursor::Document);
        QTextCharFormat size;
        size.setFontPointSize(pasteFormat.pointSize());
        size.setProperty(rtf::HalfPointsProperty, pasteFormat.size);
        all.mergeCharFormat(size);
    }
    // Inserting a fragment replaces the cursor's selection and leaves the cursor after the
    // inserted text.
    cursor.insertFragment(QTextDocumentFragment(&doc));
}

namespace {

// The format of the first selected character.
QTextCharFormat firstSelected(const QTextCursor &cursor)
{
    // The format at a position is that of the character before it, so selectionStart() + 1 yields
    // the first selected character and not the one before the selection.
    QTextCursor c(cursor.document());
    c.setPosition(cursor.selectionStart() + 1);
    return c.charFormat();
}

}

void UstawIndeks(QTextCursor &cursor, bool superscript)
{
    if (!cursor.hasSelection())
        return;
    const QTextCharFormat now = firstSelected(cursor);
    const int offset = now.intProperty(rtf::OffsetProperty);
    // Either the offset property or Qt's own sub- or superscript alignment counts as shifted; the
    // merge below resets both.
    const bool shifted = offset != 0 || now.verticalAlignment() != QTextCharFormat::AlignNormal;
    const int wanted = shifted ? 0 : (superscript ? 60 : -60);
    // When the character carries no explicit size, 8 points is assumed.
    const double points = now.fontPointSize() > 0 ? now.fontPointSize() : 8.0;
    QTextCharFormat f;
    f.setVerticalAlignment(QTextCharFormat::AlignNormal);
    f.setProperty(rtf::OffsetProperty, wanted);
    // The baseline offset is a percentage of the font size: points * 20 is that size in twips, so
    // at 8 points a 60-twip shift gives 100 * 60 / 160 = 37.5.
    f.setBaselineOffset(100.0 * wanted / (points * 20.0));
    cursor.mergeCharFormat(f);
}

void symbolFont(QTextCursor &cursor)
{
    // With no selection the next character is taken; at the end of the document nothing can be
    // selected and the command does nothing.
    if (!cursor.hasSelection())
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    if (!cursor.hasSelection())
        return;
    const QTextCharFormat now = firstSelected(cursor);
    // For example, 10 points becomes 12, stored as 24 half-points.
    const double points = (now.fontPointSize() > 0 ? now.fontPointSize() : 8.0) + 2;
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QStringLiteral("Symbol")});
    f.setFontPointSize(points);
    f.setProperty(rtf::HalfPointsProperty, int(points * 2));
    f.setProperty(rtf::CharsetProperty, int(rtf::SymbolCharset));
    cursor.mergeCharFormat(f);
}

}
