#include "ParadoxFormat.h"
#include <QtEndian>
#include <cstring>
#include <set>

namespace pyt::import::paradox {

namespace {

[[noreturn]] void damaged() { throw OldTableError(OldTableError::Damaged); }

quint16 u16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        damaged();
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        damaged();
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint8 u8(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at >= b.size())
        damaged();
    return quint8(b.at(at));
}

constexpr int kBlockHeader = 6;  // next block, previous block, bytes of records after the first

}

Header readHeader(const QByteArray &db)
{
    Header h;
    h.recordSize = u16(db, 0x00);
    h.headerSize = u16(db, 0x02);
    const int fileType = u8(db, 0x04);
    const int maxTableSize = u8(db, 0x05);
    const quint32 records = u32(db, 0x06);
    h.fileBlocks = u16(db, 0x0C);
    h.firstBlock = u16(db, 0x0E);
    h.fieldCount = u16(db, 0x21);
    h.fileVersion = u8(db, 0x39);
    // Data tables only (keyed or not), blocks of 1 to 32 KB.
    if (fileType != 0 && fileType != 2)
        damaged();
    if (maxTableSize < 1 || maxTableSize > 32)
        damaged();
    h.blockSize = maxTableSize * 1024;
    if (h.recordSize < 1 || h.recordSize > h.blockSize - kBlockHeader)
        damaged();
    if (h.fieldCount < 1 || h.fieldCount > 255)
        damaged();
    // Versions 4.x and later carry an extended header with the code page.
    const bool extended = h.fileVersion >= 5;
    const int fieldInfo = extended ? 0x78 : 0x58;
    if (extended)
        h.codePage = u16(db, 0x6A);
    if (h.headerSize < fieldInfo + 2 * h.fieldCount || h.headerSize > db.size())
        damaged();
    int sum = 0;
    for (int i = 0; i < h.fieldCount; ++i) {
        const int type = u8(db, fieldInfo + 2 * i);
        const int size = u8(db, fieldInfo + 2 * i + 1);
        if (type < 1 || type > 0x18 || size < 1)
            damaged();
        h.fieldTypes.push_back(type);
        h.fieldSizes.push_back(size);
        sum += size;
    }
    if (sum != h.recordSize)
        damaged();
    // Then a pointer to the table name and one per field, the table name (79 bytes, 261 from
    // version 7 on) and the field names, each ending in a zero byte, all inside the header.
    qsizetype at = fieldInfo + 2 * h.fieldCount + 4 + 4 * h.fieldCount + (h.fileVersion >= 12 ? 261 : 79);
    for (int i = 0; i < h.fieldCount; ++i) {
        const qsizetype end = at < h.headerSize ? db.indexOf('\0', at) : -1;
        if (end < 0 || end >= h.headerSize)
            damaged();
        h.fieldNames.push_back(db.mid(at, end - at));
        at = end + 1;
    }
    // Every declared block must be there whole: a file cut inside a block is refused.
    if (qint64(h.headerSize) + qint64(h.fileBlocks) * h.blockSize > db.size())
        damaged();
    const qint64 capacity = qint64(h.fileBlocks) * ((h.blockSize - kBlockHeader) / h.recordSize);
    if (records > quint32(capacity))
        damaged();
    h.recordCount = int(records);
    return h;
}

std::optional<qint64> integerValue(const char *field, int size)
{
    if (size != 2 && size != 4)
        damaged();
    quint32 x = 0;
    for (int i = 0; i < size; ++i)
        x = (x << 8) | quint8(field[i]);
    if (x == 0)
        return std::nullopt;
    const quint32 sign = size == 2 ? 0x8000u : 0x80000000u;
    x ^= sign;
    return size == 2 ? qint64(qint16(quint16(x))) : qint64(qint32(x));
}

std::optional<double> numberValue(const char *field, int size)
{
    if (size != 8)
        damaged();
    quint64 x = 0;
    for (int i = 0; i < 8; ++i)
        x = (x << 8) | quint8(field[i]);
    if (x == 0)
        return std::nullopt;
    // Positive numbers have the sign bit set; negative ones are stored with every bit inverted.
    x = (x & 0x8000000000000000ull) ? x ^ 0x8000000000000000ull : ~x;
    double d;
    std::memcpy(&d, &x, 8);
    return d;
}

std::optional<bool> logicalValue(const char *field, int size)
{
    if (size != 1)
        damaged();
    const quint8 b = quint8(field[0]);
    if (b == 0)
        return std::nullopt;
    return (b & 0x7F) != 0;
}

std::vector<qsizetype> recordOffsets(const QByteArray &db, const Header &h)
{
    std::vector<qsizetype> offsets;
    offsets.reserve(size_t(h.recordCount));
    std::set<int> seen;
    const int perBlock = (h.blockSize - kBlockHeader) / h.recordSize;
    // The chain is walked whatever the header counts: records in its blocks that the header does not
    // count (a count of 0 over a full block, say) make the table damaged, never empty.
    for (int block = h.fileBlocks > 0 ? h.firstBlock : 0; block != 0;) {
        if (block < 1 || block > h.fileBlocks || !seen.insert(block).second)
            damaged();
        const qsizetype start = h.headerSize + qsizetype(block - 1) * h.blockSize;
        const int next = u16(db, start);
        const int more = qint16(u16(db, start + 4));  // -recordSize in an empty block
        if (more < -h.recordSize || more % h.recordSize != 0)
            damaged();
        const int count = more / h.recordSize + 1;
        if (count > perBlock || qsizetype(offsets.size()) + count > h.recordCount)
            damaged();
        for (int i = 0; i < count; ++i)
            offsets.push_back(start + kBlockHeader + qsizetype(i) * h.recordSize);
        block = next;
    }
    if (qsizetype(offsets.size()) != h.recordCount)
        damaged();
    return offsets;
}

QByteArray readBlob(const char *field, int size, const QByteArray *mb)
{
    const int leader = size - 10;
    if (leader < 0)
        damaged();
    const char *tail = field + leader;
    const quint32 offset = qFromLittleEndian<quint32>(tail);
    const quint32 length = qFromLittleEndian<quint32>(tail + 4);
    if (length == 0)
        return {};
    // Short values live in the record alone.
    if (length <= quint32(leader))
        return QByteArray(field, qsizetype(length));
    if (!mb)
        throw OldTableError(OldTableError::Missing);
    const qint64 block = offset & 0xFFFFFF00u;
    const int index = int(offset & 0xFFu);
    const qint64 mbSize = mb->size();
    if (block < kMbBlock || block + 12 > mbSize)  // block 0 is the file's header
        damaged();
    const int type = u8(*mb, block);
    qint64 start = 0;
    if (index == 0xFF) {
        // A block of its own: type 2, size in 4 KB units, length, modification number, the data.
        if (type != 2 || u32(*mb, block + 3) != length)
            damaged();
        const qint64 units = u16(*mb, block + 1);
        if (qint64(length) + 9 > units * kMbBlock)
            damaged();
        start = block + 9;
    } else {
        // A shared block: type 3, then 64 slots of 5 bytes (offset / 16, length / 16 rounded up,
        // modification number, length mod 16).
        if (type != 3 || index >= 64)
            damaged();
        const qint64 slot = block + 12 + qint64(index) * 5;
        const int at16 = u8(*mb, slot);
        const int len16 = u8(*mb, slot + 1);
        if (at16 == 0 || qint64(length) > qint64(len16) * 16)
            damaged();
        start = block + qint64(at16) * 16;
        if (start + qint64(length) > block + kMbBlock)
            damaged();
    }
    if (start + qint64(length) > mbSize)
        damaged();
    return mb->mid(start, qsizetype(length));
}

}
