#include "RawFile.h"
#include "platform/SaveWhole.h"
#include "platform/Ansi.h"
#include "platform/Prompter.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>

namespace pyt::rawfile {

namespace {

using bank::Column;
using bank::ColumnKind;

// Fixed-layout binary records, one table per file, with all numbers little-endian. Each column is
// written as its value, then a 4-byte indicator: a 2-byte null flag, which is -1 for null,
// followed by 2 zero bytes. readRecords turns a file into rows for LoadRawFile to insert.
// WriteRawFile selects a table in its declared column order and writes one record per row through
// writeRecord into a QSaveFile.
const QDate kEpoch(1858, 11, 17);  // day 0 of the client library's dates

bool readExact(QIODevice &in, qint64 n, QByteArray *out)
{
    *out = in.read(n);
    return out->size() == n;
}

qint64 pow10(int n)
{
    // For example, pow10(2) is 100 and pow10(0) is 1. This is the scale factor that turns stored
    // integers into decimals and back.
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// One value and its indicator; false when the file ends inside it.
bool readValue(QIODevice &in, const Column &c, QVariant *value)
{
    QByteArray b;
    QVariant v;
    bool blobEmpty = false;
    switch (c.kind) {
    case ColumnKind::SmallInt:
        if (!readExact(in, 2, &b)) return false;
        v = int(qFromLittleEndian<qint16>(b.constData()));
        break;
    case ColumnKind::Integer:
        if (!readExact(in, 4, &b)) return false;
        v = int(qFromLittleEndian<qint32>(b.constData()));
        break;
    case ColumnKind::Decimal: {
        const int w = c.rawWidth();
        if (!readExact(in, w, &b)) return false;
        // rawWidth picks between 4 and 8 bytes. The integer is divided by 10^scale, so 12345 with
        // scale 2 reads as 123.45.
        const qint64 x = w == 4 ? qFromLittleEndian<qint32>(b.constData()) : qFromLittleEndian<qint64>(b.constData());
        v = double(x) / double(pow10(c.scale));
        break;
    }
    case ColumnKind::VarChar: {
        // A VarChar always occupies its full declared length plus the 2-byte length prefix. With
        // length 10 and "abc" stored, 12 bytes are read and 3 of them are used. The prefix is
        // capped at the length.
        if (!readExact(in, c.length + 2, &b)) return false;
        const int len = std::min<int>(qFromLittleEndian<quint16>(b.constData()), c.length);
        v = fromAnsi(QByteArrayView(b.constData() + 2, len));
        break;
    }
    case ColumnKind::Blob: {
        if (!readExact(in, 4, &b)) return false;
        const quint32 n = qFromLittleEndian<quint32>(b.constData());
        // On files of known size, a length running past the end ends the read instead of
        // allocating it.
        if (!in.isSequential() && qint64(n) > in.size() - in.pos())  // a cut record, not a huge read
            return false;
        if (!readExact(in, qint64(n), &b)) return false;
        // A zero-length blob counts as null, matching writeRecord, which writes empty blobs as
        // null.
        blobEmpty = n == 0;
        v = b;
        break;
    }
    case ColumnKind::Timestamp: {
        if (!readExact(in, 8, &b)) return false;
        const qint32 days = qFromLittleEndian<qint32>(b.constData());
        const quint32 ticks = qFromLittleEndian<quint32>(b.constData() + 4);
        // Ticks are tenths of a millisecond: 36000000 ticks become 3600000 ms, which is 01:00.
        v = QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ticks / 10)));
        break;
    }
    }
    QByteArray ind;
    if (!readExact(in, 4, &ind))
        return false;
    // Only the first two bytes of the indicator are examined; the other two are read and skipped.
    const bool null = qFromLittleEndian<qint16>(ind.constData()) == -1 || blobEmpty;
    *value = null ? QVariant() : v;
    return true;
}

void put(QByteArray &out, qint64 x, int width)
{
    // The value is written as 8 little-endian bytes and only the low width bytes are kept. For
    // example, -1 at width 2 gives FF FF.
    char buf[8];
    qToLittleEndian<qint64>(x, buf);
    out.append(buf, width);
}

}

std::vector<QVariantList> readRecords(QIODevice &in, const bank::Table &table)
{
    std::vector<QVariantList> rows;
    while (!in.atEnd()) {
        QVariantList row;
        row.reserve(qsizetype(table.columns.size()));
        for (const Column &c : table.columns) {
            QVariant v;
            // A record cut short by the end of the file is dropped, and the complete rows read
            // before it are returned.
            if (!readValue(in, c, &v))
                return rows;
            row << v;
        }
        rows.push_back(row);
    }
    return rows;
}

void writeRecord(QIODevice &out, const bank::Table &table, const QVariantList &row)
{
    QByteArray rec;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const Column &c = table.columns[i];
        // Columns missing from a short row are written as null.
        const QVariant v = qsizetype(i) < row.size() ? row.at(qsizetype(i)) : QVariant();
        const bool null = v.isNull() || (c.kind == ColumnKind::Blob && v.toByteArray().isEmpty());
        switch (c.kind) {
        case ColumnKind::SmallInt: put(rec, null ? 0 : v.toInt(), 2); break;
        case ColumnKind::Integer: put(rec, null ? 0 : v.toInt(), 4); break;
        case ColumnKind::Decimal:
            // Decimals are scaled and rounded to the nearest integer, so 123.45 with scale 2 is
            // stored as 12345.
            put(rec, null ? 0 : std::llround(v.toDouble() * double(pow10(c.scale))), c.rawWidth());
            break;
        case ColumnKind::VarChar: {
            // The text is cut to the declared length in bytes after ANSI conversion. It is then
            // zero-padded so every record of a table has the same VarChar width.
            QByteArray text = null ? QByteArray() : toAnsi(v.toString()).left(c.length);
            put(rec, text.size(), 2);
            text.resize(c.length, '\0');
            rec += text;
            break;
        }
        case ColumnKind::Blob: {
            const QByteArray bytes = null ? QByteArray() : v.toByteArray();
            put(rec, bytes.size(), 4);
            rec += bytes;
            break;
        }
        case ColumnKind::Timestamp: {
            const QDateTime dt = v.toDateTime();
            put(rec, null ? 0 : kEpoch.daysTo(dt.date()), 4);
            // Milliseconds are multiplied by 10, the inverse of the division in readValue.
            put(rec, null ? 0 : qint64(dt.time().msecsSinceStartOfDay()) * 10, 4);
            break;
        }
        }
        put(rec, null ? -1 : 0, 2);
        put(rec, 0, 2);
    }
    out.write(rec);
}

int LoadRawFile(bank::BankDatabase &db, const QString &tableName, const QString &path)
{
    const bank::Table &table = bank::schemaTable(tableName);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    // The whole file is read before anything is inserted. Values are bound by position, so the
    // file's column order must match that of insertStatement. No commit happens here.
    const std::vector<QVariantList> rows = readRecords(f, table);
    fb::Statement st(db.transaction(), bank::insertStatement(table));
    for (const QVariantList &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            st.set(int(i), row.at(i));
        st.execute();
    }
    return int(rows.size());
}

bool WriteRawFile(bank::BankDatabase &db, const QString &tableName, const QString &folder)
{
    const bank::Table &table = bank::schemaTable(tableName);
    // The columns are named so that the file follows the declared order whatever the bank's history.
    fb::Statement st(db.transaction(), QStringLiteral("select %1 from %2").arg(table.columnNames().join(QStringLiteral(", ")), table.name));
    st.execute();
    // QSaveFile replaces the existing .RAW file only when commitWhole succeeds, so a failure or
    // exception leaves the old file in place.
    QSaveFile f(QDir(folder).filePath(table.name + QStringLiteral(".RAW")));
    if (!f.open(QIODevice::WriteOnly))
        throw UserError(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
    while (st.next()) {
        QVariantList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
        writeRecord(f, table, row);
    }
    if (!commitWhole(f))
        throw UserError(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
    // Failures throw UserError, so the result is always true.
    return true;
}

}
