/*
 * Defines the templated RTF tokenizer, which walks the bytes once and feeds its sink with text
 * runs, breaks and pictures. run() dispatches on braces, backslashes and the current destination.
 * openGroup and closeGroup save and restore the whole GroupState, and handle() changes that state
 * or the destination for each control word. Decoded characters collect in buf_ (or in dbcs_ for
 * multi-byte code pages) and are flushed to the sink before any state change, so each text() call
 * carries the formatting it was written under. Font and colour tables fill fonts and colors, and
 * fonts then decide the code page that later text is decoded with.
 */
#pragma once
// Member definitions of the tokenizer; included by Parser.h only.
#include <algorithm>
#include <climits>
#include <utility>

namespace rtf::detail {

// Returns -1 for any byte that is not a hex digit, and every caller tests for that before using
// the value.
inline int hexValue(uchar c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
inline bool isLetter(uchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isDigit(uchar c) { return c >= '0' && c <= '9'; }
// These three bytes end a plain stretch in every per-destination byte reader, so control returns
// to run().
inline bool isSpecial(uchar c) { return c == '\\' || c == '{' || c == '}'; }
inline int clampParam(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// Stops early when the outermost group closes (closeGroup returns false). Anything after that
// final brace is ignored.
template<class S> void Parser<S>::run()
{
    while (p_ < end_) {
        const uchar c = *p_;
        if (skipChars_ > 0) {
            // Fallback text after \u: characters, \'hh and control words count one each;
            // a brace ends the fallback early.
            if (c == '{' || c == '}') {
                // No continue follows, so the brace is then handled normally below.
                skipChars_ = 0;
            } else if (c == '\\') {
                ++p_;
                --skipChars_;
                skipControl();
                continue;
            } else {
                ++p_;
                // Raw line ends are not RTF content, so they do not use up the fallback count.
                if (c != '\r' && c != '\n')
                    --skipChars_;
                continue;
            }
        }
        if (c == '{') {
            ++p_;
            openGroup();
        } else if (c == '}') {
            ++p_;
            if (!closeGroup())
                break;
        } else if (c == '\\') {
            ++p_;
            controlWord();
        } else {
            switch (st_.dest) {
            case Dest::Text: textBytes(); break;
            case Dest::Pict: pictBytes(); break;
            case Dest::FontTable: fontBytes(); break;
            case Dest::ColorTable: colorBytes(); break;
            case Dest::Skip: skipBytes(); break;
            }
        }
    }
    // Input may end with groups still open. Pending text is still delivered, and so is a picture
    // whose group never closed.
    flushText();
    if (st_.dest == Dest::Pict && pictDepth_ > 0)
        finishPicture();
}

// Beyond MaxGroupDepth no state is saved. Attributes changed inside such groups are therefore not
// undone when those groups close.
template<class S> void Parser<S>::openGroup()
{
    star_ = false;
    if (stack_.size() >= size_t(MaxGroupDepth)) {
        ++overflow_;
        return;
    }
    stack_.push_back(st_);
}

// Returns false when the closing brace has no open group, or when it closes the outermost one, and
// run() stops in both cases.
template<class S> bool Parser<S>::closeGroup()
{
    star_ = false;
    if (overflow_ > 0) {
        --overflow_;
        return true;
    }
    if (stack_.empty())
        return false;
    // The flush must come before the state is restored, because the buffered text belongs to the
    // inner group's formatting.
    flushText();
    // pictDepth_ is the stack size when \pict was seen, so only the brace closing the picture's
    // own group ends it. Example: in {\rtf{\pict…{\*\blipuid…}…}}, \pict sees size 2, the inner
    // brace sees 3 and is passed over, and the next brace sees 2 and finishes the picture.
    if (st_.dest == Dest::Pict && pictDepth_ == stack_.size())
        finishPicture();
    // Commits a last font entry that had no ';'. Resetting cpFont_ makes the next text look up its
    // code page again, since charsets may just have been defined.
    if (st_.dest == Dest::FontTable) {
        commitFont();
        cpFont_ = -2;
    }
    st_ = stack_.back();
    stack_.pop_back();
    return !stack_.empty();
}

template<class S> void Parser<S>::skipControl()
{
    if (p_ >= end_)
        return;
    const uchar c = *p_;
    if (isLetter(c)) {
        while (p_ < end_ && isLetter(*p_))
            ++p_;
        if (p_ < end_ && *p_ == '-')
            ++p_;
        while (p_ < end_ && isDigit(*p_))
            ++p_;
        if (p_ < end_ && *p_ == ' ')
            ++p_;
        return;
    }
    ++p_;
    if (c == '\'' && end_ - p_ >= 2 && hexValue(p_[0]) >= 0 && hexValue(p_[1]) >= 0)
        p_ += 2;
}

// Reads the word, an optional signed parameter and one delimiting space. Words longer than 32
// letters are passed on as an empty view, so they look up as Unknown.
template<class S> void Parser<S>::controlWord()
{
    if (p_ >= end_)
        return;
    const uchar c = *p_;
    if (isLetter(c)) {
        const uchar *w = p_;
        while (p_ < end_ && isLetter(*p_))
            ++p_;
        const size_t len = size_t(p_ - w);
        const std::string_view word = len <= 32 ? std::string_view(reinterpret_cast<const char *>(w), len)
                                                : std::string_view();
        bool has = false;
        bool neg = false;
        qint64 v = 0;
        // A '-' only counts as a sign when a digit follows it. In "\b-x", the '-' stays in the
        // input as text.
        if (p_ + 1 < end_ && *p_ == '-' && isDigit(p_[1])) {
            neg = true;
            ++p_;
        }
        if (p_ < end_ && isDigit(*p_)) {
            has = true;
            while (p_ < end_ && isDigit(*p_)) {
                // Digits stop adding once the value reaches INT_MAX and are then clamped. For
                // example, \fs99999999999 yields INT_MAX before handle() clamps it further.
                if (v < qint64(INT_MAX))
                    v = v * 10 + (*p_ - '0');
                ++p_;
            }
            v = std::min(v, qint64(INT_MAX));
        }
        if (p_ < end_ && *p_ == ' ')
            ++p_;
        const int param = int(neg ? -v : v);
        if (st_.dest == Dest::Skip) {
            if (word == "bin" && has)
                binary(param);
            else if (word == "ud" && st_.inUpr)
                handle(Kw::Ud, has, param);
            star_ = false;
            return;
        }
        handle(lookupKeyword(word), has, param);
        return;
    }
    ++p_;
    switch (c) {
    case '\'': {
        // A truncated \'h only consumes the backslash and the quote. The following bytes are read
        // as ordinary input.
        if (end_ - p_ < 2 || hexValue(p_[0]) < 0 || hexValue(p_[1]) < 0)
            return;  // a cut-off \'h says nothing
        const uchar b = uchar(hexValue(p_[0]) * 16 + hexValue(p_[1]));
        p_ += 2;
        // The byte goes through the current font's code page like literal text. Other destinations
        // drop it.
        if (st_.dest == Dest::Text)
            emitByte(b);
        else if (st_.dest == Dest::FontTable)
            fontName_.push_back(char(b));
        return;
    }
    case '*':
        star_ = true;
        return;
    case '\\':
    case '{':
    case '}':
        if (st_.dest == Dest::Text)
            emitChar(c);
        else if (st_.dest == Dest::FontTable)
            fontName_.push_back(char(c));
        return;
    case '~':
        if (st_.dest == Dest::Text)
            emitChar(0x00A0);
        return;
    case '_':
        if (st_.dest == Dest::Text)
            emitChar(0x2011);
        return;
    // A backslash followed by a raw line end acts as \par.
    case '\r':
    case '\n':
        handle(Kw::Par, false, 0);
        return;
    default:
        return;  // \- optional hyphen, \: index entry, \| formula
    }
}

template<class S> void Parser<S>::handle(Kw kw, bool has, int param)
{
    // \* only applies to the control word right after it, so it is consumed here. A star on a
    // destination this code knows changes nothing.
    const bool star = std::exchange(star_, false);
    if (star) {
        switch (kw) {
        case Kw::ShpPict: case Kw::Ud: case Kw::Pict: case Kw::FontTable: case Kw::ColorTable:
        case Kw::NonShpPict: case Kw::FldInst: case Kw::FldRslt: case Kw::Field: case Kw::SkipDest:
            break;
        default:
            // An optional destination we do not know: its content is not text.
            flushText();
            st_.dest = Dest::Skip;
            return;
        }
    }
    const bool text = st_.dest == Dest::Text;
    // Example: \b and \b1 turn bold on, and \b0 turns it off.
    const bool on = !has || param != 0;
    switch (kw) {
    case Kw::Unknown:
    case Kw::Rtf:
    case Kw::ShpPict:
    case Kw::FldRslt:
    case Kw::Field:
        return;
    // Characters: no change of state, so no flush.
    case Kw::Tab: if (text) emitChar(u'\t'); return;
    case Kw::EmDash: if (text) emitChar(0x2014); return;
    case Kw::EnDash: if (text) emitChar(0x2013); return;
    case Kw::EmSpace: if (text) emitChar(0x2003); return;
    case Kw::EnSpace: if (text) emitChar(0x2002); return;
    case Kw::QmSpace: if (text) emitChar(0x2005); return;
    case Kw::Bullet: if (text) emitChar(0x2022); return;
    case Kw::LQuote: if (text) emitChar(0x2018); return;
    case Kw::RQuote: if (text) emitChar(0x2019); return;
    case Kw::LDblQuote: if (text) emitChar(0x201C); return;
    case Kw::RDblQuote: if (text) emitChar(0x201D); return;
    case Kw::Zwj: if (text) emitChar(0x200D); return;
    case Kw::Zwnj: if (text) emitChar(0x200C); return;
    case Kw::LtrMark: if (text) emitChar(0x200E); return;
    case Kw::RtlMark: if (text) emitChar(0x200F); return;
    case Kw::U:
        if (!has)
            return;
        if (text && param >= -32768 && param <= 65535) {
            flushMultiByte();
            const char16_t u = char16_t(quint32(param) & 0xFFFF);
            if (u >= 0x20 || u == u'\t')
                emitChar(u);
        }
        // The fallback count is set even when nothing was emitted, so the substitute text is
        // skipped in any destination.
        skipChars_ = st_.uc;
        return;
    case Kw::Bin:
        if (has)
            binary(param);
        return;
    default:
        break;
    }
    // Every case below may change formatting or destination, so pending text goes out first under
    // the old state.
    flushText();
    switch (kw) {
    case Kw::FontTable:
        st_.dest = Dest::FontTable;
        fontDef_ = -1;
        fontName_.clear();
        break;
    case Kw::ColorTable:
        st_.dest = Dest::ColorTable;
        // A second colour table replaces the first instead of adding to it.
        colors.clear();
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
        break;
    case Kw::Pict:
        // A picture outside document text, for example inside a skipped destination, is not read.
        if (text) {
            st_.dest = Dest::Pict;
            pictDepth_ = stack_.size();
            pict_ = Picture{};
            pictKind_ = -1;
            pictHex_.clear();
            pictBytes_ = 0;
            pictNibbles_ = 0;
        } else {
            st_.dest = Dest::Skip;
        }
        break;
    case Kw::NonShpPict:
    case Kw::FldInst:
    case Kw::SkipDest:
        st_.dest = Dest::Skip;
        break;
    case Kw::Upr:
        st_.uprOuter = st_.dest;
        st_.inUpr = true;
        st_.dest = Dest::Skip;
        break;
    case Kw::Ud:
        if (st_.inUpr) {
            st_.dest = st_.uprOuter;
            st_.inUpr = false;
        }
        break;
    // Cells and section ends are flattened into ordinary paragraph breaks.
    case Kw::Par:
    case Kw::Cell:
    case Kw::Sect:
        if (text)
            sink_.paragraph(st_.chr, st_.para);
        break;
    case Kw::Line:
        if (text)
            sink_.lineBreak(st_.chr, st_.para);
        break;
    // Changing the document code page invalidates the cached per-font decoding.
    case Kw::Ansi: ansiCp_ = 1252; cpFont_ = -2; break;
    case Kw::Mac: ansiCp_ = 10000; cpFont_ = -2; break;
    case Kw::Pc: ansiCp_ = 437; cpFont_ = -2; break;
    case Kw::Pca: ansiCp_ = 437; cpFont_ = -2; break;
    case Kw::AnsiCpg:
        // An unknown code page leaves the previous one in place.
        if (isKnownCodePage(param))
            ansiCp_ = param;
        cpFont_ = -2;
        break;
    case Kw::Deff: defaultFont = param; cpFont_ = -2; break;
    case Kw::Uc: st_.uc = quint8(clampParam(param, 0, 255)); break;
    // Resets to CharState defaults, including size 24, and not to any size set by setInitialSize.
    case Kw::Plain: st_.chr = CharState{}; break;
    case Kw::B: st_.chr.bold = on; break;
    case Kw::I: st_.chr.italic = on; break;
    case Kw::Ul: st_.chr.underline = on; break;
    case Kw::UlNone: st_.chr.underline = 0; break;
    case Kw::F:
        // In the font table, \f starts a new entry. It first commits the previous name for tables
        // that omit ';', and a repeated number starts that entry afresh.
        if (st_.dest == Dest::FontTable) {
            commitFont();
            fontDef_ = param;
            fonts[param] = FontDef{};
        } else if (text) {
            st_.chr.font = param;
        }
        break;
    // Sizes are kept to 1–3276 half-points, and a bare \fs means 24.
    case Kw::Fs: st_.chr.size = has ? clampParam(param, 1, 3276) : 24; break;
    case Kw::Cf: st_.chr.color = param >= 0 ? param : -1; break;
    case Kw::Up: st_.chr.offset = (has ? clampParam(param, 0, 3276) : 6) * 10; break;
    case Kw::Dn: st_.chr.offset = -(has ? clampParam(param, 0, 3276) : 6) * 10; break;
    case Kw::Super: st_.chr.script = Script::Super; break;
    case Kw::Sub: st_.chr.script = Script::Sub; break;
    case Kw::NoSuperSub: st_.chr.script = Script::Normal; break;
    case Kw::Pard: st_.para = ParaFormat{}; break;
    case Kw::Li: st_.para.leftIndent = clampParam(param, -31680, 31680); break;
    case Kw::Fi: st_.para.firstIndent = clampParam(param, -31680, 31680); break;
    case Kw::Ql: st_.para.align = Align::Left; break;
    case Kw::Qc: st_.para.align = Align::Center; break;
    case Kw::Qr: st_.para.align = Align::Right; break;
    case Kw::Qj: st_.para.align = Align::Justify; break;
    case Kw::Keep: st_.para.keep = true; break;
    case Kw::KeepN: st_.para.keepNext = true; break;
    case Kw::Column:
    case Kw::Page:
        if (text) {
            flushText();
            sink_.pageBreak(kw == Kw::Column ? Break::Column : Break::Page, st_.chr, st_.para);
        }
        break;
    case Kw::PaperW: case Kw::PaperH: case Kw::MargL: case Kw::MargR: case Kw::MargT: case Kw::MargB:
    case Kw::Landscape: case Kw::Sectd: case Kw::Cols: case Kw::ColsX: case Kw::LineBetCol:
        // Page and section words reach the sink with their raw parameter, and the sink decides
        // what they mean.
        if (text)
            sink_.pageProperty(kw, has, param);
        break;
    case Kw::FCharset:
        // The charset is only recorded for an entry that \f has already created in this table.
        if (st_.dest == Dest::FontTable && fontDef_ >= 0 && fonts.contains(fontDef_))
            fonts[fontDef_].charset = clampParam(param, 0, 255);
        break;
    case Kw::Red: if (st_.dest == Dest::ColorTable) { red_ = clampParam(param, 0, 255); colorGiven_ = true; } break;
    case Kw::Green: if (st_.dest == Dest::ColorTable) { green_ = clampParam(param, 0, 255); colorGiven_ = true; } break;
    case Kw::Blue: if (st_.dest == Dest::ColorTable) { blue_ = clampParam(param, 0, 255); colorGiven_ = true; } break;
    default:
        // Unmatched words only matter inside a picture. Elsewhere they are ignored.
        if (st_.dest == Dest::Pict)
            pictProperty(kw, param);
        break;
    }
}

template<class S> void Parser<S>::pictProperty(Kw kw, int param)
{
    // Negative values become 0. The last kind word wins, so \wmetafile after \pngblip makes the
    // picture unshowable.
    const int v = std::max(param, 0);
    switch (kw) {
    case Kw::PicW: pict_.width = v; break;
    case Kw::PicH: pict_.height = v; break;
    case Kw::PicWGoal: pict_.goalWidth = v; break;
    case Kw::PicHGoal: pict_.goalHeight = v; break;
    case Kw::PicScaleX: pict_.scaleX = v; break;
    case Kw::PicScaleY: pict_.scaleY = v; break;
    case Kw::PngBlip: pictKind_ = Picture::Png; break;
    case Kw::JpegBlip: pictKind_ = Picture::Jpeg; break;
    case Kw::DiBitmap: pictKind_ = Picture::Dib; break;
    case Kw::OtherPictKind: pictKind_ = -1; break;
    default: break;
    }
}

// For a single-byte code page, each byte is mapped at once. Otherwise raw bytes wait in dbcs_,
// because one character may span several bytes. In both paths, raw line ends and other control
// bytes except tab are dropped.
template<class S> void Parser<S>::textBytes()
{
    currentCodePage();
    if (table_) {
        const ByteTable &t = *table_;
        while (p_ < end_) {
            const uchar c = *p_;
            if (isSpecial(c))
                break;
            ++p_;
            if (c >= 0x20)
                buf_.push_back(t[c]);
            else if (c == '\t')
                buf_.push_back(u'\t');
        }
    } else {
        while (p_ < end_ && !isSpecial(*p_)) {
            const uchar c = *p_++;
            if (c >= 0x20 || c == '\t')
                dbcs_.push_back(char(c));
        }
    }
}

// In the multi-byte path every byte is kept, and control characters are only filtered after
// decoding.
template<class S> void Parser<S>::emitByte(uchar b)
{
    currentCodePage();
    if (table_) {
        if (b >= 0x20 || b == '\t')
            buf_.push_back((*table_)[b]);
    } else {
        dbcs_.push_back(char(b));
    }
}

// Decodes everything pending with cp_. That is why currentCodePage flushes before cp_ changes.
template<class S> void Parser<S>::flushMultiByte()
{
    if (dbcs_.empty())
        return;
    const QString s = decodeMultiByte(cp_, QByteArray(dbcs_.data(), qsizetype(dbcs_.size())));
    dbcs_.clear();
    for (QChar ch : s)
        if (ch.unicode() >= 0x20 || ch == QLatin1Char('\t'))
            buf_.push_back(ch.unicode());
}

// Sends one sink call for each stretch of text under an unchanged state.
template<class S> void Parser<S>::flushText()
{
    flushMultiByte();
    if (!buf_.empty()) {
        sink_.text(buf_.data(), qsizetype(buf_.size()), st_.chr, st_.para);
        buf_.clear();
    }
}

// Nibbles are counted even when the sink does not want the data, so finishPicture can still tell
// an empty picture from a real one. Whitespace and other non-hex bytes are skipped.
template<class S> void Parser<S>::pictBytes()
{
    while (p_ < end_) {
        const uchar c = *p_;
        if (isSpecial(c))
            break;
        ++p_;
        if (hexValue(c) >= 0) {
            if constexpr (S::wantsPictureData)
                pictHex_.push_back(char(c));
            ++pictNibbles_;
        }
    }
}

template<class S> void Parser<S>::fontBytes()
{
    while (p_ < end_ && !isSpecial(*p_)) {
        const uchar c = *p_++;
        if (c == ';')
            commitFont();
        else if (c >= 0x20)
            fontName_.push_back(char(c));
    }
}

// Decodes the collected name bytes with the code page of the entry's own charset, or with the
// document code page when there is no usable charset. Leading and trailing spaces are trimmed. The
// buffer is cleared even when nothing is stored.
template<class S> void Parser<S>::commitFont()
{
    if (fontDef_ >= 0 && !fontName_.empty()) {
        auto it = fonts.find(fontDef_);
        if (it != fonts.end()) {
            const int cp = it->charset >= 0 && codePageOfCharset(it->charset) ? codePageOfCharset(it->charset) : ansiCp_;
            const QByteArray raw(fontName_.data(), qsizetype(fontName_.size()));
            QString name;
            if (const ByteTable *t = singleByteTable(cp)) {
                name.reserve(raw.size());
                for (char ch : raw)
                    name += QChar((*t)[uchar(ch)]);
            } else {
                name = decodeMultiByte(cp, raw);
            }
            it->name = name.trimmed();
        }
    }
    fontName_.clear();
}

// Each ';' closes one entry. An entry without any colour word becomes an invalid QColor, meaning
// automatic. Example: a table that opens with ';' makes index 0 automatic.
template<class S> void Parser<S>::colorBytes()
{
    while (p_ < end_ && !isSpecial(*p_)) {
        if (*p_++ == ';') {
            colors.append(colorGiven_ ? QColor(red_, green_, blue_) : QColor());
            red_ = green_ = blue_ = 0;
            colorGiven_ = false;
        }
    }
}

template<class S> void Parser<S>::skipBytes()
{
    while (p_ < end_ && !isSpecial(*p_))
        ++p_;
}

// The count is held between 0 and the bytes left in the input. The bytes are skipped in every
// destination and only kept inside a picture.
template<class S> void Parser<S>::binary(int n)
{
    const qsizetype len = std::min<qsizetype>(std::max(n, 0), end_ - p_);
    if (st_.dest == Dest::Pict) {
        if constexpr (S::wantsPictureData)
            pict_.data.append(reinterpret_cast<const char *>(p_), len);
        pictBytes_ += len;
    }
    p_ += len;
}

template<class S> void Parser<S>::finishPicture()
{
    // Example: 5 hex digits give 2 bytes, and the odd nibble is dropped. Raw \bin bytes count in
    // full.
    const qsizetype bytes = pictBytes_ + pictNibbles_ / 2;
    // Reset first, so the picture cannot be finished a second time even when it is dropped.
    pictDepth_ = 0;
    if (pictKind_ < 0 || bytes == 0)
        return;  // a form we cannot show, or nothing in it
    pict_.kind = Picture::Kind(pictKind_);
    if constexpr (S::wantsPictureData) {
        QByteArray data;
        data.reserve(qsizetype(pictHex_.size() / 2));
        for (size_t i = 0; i + 1 < pictHex_.size(); i += 2)
            data.append(char(hexValue(uchar(pictHex_[i])) * 16 + hexValue(uchar(pictHex_[i + 1]))));
        // Bytes decoded from hex go in front of any \bin bytes already in pict_.data.
        pict_.data = data + pict_.data;
        pictHex_.clear();
    }
    sink_.picture(std::move(pict_), st_.chr, st_.para);
    // pict_ was moved from, so it is reset to a known empty state.
    pict_ = Picture{};
}

template<class S> void Parser<S>::currentCodePage()
{
    // Caches per font number, so plain text in an unchanged font skips the lookup.
    if (cpFont_ == st_.chr.font)
        return;
    // Pending multi-byte bytes belong to the old font's code page and must be decoded before it
    // changes.
    flushMultiByte();
    cpFont_ = st_.chr.font;
    cp_ = codePageOfFont(cpFont_);
    table_ = singleByteTable(cp_);
}

// An unknown font number falls back to the default font's entry. A missing entry, a missing
// charset or a charset with no mapping (0) falls back to the document code page.
template<class S> int Parser<S>::codePageOfFont(int font) const
{
    auto it = fonts.constFind(font);
    if (it == fonts.cend())
        it = fonts.constFind(defaultFont);
    if (it != fonts.cend() && it->charset >= 0) {
        if (const int cp = codePageOfCharset(it->charset))
            return cp;
    }
    return ansiCp_;
}

}  // namespace rtf::detail
