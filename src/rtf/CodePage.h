#pragma once
// Windows code pages as RTF uses them: \ansicpg and the code page implied by a font's \fcharset.
#include <QByteArray>
#include <QString>
#include <array>

namespace rtf {

// The code page of a font character set; 0 when the character set says nothing (DEFAULT_CHARSET),
// so the document's \ansicpg applies. SymbolCharset maps to SymbolCodePage.
int codePageOfCharset(int charset);
// The character set a font of this code page is written with.
int charsetOfCodePage(int codePage);
inline constexpr int SymbolCodePage = 42;

// One byte to UTF-16 for single-byte code pages, built once per code page and kept for the
// life of the program. Bytes a code page leaves undefined map to U+FFFD.
using ByteTable = std::array<char16_t, 256>;
const ByteTable *singleByteTable(int codePage);  // nullptr for multi-byte (East Asian) code pages
QString decodeMultiByte(int codePage, const QByteArray &bytes);

// Code pages \ansicpg may name.
bool isKnownCodePage(int codePage);

// Windows-1250 encoding of c, or -1 when it has none.
int toWindows1250(char16_t c);

}  // namespace rtf
