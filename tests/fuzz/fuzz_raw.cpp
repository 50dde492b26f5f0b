// Feeds arbitrary bytes to the RAW reader as both shipped tables; it must never crash, hang or
// allocate without bound.
#include "bank/Schema.h"
#include "bank/RawFile.h"
#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const char *table : {"TYPY", "SCHEMAT"}) {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        try {
            pyt::rawfile::readRecords(in, pyt::bank::schemaTable(QLatin1String(table)));
        } catch (const std::exception &) {
            // a refused file is a fine answer
        }
    }
    return 0;
}
