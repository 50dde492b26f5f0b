#pragma once
// The rich-text document: paragraphs made of runs of equally formatted characters.
//
// Positions count characters the way the edit control does: every character is one position, a
// picture is one position (U+FFFC in text()), and a paragraph break is one position ('\r' in
// text()). The last paragraph has no break.
#include "rtf/Format.h"
#include <QList>
#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace rtf {

// Characters inside runs: '\t' tab, '\v' line break inside a paragraph (\line), U+FFFC picture.
inline constexpr char16_t PictureChar = 0xFFFC;

struct Run {
    CharFormat format;
    QString text;
    std::shared_ptr<const Picture> picture;  // set only for a picture run, whose text is one PictureChar
};

struct Paragraph {
    ParaFormat format;
    CharFormat markFormat;  // attributes of the paragraph break itself (an empty paragraph's size)
    QList<Run> runs;
    int length() const;
};

class Document {
public:
    Document();  // one empty paragraph, default task font

    // -- Reading --
    const QList<Paragraph> &paragraphs() const { return paras_; }
    int length() const;             // in positions
    bool isEmpty() const { return length() == 0; }
    QString text() const;           // one character per position
    QString plainText() const;      // paragraphs joined by "\r\n"; pictures leave nothing
    QChar charAt(int pos) const;    // '\r' for a paragraph break, QChar() past the end
    CharFormat formatAt(int pos) const;  // of the character at pos (the last one at the end)
    ParaFormat paraFormatAt(int pos) const;
    const Picture *pictureAt(int pos) const;
    Document slice(int pos, int count) const;
    bool operator==(const Document &o) const;

    // The page setup the document carries; none: the reader's program chooses. Inserting another
    // document never brings its page setup along.
    const std::optional<PageSetup> &pageSetup() const { return page_; }
    void setPageSetup(std::optional<PageSetup> page) { page_ = std::move(page); }

    // -- Editing --
    // Text: "\r\n", '\r' and '\n' start new paragraphs, which take the paragraph's format.
    void insertText(int pos, const QString &text, const CharFormat &format);
    void insertPicture(int pos, const Picture &picture, const CharFormat &format = {});
    // Pastes another document at pos: its first paragraph joins the text before pos, its last one
    // the text after pos, which keeps this paragraph's format.
    void insert(int pos, const Document &other);
    void remove(int pos, int count);
    void applyFormat(int pos, int count, const CharFormatChange &change);
    void setFormat(int pos, int count, const CharFormat &format);
    void applyParaFormat(int pos, int count, const ParaFormatChange &change);  // every paragraph touched

    // -- Building at the end, as the reader and the renderer do --
    void appendText(const QString &text, const CharFormat &format) { insertText(length(), text, format); }
    void appendPicture(const Picture &p, const CharFormat &format = {}) { insertPicture(length(), p, format); }
    void appendParagraph(const CharFormat &markFormat, const ParaFormat &nextFormat);  // ends the last paragraph
    Paragraph &lastParagraph() { return paras_.last(); }
    QList<Paragraph> &paragraphsForBuilding() { invalidate(); return paras_; }  // caller keeps runs non-empty

private:
    struct Where { int para; int offset; };
    Where locate(int pos) const;
    const std::vector<int> &starts() const;
    // An edit of paragraph `para` moves the starts of the paragraphs after it only.
    void invalidate(int para = -1) const
    {
        if (starts_.size() > size_t(para + 1))
            starts_.resize(size_t(std::max(para + 1, 0)));
    }
    static void splitRunAt(Paragraph &p, int offset);  // makes a run boundary at offset
    static int runIndexAt(const Paragraph &p, int offset);  // first run starting at offset (after split)
    static void mergeRuns(Paragraph &p);
    // Calls fn(paragraph, start, end, breakIncluded) for each paragraph the range touches.
    template<class Fn> void forEachRange(int pos, int count, Fn &&fn);

    QList<Paragraph> paras_;
    std::optional<PageSetup> page_;
    mutable std::vector<int> starts_;  // position of each paragraph, built on demand
};
}  // namespace rtf
