/*
 * Wraps one prepared Firebird statement. The constructor rewrites :name markers to ?, prepares the
 * text and caches the output layout. execute() encodes the bound QVariants into a newly built
 * input message, then either opens a cursor or runs the statement once. Each row lands in a single
 * output buffer that next() refills and value() decodes into QVariants, converting scaled
 * integers, dates, times and blobs. Text goes through UTF-8 or the platform ANSI codec, depending
 * on the attachment's charset name. Bound values stay in place across executions until
 * clearParams().
 */
#include "platform/Ansi.h"
#include "Firebird.h"
#include "Master.h"
#include <QtEndian>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace fb {

namespace {

// Character-set ids matched against metadata. Columns in the octets set come back as raw bytes.
// Parameters of unknown type get the UTF8 id on a UTF8 attachment.
constexpr unsigned CS_OCTETS = 1;
constexpr unsigned CS_UTF8 = 4;

// Compares case-insensitively, so a charset given as utf8 also counts.
bool isUtf8(const Attachment &a)
{
    return a.params().charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

QString decodeText(const Attachment &a, QByteArrayView b)
{
    // Any charset name other than UTF8 is treated as the platform ANSI encoding.
    return isUtf8(a) ? QString::fromUtf8(b) : pyt::fromAnsi(b);
}

QByteArray encodeText(const Attachment &a, const QString &s)
{
    return isUtf8(a) ? s.toUtf8() : pyt::toAnsi(s);
}

// Computes 10 to the power n by repeated multiplication, and n <= 0 gives 1. It scales fixed-point
// values: scale -2 gives 100, so 12.34 travels as 1234.
qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Pairs message metadata with its buffer. reset() releases the metadata reference and empties the
// buffer, which lets bindInput rebuild the input message on every execute.
struct Meta {
    IMessageMetadata *meta = nullptr;
    std::vector<unsigned char> buf;
    ~Meta() { reset(); }
    void reset()
    {
        if (meta)
            meta->release();
        meta = nullptr;
        buf.clear();
    }
};

}

struct Statement::Impl {
    IStatement *stmt = nullptr;
    // Open cursor. It is non-null only between execute() of a select and close().
    IResultSet *rs = nullptr;
    Meta in, out;
    unsigned type = 0;
    std::vector<QVariant> values;  // bound values by position
    // True only while out.buf holds a fetched row or a single output row. When it is false,
    // isNull() reports every column as null.
    bool rowValid = false;
    // Maps each upper-cased alias to its column index. If two columns share an alias, insert keeps
    // the later one.
    QHash<QString, int> columns;
    // The output layout, read once: fetching large results calls these for every field.
    struct Col { unsigned type, offset, nullOffset, length, charset; int scale; };
    // Field types here have the nullable bit already cleared.
    std::vector<Col> cols;
};

// Replaces each :name outside quotes and comments with ? and records the upper-cased names in
// order. A name used twice is therefore recorded twice. For example, "a = :x -- :y\n and b = :X"
// becomes "a = ? -- :y\n and b = ?" with names X, X.
QString parseNamedParams(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A doubled quote character inside a literal is an escaped quote, so the scan continues
        // past it. An unterminated literal runs to the end of the text, because j reaches n and
        // mid clamps the length.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {  // copy a quoted literal whole
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // Copies a line comment up to, but not including, the newline, which the next
            // iteration copies. With no newline it takes the rest of the text.
            const int j = sql.indexOf(QLatin1Char('\n'), i);
            const int end = j < 0 ? n : j;
            out += sql.mid(i, end - i);
            i = end - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int j = sql.indexOf(QLatin1String("*/"), i + 2);
            const int end = j < 0 ? n : j + 2;
            out += sql.mid(i, end - i);
            i = end - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n
                   && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            // A name starts with a letter or underscore and continues with letters, digits, _ or
            // $. A colon followed by anything else is copied as it is.
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')
                             || sql.at(j) == QLatin1Char('$')))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            // Setting i to j - 1 makes the loop's ++i land on the first character after the name.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

Statement::Statement(Transaction &tr, const QString &sql) : m_tr(tr), d(std::make_unique<Impl>())
{
    // Names are resolved before preparing because the server only accepts positional markers.
    const QString plain = parseNamedParams(sql, &m_paramNames);
    detail::run([&](detail::Status *st) {
        const QByteArray b = encodeText(tr.attachment(), plain);
        d->stmt = tr.attachment().raw()->prepare(st, tr.raw(), unsigned(b.size()), b.constData(), 3,
                                                 IStatement::PREPARE_PREFETCH_METADATA);
        d->type = d->stmt->getType(st);
        // The output metadata is kept for the statement's whole life. out.buf is sized once to the
        // full message length and reused for every fetch.
        d->out.meta = d->stmt->getOutputMetadata(st);
        d->out.buf.resize(d->out.meta->getMessageLength(st));
        const unsigned cnt = d->out.meta->getCount(st);
        for (unsigned i = 0; i < cnt; ++i) {
            d->columns.insert(QString::fromUtf8(d->out.meta->getAlias(st, i)).toUpper(), int(i));
            IMessageMetadata *m = d->out.meta;
            // The & ~1u clears the nullable flag bit, so the stored type compares directly with
            // the SQL_* constants.
            d->cols.push_back({m->getType(st, i) & ~1u, m->getOffset(st, i), m->getNullOffset(st, i), m->getLength(st, i),
                               m->getCharSet(st, i), m->getScale(st, i)});
        }
        // Only the parameter count is taken here. bindInput fetches the input metadata again on
        // each execute to build a message shaped by the bound values.
        IMessageMetadata *inMeta = d->stmt->getInputMetadata(st);
        d->values.resize(inMeta->getCount(st));
        inMeta->release();
    });
    // Names are usable only when every marker in the text was named. When the counts differ,
    // set(name) finds nothing and throws, so set(index) is the only way to bind.
    if (m_paramNames.size() != int(d->values.size()))  // positional "?" mixed with names
        m_paramNames.clear();
}

Statement::~Statement()
{
    // Errors are swallowed because a destructor must not throw.
    try {
        close();
    } catch (const Error &) {
    }
    if (d->stmt) {
        try {
            detail::run([&](detail::Status *st) { d->stmt->free(st); });
        } catch (const Error &) {
            // If freeing the statement fails, only the interface reference is released.
            d->stmt->release();
        }
    }
}

bool Statement::hasParam(const QString &name) const
{
    return m_paramNames.contains(name.toUpper());
}

void Statement::set(const QString &name, const QVariant &value)
{
    // Names are compared upper-cased, so case does not matter. The value goes to every position
    // with that name, so a repeated parameter gets the same value everywhere.
    const QString key = name.toUpper();
    bool found = false;
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (m_paramNames.at(i) == key) {
            d->values[size_t(i)] = value;
            found = true;
        }
    if (!found)
        throw Error(QStringLiteral("Brak parametru %1 w zapytaniu").arg(name));
}

void Statement::set(int index, const QVariant &value)
{
    if (index < 0 || size_t(index) >= d->values.size())
        throw Error(QStringLiteral("Brak parametru nr %1 w zapytaniu").arg(index));
    d->values[size_t(index)] = value;
}

void Statement::clearParams()
{
    // Resets every value to null. Without this call, the values from the previous execute are sent
    // again.
    for (auto &v : d->values)
        v = QVariant();
}

// Builds the input message from the server's parameter metadata, adjusted per value. Text
// parameters become VARYING with exactly this value's byte length. Parameters the server could not
// type become VARYING text. All type changes go through the builder first, and the final layout is
// then read back for offsets.
void Statement::bindInput()
{
    // The old input metadata is dropped first. With no parameters, in.meta stays null and execute
    // passes no input message.
    d->in.reset();
    if (d->values.empty())
        return;
    Attachment &att = m_tr.attachment();
    detail::run([&](detail::Status *st) {
        IMessageMetadata *orig = d->stmt->getInputMetadata(st);
        IMetadataBuilder *b = orig->getBuilder(st);
        // Encoded text is kept per index between the two passes. Each value is converted once, and
        // the length set in the first pass matches the bytes copied in the second.
        std::vector<QByteArray> texts(d->values.size());
        for (unsigned i = 0; i < d->values.size(); ++i) {
            const QVariant &v = d->values[i];
            unsigned t = orig->getType(st, i) & ~1u;
            if (t == SQL_NULL) {  // the server could not tell; take the value's own type
                t = SQL_VARYING;
                b->setCharSet(st, i, isUtf8(att) ? CS_UTF8 : 51);
            }
            if ((t == SQL_TEXT || t == SQL_VARYING) && !v.isNull()) {
                // A QByteArray value is sent as raw bytes without any charset conversion.
                texts[i] = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : encodeText(att, v.toString());
                t = SQL_VARYING;
                // The length is at least 1, so an empty string still gets a valid field. On a UTF8
                // attachment, "zażółć" takes 10 bytes.
                b->setLength(st, i, std::max<unsigned>(1, unsigned(texts[i].size())));
            }
            // Every parameter is made nullable, so a null QVariant can always be sent through the
            // null indicator, whatever the server declared.
            b->setType(st, i, t | 1u);
        }
        orig->release();
        d->in.meta = b->getMetadata(st);
        b->release();
        IMessageMetadata *m = d->in.meta;
        d->in.buf.assign(m->getMessageLength(st), 0);
        unsigned char *buf = d->in.buf.data();
        for (unsigned i = 0; i < d->values.size(); ++i) {
            const QVariant &v = d->values[i];
            // The null indicator is a short: -1 means NULL and 0 means a value follows. A null
            // value leaves its data bytes zero from the assign above.
            auto *null = reinterpret_cast<short *>(buf + m->getNullOffset(st, i));
            unsigned char *p = buf + m->getOffset(st, i);
            *null = v.isNull() ? -1 : 0;
            if (v.isNull())
                continue;
            const unsigned t = m->getType(st, i) & ~1u;
            const int scale = m->getScale(st, i);
            auto scaled = [&]() -> qint64 {
                // A fixed-point value is multiplied by 10^-scale and rounded to the nearest
                // integer, which absorbs binary error: 12.34 at scale -2 gives 1233.99... and then
                // 1234. Without a negative scale the value is taken whole through toLongLong.
                return scale < 0 ? qint64(std::llround(v.toDouble() * double(pow10(-scale)))) : v.toLongLong();
            };
            switch (t) {
            case SQL_VARYING: {
                const QByteArray &s = texts[i];
                const quint16 len = quint16(s.size());
                // VARYING layout is a 2-byte length in native byte order followed by the bytes.
                // The field was sized by setLength in the first pass.
                memcpy(p, &len, 2);
                memcpy(p + 2, s.constData(), size_t(s.size()));
                break;
            }
            case SQL_SHORT: { const qint16 x = qint16(scaled()); memcpy(p, &x, 2); break; }
            case SQL_LONG: { const qint32 x = qint32(scaled()); memcpy(p, &x, 4); break; }
            case SQL_INT64: { const qint64 x = scaled(); memcpy(p, &x, 8); break; }
            case SQL_FLOAT: { const float x = v.toFloat(); memcpy(p, &x, 4); break; }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: { const double x = v.toDouble(); memcpy(p, &x, 8); break; }
            case SQL_BOOLEAN: { *p = v.toBool() ? 1 : 0; break; }
            case SQL_TYPE_DATE: {
                const QDate dt = v.toDate();
                const ISC_DATE x = detail::util()->encodeDate(unsigned(dt.year()), unsigned(dt.month()), unsigned(dt.day()));
                memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_TYPE_TIME: {
                const QTime tm = v.toTime();
                // Qt milliseconds times 10 give the ten-thousandths of a second that the encoded
                // time counts, so 250 ms becomes 2500.
                const ISC_TIME x = detail::util()->encodeTime(unsigned(tm.hour()), unsigned(tm.minute()), unsigned(tm.second()), unsigned(tm.msec() * 10));
                memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dtm = v.toDateTime();
                ISC_TIMESTAMP x;
                x.timestamp_date = detail::util()->encodeDate(unsigned(dtm.date().year()), unsigned(dtm.date().month()), unsigned(dtm.date().day()));
                x.timestamp_time = detail::util()->encodeTime(unsigned(dtm.time().hour()), unsigned(dtm.time().minute()), unsigned(dtm.time().second()), unsigned(dtm.time().msec() * 10));
                memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_BLOB: {
                const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : encodeText(att, v.toString());
                // A blob parameter is first written as a new blob in the same transaction, and
                // only its id goes into the message.
                const BlobId id = writeBlob(m_tr, bytes);
                const ISC_QUAD q{ISC_LONG(id.high), id.low};
                memcpy(p, &q, sizeof q);
                break;
            }
            default:
                throw Error(QStringLiteral("Nieobsługiwany typ parametru %1").arg(t));
            }
        }
    });
}

void Statement::execute()
{
    // Any open cursor is closed and the input message rebuilt each time, so changed values take
    // effect.
    close();
    bindInput();
    detail::run([&](detail::Status *st) {
        ITransaction *tra = m_tr.raw();
        if (isSelect()) {
            d->rs = d->stmt->openCursor(st, tra, d->in.meta, d->in.buf.data(), d->out.meta, 0);
            d->rowValid = false;
        } else {
            // A non-select statement that has outputs fills out.buf directly. Its single row is
            // readable at once because rowValid is set.
            const bool hasOut = d->out.meta->getCount(st) > 0;
            d->stmt->execute(st, tra, d->in.meta, d->in.buf.data(), hasOut ? d->out.meta : nullptr,
                             hasOut ? d->out.buf.data() : nullptr);
            d->rowValid = hasOut;
        }
    });
}

bool Statement::isSelect() const
{
    return d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
}

bool Statement::next()
{
    if (!d->rs)
        return false;
    // Any fetch result other than OK, such as end of data, marks the row invalid. Later value()
    // calls then return null.
    const int r = detail::run([&](detail::Status *st) { return d->rs->fetchNext(st, d->out.buf.data()); });
    d->rowValid = r == IStatus::RESULT_OK;
    return d->rowValid;
}

void Statement::close()
{
    d->rowValid = false;
    if (!d->rs)
        return;
    IResultSet *rs = d->rs;
    // The cursor pointer is cleared before closing, so a failed close never leaves d->rs pointing
    // at it. On failure the reference is released and the error rethrown.
    d->rs = nullptr;
    try {
        detail::run([&](detail::Status *st) { rs->close(st); });
    } catch (const Error &) {
        rs->release();
        throw;
    }
}

int Statement::rowsAffected() const
{
    // Asks the server on every call and narrows the count to int.
    return int(detail::run([&](detail::Status *st) { return d->stmt->getAffectedRecords(st); }));
}

int Statement::columnCount() const
{
    return int(d->cols.size());
}

QString Statement::columnName(int i) const
{
    // Returns the alias exactly as the server reports it, not upper-cased.
    return detail::run([&](detail::Status *st) { return QString::fromUtf8(d->out.meta->getAlias(st, unsigned(i))); });
}

int Statement::columnIndex(const QString &name) const
{
    // Case-insensitive lookup that returns -1 when the name is absent.
    return d->columns.value(name.toUpper(), -1);
}

ColumnKind Statement::columnKind(int i) const
{
    return detail::run([&](detail::Status *st) {
        const unsigned t = d->out.meta->getType(st, unsigned(i)) & ~1u;
        const int scale = d->out.meta->getScale(st, unsigned(i));
        switch (t) {
        case SQL_TEXT: case SQL_VARYING: return ColumnKind::Text;
        // An integer type with a negative scale is fixed-point, so it is reported as Numeric.
        case SQL_SHORT: case SQL_LONG: case SQL_INT64: return scale < 0 ? ColumnKind::Numeric : ColumnKind::Integer;
        case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: return ColumnKind::Float;
        case SQL_TYPE_DATE: return ColumnKind::Date;
        case SQL_TYPE_TIME: return ColumnKind::Time;
        case SQL_TIMESTAMP: return ColumnKind::Timestamp;
        case SQL_BLOB: return ColumnKind::Blob;
        case SQL_BOOLEAN: return ColumnKind::Boolean;
        default: return ColumnKind::Other;
        }
    });
}

bool Statement::isNull(int i) const
{
    // An out-of-range index or a missing current row counts as null, so value() returns an empty
    // QVariant instead of reading the buffer.
    if (!d->rowValid || i < 0 || i >= columnCount())
        return true;
    return *reinterpret_cast<const short *>(d->out.buf.data() + d->cols[size_t(i)].nullOffset) != 0;
}

BlobId Statement::blobId(int i) const
{
    // A default BlobId is returned when the column is null.
    BlobId id;
    if (isNull(i))
        return id;
    ISC_QUAD q;
    memcpy(&q, d->out.buf.data() + d->cols[size_t(i)].offset, sizeof q);
    id.high = quint32(q.gds_quad_high);
    id.low = q.gds_quad_low;
    id.null = false;
    return id;
}

QVariant Statement::value(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Brak kolumny %1 w wyniku zapytania").arg(name));
    return value(i);
}

// Decodes a field of the last fetched row from the cached layout. Scaled integers become doubles:
// raw 1234 at scale -2 gives 12.34. Unscaled SHORT and LONG become int, and unscaled INT64 becomes
// qint64. Blobs are read whole in the statement's transaction.
QVariant Statement::value(int i) const
{
    if (isNull(i))
        return QVariant();
    const Attachment &att = m_tr.attachment();
    const Impl::Col &c = d->cols[size_t(i)];
    return [&]() -> QVariant {  // no status needed: nothing here calls the client library but readBlob
        const unsigned char *p = d->out.buf.data() + c.offset;
        const unsigned t = c.type;
        const int scale = c.scale;
        const bool octets = c.charset == CS_OCTETS;
        auto num = [&](qint64 x) -> QVariant {
            return scale < 0 ? QVariant(double(x) / double(pow10(-scale))) : QVariant(x);
        };
        switch (t) {
        case SQL_TEXT: {
            // CHAR fields come back at their full declared byte length, trailing padding included.
            const QByteArrayView b(reinterpret_cast<const char *>(p), qsizetype(c.length));
            return octets ? QVariant(b.toByteArray()) : QVariant(decodeText(att, b));
        }
        case SQL_VARYING: {
            quint16 len;
            memcpy(&len, p, 2);
            const QByteArrayView b(reinterpret_cast<const char *>(p + 2), len);
            return octets ? QVariant(b.toByteArray()) : QVariant(decodeText(att, b));
        }
        case SQL_SHORT: { qint16 x; memcpy(&x, p, 2); return scale < 0 ? num(x) : QVariant(int(x)); }
        case SQL_LONG: { qint32 x; memcpy(&x, p, 4); return scale < 0 ? num(x) : QVariant(int(x)); }
        // num() handles both the scaled and the unscaled INT64 case.
        case SQL_INT64: { qint64 x; memcpy(&x, p, 8); return num(x); }
        case SQL_FLOAT: { float x; memcpy(&x, p, 4); return double(x); }
        case SQL_DOUBLE: case SQL_D_FLOAT: { double x; memcpy(&x, p, 8); return x; }
        case SQL_BOOLEAN: return bool(*p);
        case SQL_TYPE_DATE: {
            ISC_DATE x; memcpy(&x, p, sizeof x);
            unsigned y, mo, dd; detail::util()->decodeDate(x, &y, &mo, &dd);
            return QDate(int(y), int(mo), int(dd));
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x; memcpy(&x, p, sizeof x);
            unsigned h, mi, s, f; detail::util()->decodeTime(x, &h, &mi, &s, &f);
            // Dividing the fraction by 10 turns ten-thousandths back into Qt milliseconds.
            return QTime(int(h), int(mi), int(s), int(f / 10));
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x; memcpy(&x, p, sizeof x);
            unsigned y, mo, dd, h, mi, s, f;
            detail::util()->decodeDate(x.timestamp_date, &y, &mo, &dd);
            detail::util()->decodeTime(x.timestamp_time, &h, &mi, &s, &f);
            return QDateTime(QDate(int(y), int(mo), int(dd)), QTime(int(h), int(mi), int(s), int(f / 10)));
        }
        case SQL_BLOB:
            return readBlob(m_tr, blobId(i));
        default:
            throw Error(QStringLiteral("Nieobsługiwany typ kolumny %1").arg(t));
        }
    }();
}

// Collects the rows left from the current cursor position. With no open cursor it returns an empty
// vector.
std::vector<QVariantList> Statement::fetchAll()
{
    std::vector<QVariantList> rows;
    const int n = columnCount();
    while (next()) {
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r.append(value(i));
        rows.push_back(std::move(r));
    }
    return rows;
}

QByteArray readBlob(Transaction &tr, const BlobId &id)
{
    // A null id gives an empty array without calling the server.
    if (id.null)
        return QByteArray();
    QByteArray out;
    detail::run([&](detail::Status *st) {
        ISC_QUAD q{ISC_LONG(id.high), id.low};
        IBlob *blob = tr.attachment().raw()->openBlob(st, tr.raw(), &q, 0, nullptr);
        char buf[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(st, sizeof buf, buf, &got);
            // A full segment (OK) and a partial one (SEGMENT) are both appended. Any other result,
            // such as end of blob, ends the loop.
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                out.append(buf, qsizetype(got));
            else
                break;
        }
        blob->close(st);
    });
    return out;
}

// Creates a blob in the transaction and writes the bytes in 32768-byte segments: 70000 bytes go as
// 32768, 32768 and 4464. Empty input writes no segment but still returns a non-null id.
BlobId writeBlob(Transaction &tr, QByteArrayView bytes)
{
    BlobId id;
    detail::run([&](detail::Status *st) {
        ISC_QUAD q;
        IBlob *blob = tr.attachment().raw()->createBlob(st, tr.raw(), &q, 0, nullptr);
        constexpr qsizetype chunk = 32768;
        for (qsizetype pos = 0; pos < bytes.size(); pos += chunk) {
            const qsizetype n = std::min(chunk, bytes.size() - pos);
            blob->putSegment(st, unsigned(n), bytes.data() + pos);
        }
        blob->close(st);
        id.high = quint32(q.gds_quad_high);
        id.low = q.gds_quad_low;
        id.null = false;
    });
    return id;
}

}
