#pragma once
// Text commands of the list editor's two rich-text fields (a type's answer schema, a group's
// introduction): the three ways of pasting, the sub- and superscript toggle, the Symbol font.
// They work on a QTextCursor, so the window and the tests share them.
#include "rtf/Format.h"
#include <QMimeData>
#include <QTextCursor>

namespace pyt::tasks {

enum class PasteMode {
    Unformatted,      // "Wklej tekst niesformatowany": the field's default font
    PartlyFormatted,  // "Wklej tekst częściowo sformatowany": as pasted, at the default size
    Formatted,        // "Wklej tekst sformatowany-NIEZALECANE": as pasted
};

// The list editor's scratch field: "MS Sans Serif", 9 points, Central European character set.
rtf::CharFormat scratchFormat();

// Pastes the clipboard's content at the cursor's selection: unformatted text takes pasteFormat,
// partly formatted text its size. Only the paragraph break that ends the clipboard's text is
// left out; what follows the inserted text stays as it was.
void pasteInto(QTextCursor &cursor, const QMimeData &mime, PasteMode mode, const rtf::CharFormat &pasteFormat = scratchFormat());

// UstawIndeks: a raised or lowered selection goes back to the baseline; otherwise it is raised
// (superscript) or lowered by 60 twips. Nothing happens without a selection.
void UstawIndeks(QTextCursor &cursor, bool superscript);
// "Czcionka=Symbol": the selection (one character when none) in "Symbol", 2 points larger.
void symbolFont(QTextCursor &cursor);

}
