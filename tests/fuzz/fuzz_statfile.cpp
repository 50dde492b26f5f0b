// Feeds arbitrary bytes to the statistics file reader as the import does: decoding, lines, the
// detected separator (and ";" besides), the whole-file check. It must never crash, hang or
// allocate without bound; a refused file is a fine answer.
#include "import/StatFile.h"
#include "platform/Prompter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace pyt::import;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = statLines(decodeStatFile(bytes));
    for (QChar sep : {lines.isEmpty() ? QChar(u'\n') : detectSeparator(lines.first()), QChar(u';')}) {
        try {
            const StatFile f = readStatFile(lines, sep);
            for (const StatLine &l : f.lines)
                if (l.latwosc < 0 || l.latwosc > 100 || l.mocSetne < -100 || l.mocSetne > 100 || l.opuszczenia > 100 || l.taskId < 0)
                    __builtin_trap();  // a value outside the ranges got through the check
        } catch (const pyt::UserError &) {
        }
    }
    return 0;
}
