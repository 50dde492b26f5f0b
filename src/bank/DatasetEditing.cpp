// Editing a dataset: edit/insert states, posting through the statement lines, cancel, delete.
#include "Dataset.h"
#include "Schema.h"
#include "platform/Prompter.h"

namespace pyt::bank {

// ---- editing ----

void Dataset::beginEditRow(DatasetState st, int at)
{
    // Callers fill m_edit before calling this. The flag starts false, so checkBrowseMode cancels
    // an edit rather than posting it until a value has been set.
    m_state = st;
    m_editRow = at;
    m_modified = false;
}

// A second call while already editing returns true without reading the row again.
bool Dataset::edit()
{
    if (editing())
        return true;
    if (!isOpen() || m_cur < 0)
        return false;
    // A before-edit handler that calls abort() stops here, before anything is read or changed.
    if (!fire(&Dataset::beforeEdit))
        return false;
    // A copy of the row, so that readBack can replace it while the shown row stays intact for the
    // comparison below.
    Row now = m_rows[size_t(m_cur)];
    if (!readBack(now)) {
        dropVanished(m_cur);
        return false;
    }
    // sameRow compares plain values and BLOB ids, not BLOB contents, so a BLOB only counts as
    // changed when it was written again.
    const bool newer = !sameRow(now, m_rows[size_t(m_cur)]);
    if (newer) {
        // The newer stored version replaces the shown row, and rowChanged repaints it in views
        // before the edit buffer is copied from it.
        m_rows[size_t(m_cur)] = now;
        Q_EMIT rowChanged(m_cur);
    }
    m_edit = m_rows[size_t(m_cur)];
    beginEditRow(DatasetState::Edit, m_cur);
    // rowReadAgain is emitted only after the state is Edit, so its handlers already see the
    // dataset editing.
    if (newer)
        Q_EMIT rowReadAgain();
    Q_EMIT afterEdit();
    return true;
}

bool Dataset::append()
{
    return insertAt(true);
}

bool Dataset::insert()
{
    return insertAt(false);
}

// checkBrowseMode posts a modified edit or cancels an unmodified one; a post that returns false
// stops the insert here.
bool Dataset::insertAt(bool atEnd)
{
    if (!isOpen() || !checkBrowseMode())
        return false;
    // An abort in either handler stops the insert before any row is added or released.
    if (!fire(&Dataset::beforeInsert) || !fire(&Dataset::beforeScroll))
        return false;
    Row r;
    // The new row holds one null value per field and one empty BLOB id per BLOB field, matching
    // the shape readRow gives a fetched row.
    for (const Field &f : m_fields) {
        r.values.append(QVariant());
        if (f.blob)
            r.blobs.push_back({});
    }
    // Every bit set marks every BLOB slot as already holding its content, so nothing is looked up
    // in the bank for a row that is not there yet.
    r.blobRead = ~quint64(0);  // nothing to read from the bank
    releaseRow(m_cur);
    // Example: with five rows and row 3 current, insert() puts the new row at 3 and pushes the old
    // row 3 to 4; append(), or any insert with no current row, puts it at 5.
    const int at = (atEnd || m_cur < 0) ? int(m_rows.size()) : m_cur;
    Q_EMIT rowAboutToBeInserted(at);
    m_rows.insert(m_rows.begin() + at, r);
    Q_EMIT rowInserted();
    // The current row is set directly here rather than through setCurrent.
    m_cur = at;
    m_edit = r;
    beginEditRow(DatasetState::Insert, at);
    m_eof = m_bof = false;
    Q_EMIT newRecord();
    Q_EMIT currentRowChanged(at);
    Q_EMIT afterScroll();
    return true;
}

// Reading every BLOB field through fieldOf puts each content into the row, so the update statement
// sends contents instead of unread slots.
void Dataset::loadAllBlobs(Row &row)
{
    for (const Field &f : m_fields)
        if (f.blob)
            fieldOf(row, m_fieldIndex.value(f.name));
}

// Each distinct parameter name is bound once. OLD_X, when no field is named OLD_X, takes field X
// from old (from now when old is null); NEW_X takes X from now. A name matching no field is bound
// as NULL. Example: in an update, :NAZWISKO comes from the edit buffer and :OLD_ID from the stored
// row.
void Dataset::bindParams(fb::Statement &st, Row &now, Row *old)
{
    QStringList done;
    for (const QString &p : st.paramNames()) {
        if (done.contains(p))
            continue;
        done << p;
        Row *src = &now;
        QString col = p;
        if (p.startsWith(QLatin1String("OLD_")) && fieldIndex(p) < 0) {
            col = p.mid(4);
            if (old)
                src = old;
        } else if (p.startsWith(QLatin1String("NEW_")) && fieldIndex(p) < 0) {
            col = p.mid(4);
        }
        const int i = fieldIndex(col);
        st.set(p, i < 0 ? QVariant() : fieldOf(*src, i));
    }
}

// Without a generator the ID stays null; otherwise it is the generator advanced by one, as an int.
QVariant Dataset::newId()
{
    if (m_generator.isEmpty())
        return QVariant();
    return int(fb::generatorValue(m_db.transaction(), m_generator, 1));
}

// Two copies of a row hold the same stored values: the same plain values and the same BLOBs
// (a BLOB written again gets a new id).
static bool sameStored(const QVariantList &av, const std::vector<fb::BlobId> &ab, const QVariantList &bv,
                       const std::vector<fb::BlobId> &bb, const std::vector<bool> &isBlob)
{
    // Only positions present in both lists are compared, and BLOB positions are skipped here
    // because their values are loaded lazily.
    for (int i = 0; i < av.size() && i < bv.size(); ++i)
        if (!isBlob[size_t(i)] && !sameValue(av.at(i), bv.at(i)))
            return false;
    // BLOB ids match when their null flag and both halves are equal.
    for (size_t i = 0; i < ab.size() && i < bb.size(); ++i)
        if (ab[i].null != bb[i].null || ab[i].high != bb[i].high || ab[i].low != bb[i].low)
            return false;
    return true;
}

bool Dataset::sameRow(const Row &a, const Row &b) const
{
    // The mask is built per call, in field order, so index i of values and of isBlob refer to the
    // same field.
    std::vector<bool> isBlob;
    for (const Field &f : m_fields)
        isBlob.push_back(f.blob);
    return sameStored(a.values, a.blobs, b.values, b.blobs, isBlob);
}

// It returns true and leaves the row untouched when there is no refresh statement, no ID field, or
// a null ID, which is the case for a new row that has not been posted yet.
bool Dataset::readBack(Row &row)
{
    const int id = fieldIndex(QStringLiteral("ID"));
    if (m_refresh.isEmpty() || id < 0 || row.values.at(id).isNull())
        return true;
    fb::Statement st(m_db.transaction(), joinLines(m_refresh));
    // The ID is bound only when the refresh statement names it.
    if (st.hasParam(QStringLiteral("ID")))
        st.set(QStringLiteral("ID"), row.values.at(id));
    st.execute();
    if (!st.next())
        return false;
    // The fresh row is built field by field, by column name. A field the refresh statement does
    // not return comes back null, or as an empty BLOB id.
    Row r;
    for (const Field &f : m_fields) {
        const int c = st.columnIndex(f.name);
        if (f.blob) {
            r.blobs.push_back(c < 0 ? fb::BlobId{} : st.blobId(c));
            r.values.append(QVariant());
        } else {
            r.values.append(c < 0 ? QVariant() : st.value(c));
        }
    }
    // The whole row is replaced, so BLOB contents read earlier are dropped and blobRead is zero;
    // the contents are fetched again when asked for.
    row = std::move(r);
    return true;
}

// When the vanished row is the edited one, the edit is abandoned without afterCancel and its
// buffer is cleared.
void Dataset::dropVanished(int row)
{
    if (row == m_editRow) {
        m_state = DatasetState::Browse;
        m_editRow = -1;
        m_modified = false;
        m_edit = Row();
    }
    Q_EMIT rowAboutToBeRemoved(row);
    m_rows.erase(m_rows.begin() + row);
    Q_EMIT rowRemoved();
    // When the dropped row was the last one fetched, more rows are fetched so that a following row
    // can take its place.
    if (row >= int(m_rows.size()))
        ensureRow(row);
    // Example: of five rows with nothing left to fetch, dropping row 4 leaves four rows and makes
    // row 3 current; dropping the only row makes it -1.
    m_cur = std::min(row, int(m_rows.size()) - 1);
    // bof and eof are both true only when no row is left.
    m_eof = m_bof = m_rows.empty();
    Q_EMIT currentRowChanged(m_cur);
    Q_EMIT rowVanished();
    Q_EMIT afterScroll();
}

bool Dataset::post()
{
    if (!editing())
        return true;
    if (!fire(&Dataset::beforePost))
        return false;
    // A beforePost handler may cancel the edit, so the state is checked again before anything is
    // sent.
    if (!editing())  // a handler gave the change up: nothing is left to store
        return true;
    const bool inserting = m_state == DatasetState::Insert;
    const QStringList &sql = inserting ? m_insert : m_modify;
    const int id = fieldIndex(QStringLiteral("ID"));
    bool gone = false;
    try {
        // A missing statement is raised as fb::Error, so it passes through the same post-error
        // translator as a server refusal.
        if (sql.isEmpty())
            throw fb::Error(inserting ? QStringLiteral("no permission for INSERT access to dataset %1 (no insert statement)").arg(m_name)
                                      : QStringLiteral("no permission for UPDATE access to dataset %1 (no update statement)").arg(m_name));
        // A new row gets an ID from the generator only when the ID is still null; a value set by
        // the user is kept.
        if (inserting && id >= 0 && m_edit.values.at(id).isNull())
            m_edit.values[id] = newId();
        // For an update every BLOB is loaded first, so that the statement also sends the unchanged
        // contents.
        if (!inserting)
            loadAllBlobs(m_edit);
        fb::Statement st(m_db.transaction(), joinLines(sql));
        // OLD_ parameters read the stored copy in m_rows, which the edit never touches; an insert
        // has no old row.
        bindParams(st, m_edit, inserting ? nullptr : &m_rows[size_t(m_editRow)]);
        st.execute();
        // An update that matches no row counts as vanished. Inserts are not checked this way.
        gone = !inserting && st.rowsAffected() == 0;
    } catch (const fb::Error &e) {
        // If the translator is missing or returns empty text, the original fb::Error is rethrown.
        // The state is still Edit or Insert, so the user can correct the row and post again.
        const QString text = m_postError ? m_postError(e.text()) : QString();
        if (text.isEmpty())
            throw;
        throw UserError(text);
    }
    if (gone) {
        // Nothing was written: the row is no longer in the bank.
        dropVanished(m_editRow);
        return false;
    }
    // Reading back picks up what the server stored, for example values filled in on its side. When
    // the row cannot be found, or the read fails, the values that were sent are kept.
    Row stored = m_edit;
    try {
        if (!readBack(stored))
            stored = m_edit;
    } catch (const fb::Error &) {
        // the row was written; a refresh that fails leaves the values we sent
    }
    m_rows[size_t(m_editRow)] = std::move(stored);
    const int row = m_editRow;
    m_state = DatasetState::Browse;
    m_editRow = -1;
    m_modified = false;
    Q_EMIT rowChanged(row);
    Q_EMIT dataWritten();
    Q_EMIT afterPost();
    return true;
}

void Dataset::cancel()
{
    if (!editing())
        return;
    // The state and the row index are taken first because they are cleared before the views are
    // told.
    const bool inserting = m_state == DatasetState::Insert;
    const int row = m_editRow;
    m_state = DatasetState::Browse;
    m_editRow = -1;
    m_modified = false;
    m_edit = Row();
    // A cancelled insert removes its row; the current row moves as in dropVanished, but nothing
    // more is fetched.
    if (inserting) {
        Q_EMIT rowAboutToBeRemoved(row);
        m_rows.erase(m_rows.begin() + row);
        Q_EMIT rowRemoved();
        m_cur = std::min(row, int(m_rows.size()) - 1);
        m_eof = m_bof = m_rows.empty();
        Q_EMIT currentRowChanged(m_cur);
    } else {
        // An edit only changed the buffer, so the stored row is unchanged and rowChanged makes
        // views show it again.
        Q_EMIT rowChanged(row);
    }
    Q_EMIT afterCancel();
    // afterScroll is emitted only when the current row actually moved, that is, after an insert.
    if (inserting)
        Q_EMIT afterScroll();
}

void Dataset::forgetCursor()
{
    try {
        // Dropping the statement also makes allFetched() true, so views stop asking for more rows.
        // Any exception while the statement is destroyed on a lost connection is swallowed.
        m_cursor.reset();
    } catch (...) {
    }
}

Dataset::Stored Dataset::editedRowInBank()
{
    // Only Edit compares anything; an inserted row has no stored copy, so it reports Same.
    if (m_state != DatasetState::Edit)
        return Stored::Same;
    Row now = m_rows[size_t(m_editRow)];
    if (!readBack(now)) {
        dropVanished(m_editRow);
        return Stored::Gone;
    }
    // The bank's version is compared with the stored copy the edit started from, not with the edit
    // buffer, and m_rows is left as it is.
    return sameRow(now, m_rows[size_t(m_editRow)]) ? Stored::Same : Stored::Changed;
}

bool Dataset::checkBrowseMode()
{
    if (!editing())
        return true;
    if (m_modified)
        return post();
    cancel();
    return true;
}

bool Dataset::remove()
{
    if (!isOpen() || m_cur < 0)
        return false;
    // An unposted new row is simply discarded: no beforeDelete and no delete statement.
    if (m_state == DatasetState::Insert) {
        cancel();
        return true;
    }
    // A row under edit is cancelled first, so the delete binds the stored values rather than the
    // half-edited ones.
    if (m_state == DatasetState::Edit)
        cancel();
    if (!fire(&Dataset::beforeDelete))
        return false;
    try {
        if (m_delete.isEmpty())
            throw fb::Error(QStringLiteral("no permission for DELETE access to dataset %1 (no delete statement)").arg(m_name));
        fb::Statement st(m_db.transaction(), joinLines(m_delete));
        Row &r = m_rows[size_t(m_cur)];
        // Both plain and OLD_ parameters read the current stored row.
        bindParams(st, r, &r);
        st.execute();
    } catch (const fb::Error &e) {
        const QString text = m_deleteError ? m_deleteError(e.text()) : QString();
        if (text.isEmpty())
            throw;
        throw UserError(text);
    }
    const int row = m_cur;
    Q_EMIT rowAboutToBeRemoved(row);
    m_rows.erase(m_rows.begin() + row);
    Q_EMIT rowRemoved();
    // Same fill-in and clamping as in dropVanished: a later row, fetched if needed, becomes
    // current.
    if (row >= int(m_rows.size()))
        ensureRow(row);
    m_cur = std::min(row, int(m_rows.size()) - 1);
    m_eof = m_bof = m_rows.empty();
    Q_EMIT currentRowChanged(m_cur);
    Q_EMIT dataWritten();
    Q_EMIT afterDelete();
    Q_EMIT afterScroll();
    return true;
}

void Dataset::refresh()
{
    if (!isOpen() || m_cur < 0 || editing())
        return;
    // The stored row is replaced in place, so on success the current row shows what the bank holds
    // now.
    if (!readBack(m_rows[size_t(m_cur)])) {
        dropVanished(m_cur);
        return;
    }
    Q_EMIT rowChanged(m_cur);
}

}
