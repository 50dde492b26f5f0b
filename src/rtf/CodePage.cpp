/*
 * Maps between RTF font character sets and Windows code pages, and decodes bytes of those code
 * pages through Qt's string codecs. Single-byte code pages are decoded one byte at a time into a
 * 256-entry table, built on the first request under a mutex and kept for the program's life.
 * Multi-byte ones are decoded as a whole. toWindows1250 inverts the table of code page 1250 once
 * in order to encode back.
 */
#include "rtf/CodePage.h"
#include "rtf/Format.h"
#include <QStringDecoder>
#include <QStringEncoder>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace rtf {

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return SymbolCodePage;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    // Unlisted character sets also give 0, the same as DEFAULT_CHARSET.
    default: return 0;
    }
}

int charsetOfCodePage(int cp)
{
    switch (cp) {
    case 1250: return EastEuropeCharset;
    case 1251: return RussianCharset;
    case 1252: return AnsiCharset;
    case 1253: return GreekCharset;
    case 1254: return TurkishCharset;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case SymbolCodePage: return SymbolCharset;
    // Code pages with no case here, 437 and 10000 among them, are written with DefaultCharset.
    default: return DefaultCharset;
    }
}

bool isKnownCodePage(int cp)
{
    return cp == 437 || cp == 874 || (cp >= 1250 && cp <= 1258) || cp == 10000 || cp == 932 || cp == 936
           || cp == 949 || cp == 950;
}

static bool isMultiByte(int cp)
{
    // These four go through decodeMultiByte, and singleByteTable gives nullptr for them.
    return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

static QByteArray codecName(int cp)
{
    switch (cp) {
    case 10000: return "macintosh";
    case 437: return "IBM437";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    // Any other code page is asked for by its windows name, so 1250 gives "windows-1250".
    default: return "windows-" + QByteArray::number(cp);
    }
}

const ByteTable *singleByteTable(int cp)
{
    if (isMultiByte(cp))
        return nullptr;
    static std::mutex mutex;
    static std::unordered_map<int, std::unique_ptr<ByteTable>> tables;
    std::lock_guard lock(mutex);
    // operator[] makes an empty slot on first use, which is filled while the lock is still held,
    // so other callers only ever see a finished table. The returned pointer stays valid because
    // the map holds unique_ptrs and nothing is erased.
    auto &slot = tables[cp];
    if (!slot) {
        auto t = std::make_unique<ByteTable>();
        // Identity first: bytes below 0x80 keep their value, and so does every byte of
        // SymbolCodePage.
        for (int b = 0; b < 256; ++b)
            (*t)[size_t(b)] = char16_t(b);
        // A symbol font's bytes are its glyph numbers; the control keeps them as they are.
        if (cp != SymbolCodePage) {
            QStringDecoder dec(codecName(cp).constData(), QStringDecoder::Flag::Stateless);
            // A code page Qt has no codec for falls back to windows-1252.
            if (!dec.isValid())
                dec = QStringDecoder("windows-1252", QStringDecoder::Flag::Stateless);
            for (int b = 0x80; b < 256; ++b) {
                const char c = char(b);
                // Each byte is decoded alone by a stateless decoder. Anything other than exactly
                // one UTF-16 unit becomes U+FFFD.
                const QString s = dec.decode(QByteArrayView(&c, 1));
                (*t)[size_t(b)] = s.size() == 1 ? s[0].unicode() : char16_t(0xFFFD);
            }
        }
        slot = std::move(t);
    }
    return slot.get();
}

QString decodeMultiByte(int cp, const QByteArray &bytes)
{
    QStringDecoder dec(codecName(cp).constData(), QStringDecoder::Flag::Stateless);
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

int toWindows1250(char16_t c)
{
    // ASCII encodes to itself without the table.
    if (c < 0x80)
        return c;
    // Built once from the 1250 table. U+FFFD entries are skipped, so an undefined byte is never
    // chosen, and when two bytes decode to one character, emplace keeps the lower byte.
    static const std::unordered_map<char16_t, int> reverse = [] {
        std::unordered_map<char16_t, int> m;
        const ByteTable &t = *singleByteTable(1250);
        for (int b = 0x80; b < 256; ++b)
            if (t[size_t(b)] != 0xFFFD)
                m.emplace(t[size_t(b)], b);
        return m;
    }();
    const auto it = reverse.find(c);
    return it == reverse.end() ? -1 : it->second;
}

}  // namespace rtf
