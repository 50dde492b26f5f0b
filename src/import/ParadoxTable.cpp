// The Paradox reader: the ".DB" file's header, block chain and record values and the ".MB" file's
// memo and binary values, all read by ParadoxFormat after their bounds are checked.
#include "OldTable.h"
#include "ParadoxFormat.h"
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <cmath>

namespace pyt::import {

namespace {

namespace px = paradox;

// AutoInc reads as Long, Currency as Number, and Blob, FmtMemo, Ole and Bytes as Binary. Bcd and
// any other type become Other, whose values are always null in value().
OldFieldKind kindOf(int type)
{
    switch (type) {
    case px::Alpha: return OldFieldKind::Alpha;
    case px::Date: return OldFieldKind::Date;
    case px::Short: return OldFieldKind::Short;
    case px::Long:
    case px::AutoInc: return OldFieldKind::Long;
    case px::Currency:
    case px::Number: return OldFieldKind::Number;
    case px::Logical: return OldFieldKind::Logical;
    case px::Memo: return OldFieldKind::Memo;
    case px::Blob:
    case px::FmtMemo:
    case px::Ole:
    case px::Bytes: return OldFieldKind::Binary;
    case px::Graphic: return OldFieldKind::Graphic;
    case px::Time: return OldFieldKind::Time;
    case px::Timestamp: return OldFieldKind::Timestamp;
    default: return OldFieldKind::Other;
    }
}

// Day 1 of Paradox dates is 1 January of the year 1, Julian day 1721426.
constexpr qint64 kDayZero = 1721425;
// Time fields hold milliseconds since midnight and timestamps hold milliseconds counted from day
// 0; both are split by this.
constexpr qint64 kMsPerDay = 86400000;

// Holds both files whole. The block chain is checked in the constructor, so next only walks
// m_offsets.
class ParadoxTable : public OldTable {
public:
    // The header and record offsets are checked before the code page, so a damaged file reports
    // Damaged first. A header that names no code page (0) is refused as CodePage 0.
    ParadoxTable(QByteArray db, QByteArray mb, bool hasMb) : m_db(std::move(db)), m_mb(std::move(mb)), m_hasMb(hasMb)
    {
        m_header = px::readHeader(m_db);
        m_offsets = px::recordOffsets(m_db, m_header);
        if (!isSupportedCodePage(m_header.codePage))
            throw OldTableError(OldTableError::CodePage, m_header.codePage);
        // 852 selects IBM852 and 1250 selects windows-1250. Stateless decoding keeps each field
        // independent of the bytes decoded before it.
        m_decoder = QStringDecoder(m_header.codePage == 852 ? "IBM852" : "windows-1250", QStringDecoder::Flag::Stateless);
        if (!m_decoder.isValid())
            throw OldTableError(OldTableError::CodePage, m_header.codePage);
        // m_at holds each field's start in the record: sizes 10, 4 and 1 give 0, 10 and 14.
        int at = 0;
        for (int i = 0; i < m_header.fieldCount; ++i) {
            OldField f;
            f.kind = kindOf(m_header.fieldTypes[size_t(i)]);
            f.size = m_header.fieldSizes[size_t(i)];
            f.name = QString(m_decoder.decode(m_header.fieldNames[size_t(i)])).trimmed();
            m_fields.push_back(f);
            m_at.push_back(at);
            at += f.size;
        }
    }

    const std::vector<OldField> &fields() const override { return m_fields; }
    int recordCount() const override { return m_header.recordCount; }

    // values is replaced, not appended to; after the last record, every further call returns
    // false.
    bool next(QVariantList &values) override
    {
        if (m_next >= m_offsets.size())
            return false;
        const char *record = m_db.constData() + m_offsets[m_next++];
        values.clear();
        for (size_t i = 0; i < m_fields.size(); ++i)
            values << value(m_fields[i], m_header.fieldTypes[i], record + m_at[i]);
        return true;
    }

private:
    // Empty bytes give a null value, so an all-zero Alpha field reads as empty rather than as an
    // empty string.
    QVariant text(QByteArrayView bytes)
    {
        return bytes.isEmpty() ? QVariant() : QVariant(m_decoder.decode(bytes));
    }

    QByteArray blob(const char *data, int size) const
    {
        // m_hasMb, not whether m_mb is empty, decides whether readBlob may look into the MB bytes.
        return px::readBlob(data, size, m_hasMb ? &m_mb : nullptr);
    }

    QVariant value(const OldField &f, int type, const char *data)
    {
        switch (f.kind) {
        case OldFieldKind::Alpha: {
            // Text ends at the first zero byte or fills the field: "ABC" followed by zeros in a
            // 10-byte field gives ABC.
            const qsizetype end = QByteArrayView(data, f.size).indexOf('\0');
            return text(QByteArrayView(data, end < 0 ? f.size : end));
        }
        case OldFieldKind::Short:
        case OldFieldKind::Long: {
            const auto v = px::integerValue(data, f.size);
            return v ? QVariant(int(*v)) : QVariant();
        }
        case OldFieldKind::Number: {
            const auto v = px::numberValue(data, f.size);
            // NaN and infinities read as null.
            return v && std::isfinite(*v) ? QVariant(*v) : QVariant();
        }
        case OldFieldKind::Logical: {
            const auto v = px::logicalValue(data, f.size);
            return v ? QVariant(*v) : QVariant();
        }
        case OldFieldKind::Date: {
            const auto v = px::integerValue(data, f.size);
            // Day numbers of 0 or below read as null; day 1 maps to Julian day 1721426.
            const QDate d = v && *v > 0 ? QDate::fromJulianDay(kDayZero + *v) : QDate();
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case OldFieldKind::Time: {
            const auto v = px::integerValue(data, f.size);
            return v && *v >= 0 && *v < kMsPerDay ? QVariant(QTime::fromMSecsSinceStartOfDay(int(*v))) : QVariant();
        }
        case OldFieldKind::Timestamp: {
            const auto v = px::numberValue(data, f.size);
            // The lower bound keeps the day at 1 or later: for example, 2 days plus 3 600 000 ms
            // gives day 2 at 01:00.
            if (!v || !(*v >= kMsPerDay && *v < 4e14))  // from 1 January of the year 1 to about 12 000
                return {};
            const qint64 ms = qint64(*v);
            return QDateTime(QDate::fromJulianDay(kDayZero + ms / kMsPerDay), QTime::fromMSecsSinceStartOfDay(int(ms % kMsPerDay)));
        }
        case OldFieldKind::Memo: {
            const QByteArray b = blob(data, f.size);
            if (b.isEmpty())
                return {};
            // RTF memos are kept as raw bytes; any other memo is decoded from the code page.
            if (b.startsWith("{\\rtf"))
                return b;
            return text(b);
        }
        case OldFieldKind::Binary:
        case OldFieldKind::Graphic: {
            // Bytes fields are stored wholly in the record; the other binary kinds go through the
            // MB pointer.
            const QByteArray b = type == px::Bytes ? QByteArray(data, f.size) : blob(data, f.size);
            return b.isEmpty() ? QVariant() : QVariant(b);
        }
        case OldFieldKind::Other:
            break;
        }
        return {};
    }

    QByteArray m_db, m_mb;
    bool m_hasMb;
    px::Header m_header;
    std::vector<qsizetype> m_offsets;
    std::vector<OldField> m_fields;
    std::vector<int> m_at;
    QStringDecoder m_decoder;
    size_t m_next = 0;
};

QByteArray readWhole(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened counts as Missing, the same as one that is not found.
    if (!f.open(QIODevice::ReadOnly))
        throw OldTableError(OldTableError::Missing);
    return f.readAll();
}

}

bool isSupportedCodePage(int codePage)
{
    return codePage == 1250 || codePage == 852;
}

// The exact name is tried first; otherwise the result is the first entry in QDir's listing that
// matches without regard to case, hidden files included.
QString findFileAnyCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

std::unique_ptr<OldTable> openParadoxTable(QByteArray db, QByteArray mb)
{
    // A null QByteArray means there is no MB file; an empty but non-null one counts as present.
    const bool hasMb = !mb.isNull();
    return std::make_unique<ParadoxTable>(std::move(db), std::move(mb), hasMb);
}

std::unique_ptr<OldTable> openOldTable(const QString &folder, const QString &table)
{
    const QString db = findFileAnyCase(folder, table + QStringLiteral(".DB"));
    if (db.isEmpty())
        throw OldTableError(OldTableError::Missing);
    // The MB file is optional here. Without it, only values stored outside the record fail, as
    // Missing.
    const QString mb = findFileAnyCase(folder, table + QStringLiteral(".MB"));
    return std::make_unique<ParadoxTable>(readWhole(db), mb.isEmpty() ? QByteArray() : readWhole(mb), !mb.isEmpty());
}

}
