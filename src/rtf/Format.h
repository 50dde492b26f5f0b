#pragma once
// Attributes of characters, paragraphs and pictures, as the rich-text edit control keeps them.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <optional>

namespace rtf {

// Character sets of fonts (the Windows LOGFONT values RTF carries in \fcharset).
enum Charset : int {
    AnsiCharset = 0,
    DefaultCharset = 1,
    SymbolCharset = 2,
    GreekCharset = 161,
    TurkishCharset = 162,
    RussianCharset = 204,
    EastEuropeCharset = 238,
};

enum class Script : quint8 { Normal, Super, Sub };

struct CharFormat {
    QString font = QStringLiteral("Arial");
    int size = 16;            // half-points (\fs)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;             // invalid: the automatic (default) colour
    int charset = EastEuropeCharset;
    int offset = 0;           // vertical offset in twips, + raised, - lowered (\up/\dn)
    Script script = Script::Normal;  // \super / \sub

    double pointSize() const { return size / 2.0; }
    // Superscript, subscript or a raised/lowered baseline.
    bool isShifted() const { return offset != 0 || script != Script::Normal; }
    bool operator==(const CharFormat &o) const
    {
        return size == o.size && bold == o.bold && italic == o.italic && underline == o.underline
               && charset == o.charset && offset == o.offset && script == o.script
               && color == o.color && font == o.font;
    }
};

// The font new task text is typed in: Arial, 8 points, Central European.
inline CharFormat defaultTaskFormat() { return CharFormat{}; }

// A partial change of character attributes: only the fields that hold a value are set.
struct CharFormatChange {
    std::optional<QString> font;
    std::optional<int> size;
    std::optional<bool> bold, italic, underline;
    std::optional<QColor> color;
    std::optional<int> charset;
    std::optional<int> offset;
    std::optional<Script> script;

    void applyTo(CharFormat &f) const;
    // Everything of f: applying it makes a character look exactly like f.
    static CharFormatChange all(const CharFormat &f);
};

enum class Align : quint8 { Left, Center, Right, Justify };

// A break the paragraph starts with (\column, \page before its text).
enum class Break : quint8 { None, Column, Page };

struct ParaFormat {
    int leftIndent = 0;   // twips
    int firstIndent = 0;  // twips, relative to the left indent
    Align align = Align::Left;
    bool keep = false;      // \keep: the paragraph is not split between columns or pages
    bool keepNext = false;  // \keepn: it stays in the column of the next paragraph
    Break breakBefore = Break::None;
    // A row that is never split: the paragraph stands in the one cell, rowWidth twips wide, of a
    // table row kept on one page and in one column (\trkeep); rowEnd closes the row. Word
    // processors move such a row whole where they drop a chain of \keepn paragraphs.
    int rowWidth = 0;
    bool rowEnd = false;
    bool operator==(const ParaFormat &o) const = default;
};

// The page setup of a document (one section): paper and margins in twips, text columns.
struct PageSetup {
    int paperWidth = 11906;   // \paperw: A4
    int paperHeight = 16838;  // \paperh
    int marginLeft = 1417, marginRight = 1417, marginTop = 1417, marginBottom = 1417;  // \margl …
    bool landscape = false;   // \landscape
    int columns = 1;          // \cols
    int columnSpacing = 720;  // \colsx
    bool lineBetween = false; // \linebetcol
    bool operator==(const PageSetup &o) const = default;
};

struct ParaFormatChange {
    std::optional<int> leftIndent, firstIndent;
    std::optional<Align> align;
    void applyTo(ParaFormat &f) const;
};

// An embedded picture. Only forms that can be shown are kept; others are dropped on reading.
struct Picture {
    enum Kind : quint8 { Dib, Png, Jpeg };
    Kind kind = Png;
    QByteArray data;      // Dib: BITMAPINFOHEADER + colour table + bits; Png/Jpeg: the file bytes
    int width = 0;        // \picw, \pich: pixels
    int height = 0;
    int goalWidth = 0;    // \picwgoal, \pichgoal: twips, 0 when not given
    int goalHeight = 0;
    int scaleX = 100;     // \picscalex, \picscaley: percent
    int scaleY = 100;

    bool operator==(const Picture &o) const = default;
};

}  // namespace rtf
