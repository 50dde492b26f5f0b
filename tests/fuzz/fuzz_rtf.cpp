// libFuzzer target for the RTF reader: both readers must agree, and what was read must write
// and read back to the same text.
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const rtf::Document d = rtf::read(bytes);
    const QString text = rtf::plainText(bytes);
    if (d.plainText() != text || text.size() > 2 * qsizetype(size))  // plain input: LF becomes CR LF
        std::abort();
    if (rtf::read(rtf::write(d)).plainText() != text)
        std::abort();
    return 0;
}
