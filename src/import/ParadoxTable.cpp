// The Paradox reader: our own checks of the ".DB" layout (ParadoxFormat), pxlib for the header's
// fields and the values of the record part, our own reading of the ".MB" file.
#include "OldTable.h"
#include "ParadoxFormat.h"
extern "C" {
#include <paradox.h>  // a C header without its own extern "C"
}
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <cstdio>
#include <mutex>

namespace pyt::import {

namespace {

using paradox::Header;

// pxlib reports through a callback and carries on; the error is kept and checked after each call.
struct PxErrors {
    bool failed = false;
};

void pxError(pxdoc_t *, int level, const char *, void *data)
{
    if (level != PX_Warning && data)
        static_cast<PxErrors *>(data)->failed = true;
}

OldFieldKind kindOf(int type)
{
    switch (type) {
    case pxfAlpha: return OldFieldKind::Alpha;
    case pxfDate: return OldFieldKind::Date;
    case pxfShort: return OldFieldKind::Short;
    case pxfLong:
    case pxfAutoInc: return OldFieldKind::Long;
    case pxfCurrency:
    case pxfNumber: return OldFieldKind::Number;
    case pxfLogical: return OldFieldKind::Logical;
    case pxfMemoBLOb: return OldFieldKind::Memo;
    case pxfBLOb:
    case pxfFmtMemoBLOb:
    case pxfOLE:
    case pxfBytes: return OldFieldKind::Binary;
    case pxfGraphic: return OldFieldKind::Graphic;
    case pxfTime: return OldFieldKind::Time;
    case pxfTimestamp: return OldFieldKind::Timestamp;
    default: return OldFieldKind::Other;
    }
}

// Day 1 of Paradox dates is 1 January of the year 1; its Julian day number is 1721426.
constexpr qint64 kDayZero = 1721425;

class ParadoxTable : public OldTable {
public:
    ParadoxTable(QByteArray db, QByteArray mb, bool hasMb)
        : m_db(std::move(db)), m_mb(std::move(mb)), m_hasMb(hasMb)
    {
        m_header = paradox::readHeader(m_db);
        m_offsets = paradox::recordOffsets(m_db, m_header);
        openWithPxlib();
        if (!isSupportedCodePage(m_header.codePage))
            throw OldTableError(OldTableError::CodePage, m_header.codePage);
        m_decoder = QStringDecoder(m_header.codePage == 852 ? "IBM852" : "windows-1250", QStringDecoder::Flag::Stateless);
        if (!m_decoder.isValid())
            throw OldTableError(OldTableError::CodePage, m_header.codePage);
        int at = 0;
        for (int i = 0; i < m_header.fieldCount; ++i) {
            OldField f;
            f.kind = kindOf(m_header.fieldTypes[size_t(i)]);
            f.size = m_header.fieldSizes[size_t(i)];
            f.name = m_names.at(i);
            m_fields.push_back(f);
            m_at.push_back(at);
            at += f.size;
        }
    }

    const std::vector<OldField> &fields() const override { return m_fields; }
    int recordCount() const override { return m_header.recordCount; }

    bool next(QVariantList &values) override
    {
        if (m_next >= m_offsets.size())
            return false;
        const char *record = m_db.constData() + m_offsets[m_next++];
        values.clear();
        for (size_t i = 0; i < m_fields.size(); ++i)
            values << value(m_fields[i], m_header.fieldTypes[i], const_cast<char *>(record + m_at[i]));
        if (m_errors.failed)
            throw OldTableError(OldTableError::Damaged);
        return true;
    }

private:
    void openWithPxlib()
    {
        static std::once_flag boot;
        std::call_once(boot, [] { PX_boot(); });
        m_fp.f = fmemopen(m_db.data(), size_t(m_db.size()), "rb");
        m_pxdoc.px = PX_new3(pxError, nullptr, nullptr, nullptr, &m_errors);
        m_px = m_pxdoc.px;
        if (!m_px || !m_fp.f || PX_open_fp(m_px, m_fp.f) < 0 || m_errors.failed)
            throw OldTableError(OldTableError::Damaged);
        m_pxdoc.opened = true;
        // pxlib must see the table as we do.
        if (PX_get_num_fields(m_px) != m_header.fieldCount || PX_get_recordsize(m_px) != m_header.recordSize
            || PX_get_num_records(m_px) != m_header.recordCount)
            throw OldTableError(OldTableError::Damaged);
        m_header.codePage = m_px->px_head->px_doscodepage;
        for (int i = 0; i < m_header.fieldCount; ++i) {
            pxfield_t *f = PX_get_field(m_px, i);
            if (!f || !f->px_fname || f->px_ftype != m_header.fieldTypes[size_t(i)] || f->px_flen != m_header.fieldSizes[size_t(i)])
                throw OldTableError(OldTableError::Damaged);
            m_names << QString::fromLatin1(f->px_fname).trimmed();
        }
    }

    QVariant text(QByteArrayView bytes)
    {
        return bytes.isEmpty() ? QVariant() : QVariant(m_decoder.decode(bytes));
    }

    QVariant value(const OldField &f, int type, char *data)
    {
        switch (f.kind) {
        case OldFieldKind::Alpha: {
            const qsizetype end = QByteArrayView(data, f.size).indexOf('\0');
            return text(QByteArrayView(data, end < 0 ? f.size : end));
        }
        case OldFieldKind::Short: {
            short v = 0;
            return PX_get_data_short(m_px, data, f.size, &v) > 0 ? QVariant(int(v)) : QVariant();
        }
        case OldFieldKind::Long: {
            long v = 0;
            return PX_get_data_long(m_px, data, f.size, &v) > 0 ? QVariant(int(v)) : QVariant();
        }
        case OldFieldKind::Number: {
            double v = 0;
            return PX_get_data_double(m_px, data, f.size, &v) > 0 ? QVariant(v) : QVariant();
        }
        case OldFieldKind::Logical: {
            char v = 0;
            return PX_get_data_byte(m_px, data, f.size, &v) > 0 ? QVariant(v != 0) : QVariant();
        }
        case OldFieldKind::Date: {
            long v = 0;
            if (PX_get_data_long(m_px, data, f.size, &v) <= 0)
                return {};
            const QDate d = QDate::fromJulianDay(kDayZero + v);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case OldFieldKind::Time: {
            long v = 0;
            if (PX_get_data_long(m_px, data, f.size, &v) <= 0 || v < 0 || v >= 86400000)
                return {};
            return QTime::fromMSecsSinceStartOfDay(int(v));
        }
        case OldFieldKind::Timestamp: {
            double v = 0;
            if (PX_get_data_double(m_px, data, f.size, &v) <= 0 || !(v >= 0 && v < 4e14))
                return {};
            const qint64 ms = qint64(v);
            const QDate d = QDate::fromJulianDay(kDayZero + ms / 86400000);
            return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms % 86400000)));
        }
        case OldFieldKind::Memo: {
            const QByteArray b = paradox::readBlob(data, f.size, m_hasMb ? &m_mb : nullptr);
            if (b.isEmpty())
                return {};
            if (b.startsWith("{\\rtf"))
                return b;
            return text(b);
        }
        case OldFieldKind::Binary:
        case OldFieldKind::Graphic: {
            const QByteArray b = type == pxfBytes ? QByteArray(data, f.size)
                                                  : paradox::readBlob(data, f.size, m_hasMb ? &m_mb : nullptr);
            return b.isEmpty() ? QVariant() : QVariant(b);
        }
        case OldFieldKind::Other:
            break;
        }
        return {};
    }

    QByteArray m_db, m_mb;
    bool m_hasMb;
    Header m_header;
    std::vector<qsizetype> m_offsets;
    std::vector<OldField> m_fields;
    std::vector<int> m_at;
    QStringList m_names;
    QStringDecoder m_decoder;
    PxErrors m_errors;
    // Released on every exit, a constructor that throws included; the document before its file.
    struct File {
        FILE *f = nullptr;
        ~File() { if (f) std::fclose(f); }
    } m_fp;
    struct Doc {
        pxdoc_t *px = nullptr;
        bool opened = false;
        ~Doc()
        {
            if (px && opened)
                PX_close(px);
            if (px)
                PX_delete(px);
        }
    } m_pxdoc;
    pxdoc_t *m_px = nullptr;
    size_t m_next = 0;
};

QByteArray readWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw OldTableError(OldTableError::Missing);
    return f.readAll();
}

}

bool isSupportedCodePage(int codePage)
{
    return codePage == 1250 || codePage == 852;
}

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
    const bool hasMb = !mb.isNull();
    return std::make_unique<ParadoxTable>(std::move(db), std::move(mb), hasMb);
}

std::unique_ptr<OldTable> openOldTable(const QString &folder, const QString &table)
{
    const QString db = findFileAnyCase(folder, table + QStringLiteral(".DB"));
    if (db.isEmpty())
        throw OldTableError(OldTableError::Missing);
    const QString mb = findFileAnyCase(folder, table + QStringLiteral(".MB"));
    return std::make_unique<ParadoxTable>(readWhole(db), mb.isEmpty() ? QByteArray() : readWhole(mb), !mb.isEmpty());
}

}
