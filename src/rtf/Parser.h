#pragma once
// The one RTF tokenizer behind both the document reader and the fast plain-text extraction.
// It drives a Sink, so both see exactly the same characters and paragraph breaks:
//
//   void text(const char16_t *s, qsizetype n, const CharState &c, const ParaFormat &p);
//   void lineBreak(const CharState &c, const ParaFormat &p);
//   void paragraph(const CharState &c, const ParaFormat &p);   // \par: ends the paragraph
//   void picture(Picture &&pic, const CharState &c, const ParaFormat &p);
//   static constexpr bool wantsPictureData;
//
// Internal to rtf/; other code uses Reader.h.
#include "rtf/CodePage.h"
#include "rtf/Format.h"
#include "rtf/Keywords.h"
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <string>
#include <vector>

namespace rtf::detail {

// Character attributes as the tokenizer tracks them: plain numbers, cheap to push with a group.
struct CharState {
    int font = -1;   // -1: the document's default font
    int size = 24;
    int color = -1;  // -1: automatic
    int offset = 0;  // twips
    quint8 bold = 0, italic = 0, underline = 0;
    Script script = Script::Normal;
    bool operator==(const CharState &) const = default;
};

enum class Dest : quint8 { Text, Skip, FontTable, ColorTable, Pict };

struct GroupState {
    CharState chr;
    ParaFormat para;
    Dest dest = Dest::Text;
    Dest uprOuter = Dest::Skip;  // where \ud inside \upr sends its content
    bool inUpr = false;
    quint8 uc = 1;
};

struct FontDef {
    QString name;
    int charset = -1;  // -1: none given
};

inline constexpr int MaxGroupDepth = 1024;  // deeper groups are counted, not kept

template<class Sink>
class Parser {
public:
    void setInitialSize(int halfPoints) { st_.chr.size = halfPoints; }
    Parser(QByteArrayView data, Sink &sink)
        : p_(reinterpret_cast<const uchar *>(data.data())), end_(p_ + data.size()), sink_(sink) {}

    void run();

    QHash<int, FontDef> fonts;
    QList<QColor> colors;  // invalid entries: automatic
    int defaultFont = -1;
    int ansiCodePage() const { return ansiCp_; }

private:
    void openGroup();
    bool closeGroup();
    void controlWord();
    void skipControl();
    void handle(Kw kw, bool hasParam, int param);
    void pictProperty(Kw kw, int param);
    void textBytes();
    void pictBytes();
    void fontBytes();
    void colorBytes();
    void skipBytes();
    void commitFont();
    void flushMultiByte();
    void binary(int n);
    void emitChar(char16_t c)
    {
        if (!dbcs_.empty())
            flushMultiByte();  // keep the order of pending double-byte text
        buf_.push_back(c);
    }
    void emitByte(uchar b);
    void flushText();
    void finishPicture();
    void currentCodePage();
    int codePageOfFont(int font) const;

    const uchar *p_;
    const uchar *end_;
    Sink &sink_;
    GroupState st_;
    std::vector<GroupState> stack_;
    int overflow_ = 0;
    int skipChars_ = 0;   // fallback characters still to skip after \u
    bool star_ = false;   // \* seen: the next unknown destination is skipped
    int ansiCp_ = 1252;

    // Text decoding
    std::u16string buf_;
    std::string dbcs_;     // bytes of a multi-byte code page waiting to be decoded
    int cpFont_ = -2;      // font for which cp_/table_ hold
    int cp_ = 1252;
    const ByteTable *table_ = nullptr;

    // Font table entry being read
    int fontDef_ = -1;
    std::string fontName_;
    // Colour table entry being read
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;
    // Picture being read
    size_t pictDepth_ = 0;
    int pictKind_ = -1;    // Picture::Kind, or -1 when the form cannot be shown
    Picture pict_;
    std::string pictHex_;  // hex digits and, for \bin, raw bytes go straight to pict_.data
    qsizetype pictNibbles_ = 0;
    qsizetype pictBytes_ = 0;  // raw \bin bytes
};

}  // namespace rtf::detail

#include "rtf/ParserImpl.h"
