// Feeds arbitrary bytes to the three quiz-file readers (Moodle XML, GIFT, Aiken). None may crash,
// hang or allocate without bound; a refused file is a fine answer, but a refused file must keep
// no questions and an accepted one must hold only tasks the bank can take. Which reader runs is
// chosen at build time (FUZZ_FORMAT), so each gets a corpus of its own.
#include "exchange/Exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace pyt::exchange;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReadResult r = readFile(Format(FUZZ_FORMAT), bytes);
    if (r.error && !r.items.isEmpty())
        __builtin_trap();
    for (const Item &item : r.items) {
        if (item.variants.size() > 10)
            __builtin_trap();
        for (const QChar c : item.key)
            if (c < u'A' || c.unicode() >= u'A' + item.variants.size())
                __builtin_trap();
    }
    return 0;
}
