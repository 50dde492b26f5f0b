// Feeds arbitrary bytes to the text import as its window and pytalnik-cli import-text do: the
// decoding, the lines, tabs and blanks, the analysis, the structure, the number removal and every
// task taken out. The first two bytes choose the question lines and variant lines (0 … 10), the
// third the answer line and the kind of file. It must never crash, hang or read past a line.
#include "import/TextImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace pyt::import;
    if (size < 3)
        return 0;
    TextImport t;
    t.questionLines = data[0] % 11;
    t.variants = data[1] % 11;
    t.aiken = data[2] & 1;
    t.questionsOnly = data[2] & 2;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    t.lines = splitLines(decodeImportText(bytes));
    t.tabsToSpaces();
    t.cleanBlanks();
    const TextAnalysis a = t.analyse();
    if (a.variants && (*a.variants < 0 || *a.variants > 10))
        __builtin_trap();
    if (data[2] & 4) {  // the user's numbers, not the analysis'
        t.variants = data[1] % 11;
        t.questionsOnly = data[2] & 2;
    }
    t.structureText();
    t.UsunNumery();
    for (int at = 0; at < t.lines.size();) {
        const ImportedTask task = t.PobierzZadanie(at);
        if (task.next <= at || task.variants.size() > 10)
            __builtin_trap();
        at = task.next;
    }
    return 0;
}
