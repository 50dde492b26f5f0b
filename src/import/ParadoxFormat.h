#pragma once
// The byte layout of Paradox tables, checked before anything is read: the ".DB" header with its
// field names and its chain of data blocks, the values of the record part, and the memo and
// binary values kept in the ".MB" file. Every size, offset and length is checked against the bytes
// at hand; a failed check is OldTableError(Damaged).
// (pxlib, which writes the tables in the tests, is not used for reading: on damaged headers it
// frees memory twice.)
#include "OldTable.h"
#include <QByteArray>
#include <optional>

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
    std::vector<QByteArray> fieldNames;  // bytes in the table's code page
};

// The header of a ".DB" file, its field sizes adding up to the record size and the file holding
// every block it declares.
Header readHeader(const QByteArray &db);

// Field types as the header stores them.
enum FieldType {
    Alpha = 0x01, Date = 0x02, Short = 0x03, Long = 0x04, Currency = 0x05, Number = 0x06, Logical = 0x09,
    Memo = 0x0C, Blob = 0x0D, FmtMemo = 0x0E, Ole = 0x0F, Graphic = 0x10, Time = 0x14, Timestamp = 0x15,
    AutoInc = 0x16, Bcd = 0x17, Bytes = 0x18
};

// Numbers of the record part: big-endian with the sign bit flipped; all bits zero is empty.
std::optional<qint64> integerValue(const char *field, int size);
std::optional<double> numberValue(const char *field, int size);
// Logical: empty, false (0x80) or true (0x81).
std::optional<bool> logicalValue(const char *field, int size);

// Byte offsets of the records in the order of the block chain; their count is the header's.
std::vector<qsizetype> recordOffsets(const QByteArray &db, const Header &h);

// A memo or binary field of size bytes at field: its leading bytes, then 10 bytes pointing into
// the ".MB" file (offset with index, length, modification number). Empty when the field is empty.
// mb may be null when the table has no ".MB" (a value that needs it is then Missing).
QByteArray readBlob(const char *field, int size, const QByteArray *mb);

inline constexpr int kMbBlock = 4096;

}
