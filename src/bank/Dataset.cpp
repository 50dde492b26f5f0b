/*
 * A client-side row cache over one SELECT cursor, with a one-row edit buffer. open runs the select
 * on the shared transaction, builds the field list and fetches rows on demand through fetchMore.
 * The cursor is dropped when it runs out, so a null m_cursor means every row is cached. BLOB
 * columns are stored as ids and read lazily; a per-row 64-bit mask records which are loaded, and a
 * row left behind gives its loaded BLOBs back. Moves go through scrollTo, which calls
 * checkBrowseMode first and lets a beforeScroll handler that sets m_abort stop the move.
 */
#include "Dataset.h"
#include "Schema.h"
#include "platform/Prompter.h"
#include <QLoggingCategory>


namespace pyt::bank {

Q_DECLARE_LOGGING_CATEGORY(lcData)

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal; a null and a non-null are not.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    auto numeric = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        case QMetaType::Bool:
            return true;
        default:
            return false;
        }
    };
    // If either side is numeric, both are compared as doubles. Int 5 equals QString "5", and bool
    // true counts as 1. A side that does not convert, such as "abc", makes the result false.
    if (numeric(a) || numeric(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        return okA && okB && x == y;
    }
    // Byte arrays compare byte by byte and strings as text; anything else uses QVariant equality.
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

Dataset::Dataset(BankDatabase &db, QString name, QString table, QString generator, QObject *parent)
    : QObject(parent), m_db(db), m_name(std::move(name)), m_table(std::move(table)), m_generator(std::move(generator))
{
    setObjectName(m_name);
}

Dataset::~Dataset()
{
    // The cursor is released in the body, before the members are destroyed.
    m_cursor.reset();
}

void Dataset::setSelectSQL(const QStringList &lines)
{
    // Closing makes the next open run the new lines.
    close();
    m_select = lines;
}

void Dataset::setSelectLine(int index, const QString &line)
{
    close();
    while (m_select.size() <= index)
        m_select << QString();
    m_select[index] = line;
}

bool Dataset::fire(void (Dataset::*signal)())
{
    // Cleared before and after the signal, so an abort raised earlier never vetoes a later event.
    m_abort = false;
    (this->*signal)();
    const bool go = !m_abort;
    m_abort = false;
    return go;
}

// ---- opening and fetching ----

void Dataset::open()
{
    // Already open is a no-op. To rerun the select, close first, as setSelectSQL does.
    if (isOpen())
        return;
    if (m_select.isEmpty())
        throw fb::Error(QStringLiteral("Zbiór %1 nie ma instrukcji SELECT").arg(m_name));
    // The statement runs before any member changes, so a failing select leaves the dataset as it
    // was.
    auto st = std::make_unique<fb::Statement>(m_db.transaction(), joinLines(m_select));
    st->execute();
    const int n = st->columnCount();
    std::vector<Field> fields(static_cast<size_t>(n));
    QHash<QString, int> index;
    int slots = 0;
    for (int i = 0; i < n; ++i) {
        Field &f = fields[size_t(i)];
        // Names are upper-cased to match the upper-cased lookup in fieldIndex. With duplicate
        // names, the first column keeps the index.
        f.name = st->columnName(i).toUpper();
        f.blob = st->columnKind(i) == fb::ColumnKind::Blob;
        // Each BLOB takes the next slot. The slot indexes Row::blobs and selects the bit in
        // blobRead.
        if (f.blob)
            f.blobSlot = slots++;
        // Labels, widths and validators set before open are applied from the maps that keep them
        // across opens.
        f.label = m_pendingLabels.value(f.name, f.name);
        f.width = m_pendingWidths.value(f.name, 0);
        f.validator = m_validators.value(f.name);
        if (!index.contains(f.name))
            index.insert(f.name, i);
    }
    // The limit is 64 because blobRead is a quint64 mask.
    if (slots > 64)
        throw fb::Error(QStringLiteral("Zbyt wiele pól BLOB w zbiorze %1").arg(m_name));
    Q_EMIT aboutToReset();
    m_fields = std::move(fields);
    m_fieldIndex = std::move(index);
    m_rows.clear();
    m_cursor = std::move(st);
    m_state = DatasetState::Browse;
    m_modified = false;
    m_editRow = -1;
    m_cur = -1;
    // One row is enough to know whether the result is empty and to place the current row.
    fetchMore(1);
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    Q_EMIT wasReset();
    Q_EMIT afterOpen();
    Q_EMIT currentRowChanged(m_cur);
    Q_EMIT afterScroll();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    Q_EMIT beforeClose();
    if (editing())
        cancel();
    Q_EMIT aboutToReset();
    try {
        // Releasing the cursor can throw from the driver.
        m_cursor.reset();
    } catch (const std::exception &e) {
        // The rows are let go all the same; a cursor the server no longer knows is no loss.
        qCWarning(lcData) << "closing" << m_name << "-" << e.what();
    }
    m_rows.clear();
    // Returns the memory of a large result, not just the elements.
    m_rows.shrink_to_fit();
    m_cur = -1;
    m_editRow = -1;
    m_bof = m_eof = true;
    m_state = DatasetState::Inactive;
    Q_EMIT wasReset();
    Q_EMIT afterClose();
}

Dataset::Row Dataset::readRow()
{
    Row r;
    const int n = int(m_fields.size());
    r.values.reserve(n);
    for (int i = 0; i < n; ++i) {
        const Field &f = m_fields[size_t(i)];
        if (f.blob) {
            // Only the id is kept; the value stays null until fieldOf reads it.
            r.blobs.push_back(m_cursor->blobId(i));
            r.values.append(QVariant());
        } else {
            r.values.append(m_cursor->value(i));
        }
    }
    return r;
}

bool Dataset::fetchMore(int n)
{
    if (!m_cursor)
        return false;
    std::vector<Row> got;
    bool more = true;
    while (int(got.size()) < n) {
        if (!m_cursor->next()) {
            more = false;
            break;
        }
        got.push_back(readRow());
    }
    if (!more)
        m_cursor.reset();  // every row is here; the cursor is no longer needed
    if (!got.empty()) {
        const int first = int(m_rows.size());
        // Gives the first and last new index: 10 cached plus 5 fetched gives (10, 14).
        Q_EMIT rowsAboutToBeAppended(first, first + int(got.size()) - 1);
        if (m_rows.capacity() < m_rows.size() + got.size())
            m_rows.reserve(std::max(m_rows.size() * 2, m_rows.size() + got.size()));
        for (Row &r : got)
            m_rows.push_back(std::move(r));
        Q_EMIT rowsAppended();
    }
    // False when nothing new arrived, including when the cursor was already gone.
    return !got.empty();
}

void Dataset::fetchAll()
{
    while (m_cursor)
        fetchMore(4096);
}

int Dataset::ensureRow(int row)
{
    // Fetches at least 256 rows per round. With 10 cached and row 1000 asked for, it fetches 991.
    // The count returned can be at most row when the result is shorter.
    while (int(m_rows.size()) <= row && m_cursor)
        fetchMore(std::max(256, row + 1 - int(m_rows.size())));
    return int(m_rows.size());
}

bool Dataset::isEmpty()
{
    // A closed dataset counts as empty.
    return !isOpen() || ensureRow(0) == 0;
}

// ---- navigation ----

void Dataset::releaseRow(int row)
{
    // Contents of a row left behind are read again when needed; they would otherwise pile up.
    if (row < 0 || row >= int(m_rows.size()) || row == m_editRow)
        return;
    // The row being edited is skipped by the check above.
    Row &old = m_rows[size_t(row)];
    if (!old.blobRead)
        return;
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const Field &f = m_fields[size_t(i)];
        // Null BLOBs keep their bit, because their value is null either way and rereading gains
        // nothing.
        if (f.blob && !old.blobs[size_t(f.blobSlot)].null) {
            old.values[i] = QVariant();
            old.blobRead &= ~(quint64(1) << f.blobSlot);
        }
    }
}

void Dataset::setCurrent(int row)
{
    // Releases only when really moving, so the current row keeps what it has loaded.
    if (m_cur != row)
        releaseRow(m_cur);
    m_cur = row;
    Q_EMIT currentRowChanged(row);
}

bool Dataset::scrollTo(int row)
{
    if (!isOpen())
        return false;
    // The same row outside editing succeeds with no signals. While editing, checkBrowseMode still
    // runs, so the edit is finished even though the row does not change.
    if (row == m_cur && !editing())
        return true;
    if (!checkBrowseMode())
        return false;
    if (row == m_cur)
        return true;
    // A handler can refuse the move; then nothing changes.
    if (!fire(&Dataset::beforeScroll))
        return false;
    setCurrent(row);
    Q_EMIT afterScroll();
    return true;
}

bool Dataset::first()
{
    if (!isOpen())
        return false;
    if (ensureRow(0) == 0) {
        m_bof = m_eof = true;
        // Runs checkBrowseMode for its effect; the result is always false.
        return checkBrowseMode() && false;
    }
    if (!scrollTo(0))
        return false;
    m_bof = true;
    m_eof = false;
    return true;
}

bool Dataset::last()
{
    if (!isOpen())
        return false;
    // The last row is known only once everything is fetched.
    fetchAll();
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return false;
    }
    if (!scrollTo(int(m_rows.size()) - 1))
        return false;
    m_eof = true;
    m_bof = false;
    return true;
}

bool Dataset::next()
{
    if (!isOpen())
        return false;
    if (editing() && !checkBrowseMode())
        return false;
    // ensureRow returns the cached count, so a count of at most m_cur + 1 means there is no next
    // row.
    if (ensureRow(m_cur + 1) <= m_cur + 1) {
        m_eof = true;
        return false;
    }
    if (!scrollTo(m_cur + 1))
        return false;
    m_bof = m_eof = false;
    return true;
}

bool Dataset::prior()
{
    if (!isOpen())
        return false;
    if (editing() && !checkBrowseMode())
        return false;
    // At row 0, or with no current row, only the flag is set.
    if (m_cur <= 0) {
        m_bof = true;
        return false;
    }
    if (!scrollTo(m_cur - 1))
        return false;
    m_bof = m_eof = false;
    return true;
}

bool Dataset::moveTo(int row)
{
    // Negative or past the end fails without touching the flags.
    if (row < 0 || ensureRow(row) <= row)
        return false;
    if (!scrollTo(row))
        return false;
    m_bof = m_eof = false;
    return true;
}

bool Dataset::locate(const QStringList &fields, const QVariantList &values)
{
    if (!isOpen())
        return false;
    std::vector<int> idx;
    for (const QString &f : fields) {
        const int i = fieldIndex(f);
        if (i < 0)
            throw fb::Error(QStringLiteral("Brak pola %1 w zbiorze %2").arg(f, m_name));
        idx.push_back(i);
    }
    // The condition calls ensureRow(r) each round, so rows are fetched as the search advances and
    // the loop stops at the real end. Missing values compare as null.
    for (int r = 0; r < ensureRow(r); ++r) {
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k)
            match = sameValue(valueAt(r, idx[k]), values.value(qsizetype(k)));
        if (match)
            return moveTo(r);
    }
    return false;
}

QVariant Dataset::lookup(const QString &keyField, const QVariant &key, const QString &resultField)
{
    const int k = fieldIndex(keyField), res = fieldIndex(resultField);
    if (!isOpen() || k < 0 || res < 0)
        return QVariant();
    // Unknown fields give a null result rather than an exception. The current row does not move.
    for (int r = 0; r < ensureRow(r); ++r)
        if (sameValue(valueAt(r, k), key))
            return valueAt(r, res);
    return QVariant();
}

// ---- fields ----

QStringList Dataset::fieldNames() const
{
    QStringList r;
    for (const Field &f : m_fields)
        r << f.name;
    return r;
}

int Dataset::fieldIndex(const QString &name) const
{
    // Case-insensitive; -1 when there is no such field.
    return m_fieldIndex.value(name.toUpper(), -1);
}

bool Dataset::isBlobField(int field) const
{
    return field >= 0 && field < int(m_fields.size()) && m_fields[size_t(field)].blob;
}

Dataset::Row &Dataset::currentStorage()
{
    // When not editing, the caller must have a current row of at least 0.
    if (editing())
        return m_edit;
    return m_rows[size_t(m_cur)];
}

QVariant Dataset::fieldOf(Row &row, int field)
{
    const Field &f = m_fields[size_t(field)];
    if (!f.blob)
        return row.values.at(field);
    const quint64 bit = quint64(1) << f.blobSlot;
    // The first read loads the BLOB through the shared transaction and caches it in the row.
    if (!(row.blobRead & bit)) {
        const fb::BlobId &id = row.blobs[size_t(f.blobSlot)];
        row.values[field] = id.null ? QVariant() : QVariant(fb::readBlob(m_db.transaction(), id));
        row.blobRead |= bit;
    }
    return row.values.at(field);
}

QVariant Dataset::value(int field)
{
    if (!isOpen() || m_cur < 0 || field < 0 || field >= int(m_fields.size()))
        return QVariant();
    return fieldOf(currentStorage(), field);
}

QVariant Dataset::value(const QString &field)
{
    const int i = fieldIndex(field);
    // An unknown name throws only while open; a closed dataset yields null.
    if (i < 0 && isOpen())
        throw fb::Error(QStringLiteral("Brak pola %1 w zbiorze %2").arg(field, m_name));
    return value(i);
}

QVariant Dataset::valueAt(int row, int field)
{
    if (!isOpen() || row < 0 || row >= int(m_rows.size()) || field < 0 || field >= int(m_fields.size()))
        return QVariant();
    // The row being edited is read from the edit buffer, so pending changes show.
    if (editing() && row == m_editRow)
        return fieldOf(m_edit, field);
    Row &r = m_rows[size_t(row)];
    const Field &f = m_fields[size_t(field)];
    // Other rows' BLOBs are read without caching, so a scan through valueAt does not pile up
    // contents.
    if (f.blob && row != m_cur) {  // read without keeping it
        const quint64 bit = quint64(1) << f.blobSlot;
        if (r.blobRead & bit)
            return r.values.at(field);
        const fb::BlobId &id = r.blobs[size_t(f.blobSlot)];
        return id.null ? QVariant() : QVariant(fb::readBlob(m_db.transaction(), id));
    }
    return fieldOf(r, field);
}

bool Dataset::isNull(const QString &field)
{
    const int i = fieldIndex(field);
    if (i < 0 || !isOpen() || m_cur < 0)
        return true;
    Row &r = currentStorage();
    const Field &f = m_fields[size_t(i)];
    // For an unread BLOB, the null test uses the id and does not read the contents.
    if (f.blob && !(r.blobRead & (quint64(1) << f.blobSlot)))
        return r.blobs[size_t(f.blobSlot)].null;
    return r.values.at(i).isNull();
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw fb::Error(QStringLiteral("Brak pola %1 w zbiorze %2").arg(field, m_name));
    // Starts editing when needed; if edit() refuses, the value is dropped silently.
    if (!editing() && !edit())
        return;
    QVariant v = value;
    // Empty text or bytes are stored as NULL: "" becomes a null QVariant.
    if ((v.typeId() == QMetaType::QString && v.toString().isEmpty())
        || (v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty()))
        v = QVariant();
    const Field &f = m_fields[size_t(i)];
    // Runs before the buffer changes, so a validator that throws leaves the row as it was.
    if (f.validator)
        f.validator(v);
    m_edit.values[i] = v;
    // Marks the BLOB as read, so fieldOf returns the new value and does not reload the stored one.
    if (f.blob)
        m_edit.blobRead |= quint64(1) << f.blobSlot;
    m_modified = true;
    Q_EMIT rowChanged(m_editRow);
    Q_EMIT fieldChanged(f.name);
}

// ---- views and display ----

void Dataset::disableControls()
{
    // Nested: each disable needs a matching enable.
    ++m_disabled;
}

void Dataset::enableControls()
{
    // Only the last enable resets views, so they refresh once. Extra enables at zero are ignored.
    if (m_disabled > 0 && --m_disabled == 0) {
        Q_EMIT aboutToReset();
        Q_EMIT wasReset();
        Q_EMIT currentRowChanged(m_cur);
    }
}

QString Dataset::displayLabel(int field) const
{
    return field >= 0 && field < int(m_fields.size()) ? m_fields[size_t(field)].label : QString();
}

void Dataset::setDisplayLabel(const QString &field, const QString &label)
{
    // Kept in the map so the next open applies it again; applied at once if the field exists now.
    m_pendingLabels.insert(field.toUpper(), label);
    const int i = fieldIndex(field);
    if (i >= 0)
        m_fields[size_t(i)].label = label;
}

int Dataset::displayWidth(int field) const
{
    return field >= 0 && field < int(m_fields.size()) ? m_fields[size_t(field)].width : 0;
}

void Dataset::setDisplayWidth(const QString &field, int width)
{
    m_pendingWidths.insert(field.toUpper(), width);
    const int i = fieldIndex(field);
    if (i >= 0)
        m_fields[size_t(i)].width = width;
}

void Dataset::setValidator(const QString &field, Validator v)
{
    // Like labels: kept for later opens and applied now to an existing field.
    m_validators.insert(field.toUpper(), v);
    const int i = fieldIndex(field);
    if (i >= 0)
        m_fields[size_t(i)].validator = std::move(v);
}

}
