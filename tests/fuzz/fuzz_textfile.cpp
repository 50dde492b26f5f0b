// Feeds arbitrary bytes to the reader of selection, outline and other text files of task numbers:
// decoding, lines, the separator and header, the "*" + ID of each line and the "&" seed. It must
// never crash, hang or allocate without bound; an ID is never negative.
#include "testbuild/TestFileParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace pyt::testbuild;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto text = decodeTestFile(bytes);
    if (!text)
        return 0;
    const QStringList lines = textLines(*text);
    const TextFileScan s = scanTextFile(lines);
    if (s.empty)
        return 0;
    if (s.header < 0 || s.header > 1 || s.items.size() > size_t(lines.size()))
        __builtin_trap();
    for (const TextFileItem &i : s.items)
        if (i.id < 0 || i.line < s.header || i.line >= lines.size() || (s.seedLine >= 0 && i.line >= s.seedLine))
            __builtin_trap();
    return 0;
}
