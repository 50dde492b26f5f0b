#pragma once
// A dataset of the data module: the statement lines (select, insert, update, delete, refresh) with
// ":NAME" / ":OLD_NAME" parameters, rows fetched as they are needed, BLOB contents read only when
// a field is read, a current row and its state, and its events as Qt signals.
//
//   Dataset a(db, "IBDataSet_A", "AUTORZY", "IDAUTOA");
//   a.setSelectSQL({"select * from AUTORZY", "WHERE ID >-1", "ORDER BY NAZWISKO"});
//   a.open();
//   a.append(); a.setValue("NAZWISKO", "Nowak"); a.post();   // ID drawn from IDAUTOA
//
// Handlers connected to the before-signals may call abort() to stop the operation quietly (the
// operation then returns false), the way the program's handlers stop a post or a scroll.
// Everything runs on the shared transaction of the BankDatabase.
#include "BankDatabase.h"
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace pyt::bank {

enum class DatasetState { Inactive, Browse, Edit, Insert };

class Dataset : public QObject {
    Q_OBJECT
public:
    Dataset(BankDatabase &db, QString name, QString table = {}, QString generator = {}, QObject *parent = nullptr);
    ~Dataset() override;

    const QString &name() const { return m_name; }
    const QString &tableName() const { return m_table; }
    const QString &generator() const { return m_generator; }
    BankDatabase &database() const { return m_db; }

    // Statement lines, sent joined by line breaks. An empty insert, update or delete statement
    // means the dataset cannot make that change.
    const QStringList &selectSQL() const { return m_select; }
    const QStringList &insertSQL() const { return m_insert; }
    const QStringList &modifySQL() const { return m_modify; }
    const QStringList &deleteSQL() const { return m_delete; }
    const QStringList &refreshSQL() const { return m_refresh; }
    void setSelectSQL(const QStringList &lines);   // closes the dataset when it is open
    void setSelectLine(int index, const QString &line);  // replaces one line (closes the dataset)
    void setInsertSQL(const QStringList &lines) { m_insert = lines; }
    void setModifySQL(const QStringList &lines) { m_modify = lines; }
    void setDeleteSQL(const QStringList &lines) { m_delete = lines; }
    void setRefreshSQL(const QStringList &lines) { m_refresh = lines; }

    // Opening and fetching.
    void open();
    void close();
    void reopen() { close(); open(); }
    bool isOpen() const { return m_state != DatasetState::Inactive; }
    void fetchAll();
    // Fetches up to n more rows; false when the cursor had none left.
    bool fetchMore(int n = 256);
    bool allFetched() const { return !m_cursor; }
    int recordCount() const { return int(m_rows.size()); }  // rows fetched so far
    bool isEmpty();  // no row at all (fetches the first when needed)

    // The current row (-1 when there is none).
    int currentRow() const { return m_cur; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool first();
    bool last();
    bool next();   // false at the end (eof() set)
    bool prior();  // false at the start (bof() set)
    bool moveTo(int row);
    // Moves to the first row whose fields equal the values (fetching as needed); false and no move
    // when none does.
    bool locate(const QStringList &fields, const QVariantList &values);
    bool locate(const QString &field, const QVariant &value) { return locate(QStringList{field}, {value}); }
    // The value of resultField in the first row whose keyField equals key, without moving.
    QVariant lookup(const QString &keyField, const QVariant &key, const QString &resultField);

    // Fields of the current row (the edit buffer while editing). BLOBs come as QByteArray, read
    // from the bank the first time they are asked for.
    int fieldCount() const { return int(m_fields.size()); }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const;  // -1 when missing
    bool isBlobField(int field) const;
    QVariant value(const QString &field);
    QVariant value(int field);
    QVariant valueAt(int row, int field);  // any fetched row (the edit buffer for the edited row)
    bool isNull(const QString &field);
    QString text(const QString &field) { return value(field).toString(); }
    // Sets a field of the row being edited or inserted; an empty text is stored as NULL.
    void setValue(const QString &field, const QVariant &value);
    void clearValue(const QString &field) { setValue(field, QVariant()); }

    DatasetState state() const { return m_state; }
    bool editing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    bool modified() const { return m_modified; }

    // Starts editing the current row. Once the before-edit handlers (the record lock) have run,
    // the row is read again from the bank, so an edit always starts from what is stored: a row
    // another user changed meanwhile is shown anew (rowReadAgain), a row another user deleted is
    // dropped (rowVanished) and editing does not start.
    bool edit();
    bool append();   // a new row after the last one
    bool insert();   // a new row before the current one
    // Writes the edited row with the insert or update statement. A write the server refuses
    // throws UserError with the text of the post-error handler (or fb::Error without one) and
    // leaves the row in editing. An update that finds no row (deleted by another user) stores
    // nothing: the row is dropped (rowVanished) and post returns false.
    bool post();
    void cancel();
    bool remove();   // the delete statement for the current row
    // Re-reads the current row through the refresh statement (a row no longer in the bank is
    // dropped, rowVanished). Not while editing: the edit stays as it is.
    void refresh();
    // Posts a modified row or cancels an unmodified one (before moving or closing).
    bool checkBrowseMode();
    // The connection was lost: the cursor goes (without a word to the server); the rows fetched
    // and an edit under way stay.
    void forgetCursor();
    // The row being edited as the bank holds it now, compared with the copy the edit began from:
    // Same, Changed (another user stored it meanwhile) or Gone (dropped, rowVanished).
    enum class Stored { Same, Changed, Gone };
    Stored editedRowInBank();

    // Views (grids) stop following the dataset between disable and enable; calls nest.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // Display.
    QString displayLabel(int field) const;
    void setDisplayLabel(const QString &field, const QString &label);
    int displayWidth(int field) const;  // characters; 0: not set
    void setDisplayWidth(const QString &field, int width);

    // A check of a value being set; it throws UserError to refuse.
    using Validator = std::function<void(const QVariant &)>;
    void setValidator(const QString &field, Validator v);
    // Turns a server error of a post or delete into the user's message (empty: keep the server's).
    using ErrorTranslator = std::function<QString(const QString &serverText)>;
    void setPostErrorTranslator(ErrorTranslator t) { m_postError = std::move(t); }
    void setDeleteErrorTranslator(ErrorTranslator t) { m_deleteError = std::move(t); }

    // Called from a handler of a before-signal: the operation stops and returns false.
    void abort() { m_abort = true; }

Q_SIGNALS:
    void afterOpen();
    void beforeClose();
    void afterClose();
    void newRecord();
    void beforeEdit();
    void afterEdit();
    void beforeInsert();
    void beforePost();
    void afterPost();
    void afterCancel();
    void beforeScroll();
    void afterScroll();
    void beforeDelete();
    void afterDelete();
    void fieldChanged(const QString &field);
    // A row was written to the bank (insert, update or delete succeeded).
    void dataWritten();
    // The row read again when its edit started differs from the copy shown before.
    void rowReadAgain();
    // The current row is no longer in the bank; it was dropped and another row is current.
    void rowVanished();

    // For views.
    void aboutToReset();
    void wasReset();
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    void rowAboutToBeInserted(int row);
    void rowInserted();
    void rowAboutToBeRemoved(int row);
    void rowRemoved();
    void rowChanged(int row);
    void currentRowChanged(int row);

private:
    struct Row {
        QVariantList values;          // BLOB fields: null until read or set
        std::vector<fb::BlobId> blobs;
        quint64 blobRead = 0;         // bit per BLOB slot: values holds the content
    };
    struct Field {
        QString name;
        bool blob = false;
        int blobSlot = -1;
        QString label;
        int width = 0;
        Validator validator;
    };

    bool fire(void (Dataset::*signal)());
    Row readRow();
    Row &currentStorage();
    QVariant fieldOf(Row &row, int field);
    void loadAllBlobs(Row &row);
    void bindParams(fb::Statement &st, Row &now, Row *old);
    int ensureRow(int row);  // fetches until row exists; the count of rows
    bool scrollTo(int row);
    void setCurrent(int row);
    void releaseRow(int row);
    bool insertAt(bool atEnd);
    QVariant newId();
    // The row as the bank holds it now (by ID, through the refresh statement); false when the
    // bank has no such row. A dataset without a refresh statement or ID leaves row unchanged.
    bool readBack(Row &row);
    void dropVanished(int row);
    bool sameRow(const Row &a, const Row &b) const;
    void beginEditRow(DatasetState st, int at);

    BankDatabase &m_db;
    QString m_name, m_table, m_generator;
    QStringList m_select, m_insert, m_modify, m_delete, m_refresh;
    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldIndex;
    QHash<QString, QString> m_pendingLabels;
    QHash<QString, int> m_pendingWidths;
    QHash<QString, Validator> m_validators;
    std::vector<Row> m_rows;
    std::unique_ptr<fb::Statement> m_cursor;
    int m_cur = -1;
    bool m_bof = true, m_eof = true;
    DatasetState m_state = DatasetState::Inactive;
    Row m_edit;          // the edit buffer
    int m_editRow = -1;  // the row being edited or inserted
    bool m_modified = false;
    bool m_abort = false;
    int m_disabled = 0;
    ErrorTranslator m_postError, m_deleteError;
};

// The value as a statement parameter or field expects it: an ID of a row read back as an int.
bool sameValue(const QVariant &a, const QVariant &b);

}
