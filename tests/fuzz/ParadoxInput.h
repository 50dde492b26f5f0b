#pragma once
// One fuzz input holds both files of a Paradox table: a 4-byte little-endian length n, then n bytes
// of the ".DB" file, then the ".MB" file (absent when nothing follows). Shared by fuzz_paradox and
// the sanitized corpus run.
#include "import/OldTable.h"
#include <QtEndian>

namespace paradoxfuzz {

// Opens the table and reads every record; a refused table is a fine answer. Returns the records read.
inline int readAll(const QByteArray &input)
{
    if (input.size() < 4)
        return 0;
    const quint32 n = std::min<quint32>(qFromLittleEndian<quint32>(input.constData()), quint32(input.size() - 4));
    const QByteArray db = input.mid(4, qsizetype(n));
    const QByteArray mb = input.size() > qsizetype(4 + n) ? input.mid(qsizetype(4 + n)) : QByteArray();
    int records = 0;
    try {
        std::unique_ptr<pyt::import::OldTable> t = pyt::import::openParadoxTable(db, mb);
        QVariantList values;
        while (t->next(values))
            ++records;
    } catch (const pyt::import::OldTableError &) {
    }
    return records;
}

}
