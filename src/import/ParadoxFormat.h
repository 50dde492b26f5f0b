#pragma once
// The byte layout of Paradox tables, checked before anything is read: the ".DB" header and its
// chain of data blocks, and the memo and binary values kept in the ".MB" file. Every size, offset
// and length is checked against the bytes at hand; a failed check is OldTableError(Damaged).
#include "OldTable.h"
#include <QByteArray>

namespace pyt::import::paradox {

struct Header {
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;
    int recordCount = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int fieldCount = 0;
    int fileVersion = 0;  // the header's version byte (12: Paradox 7)
    int codePage = 0;     // 0 for versions whose header names none
    std::vector<int> fieldTypes, fieldSizes;
};

// The header of a ".DB" file, its field sizes adding up to the record size and the file holding
// every block it declares.
Header readHeader(const QByteArray &db);

// Byte offsets of the records in the order of the block chain; their count is the header's.
std::vector<qsizetype> recordOffsets(const QByteArray &db, const Header &h);

// A memo or binary field of size bytes at field: its leading bytes, then 10 bytes pointing into
// the ".MB" file (offset with index, length, modification number). Empty when the field is empty.
// mb may be null when the table has no ".MB" (a value that needs it is then Missing).
QByteArray readBlob(const char *field, int size, const QByteArray *mb);

inline constexpr int kMbBlock = 4096;

}
