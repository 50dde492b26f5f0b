// Feeds arbitrary bytes to the complete key file reader's layout as the test builder reads it:
// decoding, lines, the seed, versions and interleave lines, and the answer orders for every number
// of tasks kept. It must never crash, hang or allocate without bound, and what it lets through
// must stay inside the tables it fills.
#include "testbuild/TestFileParse.h"
#include "testbuild/TestVersions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace pyt::testbuild;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto text = decodeTestFile(bytes);
    if (!text)
        return 0;
    const QStringList lines = textLines(*text);
    const KeyFileLayout l = analyseKeyFile(lines);
    if (l.hasFault)
        return 0;
    if (l.versions < 1 || l.versions > kVersions || l.taskLines < 1 || l.taskLines > kMaxTasks
        || int(l.entries.size()) > l.taskLines || l.orderTitle < l.first)
        __builtin_trap();
    for (const KeyFileEntry &e : l.entries)
        if (e.id <= 0 || e.columns.size() > l.versions - 1 || e.line < l.first || e.line >= lines.size())
            __builtin_trap();
    for (int rows = 0; rows <= int(l.entries.size()); ++rows) {
        const KeyFileOrders o = readOrders(lines, l, rows);
        if (o.slots < 0 || o.slots > kSlots || int(o.orders.size()) > rows)
            __builtin_trap();
        for (const auto &row : o.orders)
            for (const auto &version : row)
                for (int v : version)
                    if (v < -128 || v > 127)
                        __builtin_trap();
    }
    return 0;
}
