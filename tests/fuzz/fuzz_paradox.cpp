// Feeds arbitrary bytes to the Paradox reader as a ".DB" file and its ".MB" file (ParadoxInput.h);
// it must never crash, hang or read outside the files.
#include "ParadoxInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    paradoxfuzz::readAll(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
