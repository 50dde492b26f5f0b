/*
 * Implements the task editor's operations on ZADANIA rows: a new task seeded from the current one,
 * deletion with its BITMAPY and HISTORIA rows, lookup by number, cloning and the check that a
 * selection must go before new tasks are inserted. Each function works on a TaskData and asks its
 * questions through Prompter under one shared caption. Errors meant for the user leave as
 * UserError. The selection window and the test list are reached only through EditingHost.
 * appendCopy builds on NoweZadanieJakBiezace, and KlonujZadanie builds on appendCopy.
 */
#include "TaskEditing.h"
#include "bank/BankDatabase.h"
#include "platform/Prompter.h"
#include <QRegularExpression>

namespace pyt::tasks {

QString editmsg::taskCounts(int all, int selected)
{
    return QStringLiteral("Liczba zadań w bazie: %1,  z tego kryteria selekcji spełnia: %2").arg(all).arg(selected);
}


using bank::Dataset;

namespace {

// The caption of the editor's own message boxes.
const QString kCaption = QStringLiteral("Pytalnik");

bool ask(const QString &text, Icon icon = Icon::Question)
{
    // Only a Yes answer returns true; any other button counts as refusal.
    return Prompter::current().show({kCaption, text, icon, Yes | No, Yes, true}) == Yes;
}

bool emptyId(const QVariant &v)
{
    // A null value or any id of 0 or below counts as no reference; a value that does not convert
    // to a number gives 0 and counts too.
    return v.isNull() || v.toInt() <= 0;
}

void storeWhenEditing(Dataset &q)
{
    // A dataset that is only browsing is left untouched.
    if (q.editing())
        q.post();
}

}

EditingRights EditingRights::of(const QString &privileges)
{
    // Each right is one letter anywhere in the string, e.g. "UI" allows editing and inserting but
    // not deleting.
    return {privileges.contains(QLatin1Char('U')), privileges.contains(QLatin1Char('I')),
            privileges.contains(QLatin1Char('D'))};
}

bool UsunSelekcje(TaskData data, EditingHost &host)
{
    Dataset &q = data.tasks;
    // The whole table's count is compared with the dataset's rows: when they match, no selection
    // narrows the view and nothing is asked.
    const int all = q.database().scalar(QStringLiteral("SELECT COUNT(*) AS ILE FROM ZADANIA")).toInt();
    // All rows are fetched before they are counted.
    q.fetchAll();
    // A new task not stored yet is in the dataset but not in the bank.
    const int shown = q.recordCount() - (q.state() == bank::DatasetState::Insert ? 1 : 0);
    if (shown == all)
        return true;
    if (!ask(QString::fromUtf8(editmsg::kRemoveSelection)))
        return false;
    return host.removeSelection();
}

void NoweZadanieJakBiezace(TaskData data)
{
    Dataset &q = data.tasks;
    // Values are read before the row is stored or cancelled below, so they come from the current
    // task even when that row is given up.
    const bool hasRow = q.isOpen() && q.currentRow() >= 0;
    auto noted = [&](const char *field) { return hasRow ? q.value(QLatin1String(field)) : QVariant(); };
    QVariant type = noted("NR_TYPU");
    // With no type on the current row, the type list's current ID is used, e.g. on an empty
    // dataset.
    if (emptyId(type) && data.types.isOpen() && data.types.currentRow() >= 0)
        type = data.types.value(QStringLiteral("ID"));
    const QVariant date = noted("DATA"), author = noted("NR_AUTORA"), section = noted("NR_DZIALU"),
                   topic = noted("NR_TEMATU");
    // Level, standard and weight default to 1 when absent; the date below defaults to today at
    // midnight.
    auto orOne = [](const QVariant &v) { return v.isNull() ? QVariant(1) : v; };
    const QVariant level = orOne(noted("POZIOM")), standard = orOne(noted("STANDARD")), weight = orOne(noted("WAGA"));
    // The row being edited is stored first, or given up when the user chose to skip it.
    if (q.editing()) {
        if (data.switches.takeSuppressedStore())
            q.cancel();
        else
            q.post();
    }
    // When the append is refused, no new row exists and nothing is set.
    if (!q.append())
        return;
    if (!emptyId(type))
        q.setValue(QStringLiteral("NR_TYPU"), type);
    q.setValue(QStringLiteral("DATA"), date.isNull() ? QVariant(QDateTime(QDate::currentDate(), QTime())) : date);
    // A missing author or section stays empty: the foreign keys would refuse a 0.
    if (!emptyId(author))
        q.setValue(QStringLiteral("NR_AUTORA"), author);
    if (!emptyId(section))
        q.setValue(QStringLiteral("NR_DZIALU"), section);
    q.setValue(QStringLiteral("POZIOM"), level);
    q.setValue(QStringLiteral("STANDARD"), standard);
    q.setValue(QStringLiteral("WAGA"), weight);
    if (!emptyId(topic))
        q.setValue(QStringLiteral("NR_TEMATU"), topic);
}

void UsunZadanie(TaskData data, EditingHost &host)
{
    Dataset &q = data.tasks;
    bank::BankDatabase &db = q.database();
    const QVariant id = q.value(QStringLiteral("ID"));
    // The pictures, the history and the task go together: a delete the bank refuses (a lock, no
    // right to delete) leaves all three as they were.
    db.execute(QStringLiteral("SAVEPOINT USUN_ZADANIE"));
    try {
        for (const char *table : {"BITMAPY", "HISTORIA"}) {
            // Table names come from the fixed list above; only the ID is bound as a parameter.
            fb::Statement st(db.transaction(), QStringLiteral("DELETE FROM %1 WHERE NR_ZADANIA = :ID").arg(QLatin1String(table)));
            st.set(QStringLiteral("ID"), id);
            st.execute();
        }
        // A refused remove is turned into an exception so the handler below rolls back the
        // pictures and history as well.
        if (!q.remove())
            throw UserError(QString::fromUtf8(editmsg::kRepair), kCaption);
    } catch (const std::exception &) {
        // A failing rollback is swallowed so the user still sees the repair message and not the
        // rollback's own error.
        try {
            db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT USUN_ZADANIE"));
        } catch (const fb::Error &) {
        }
        throw UserError(QString::fromUtf8(editmsg::kRepair), kCaption);
    }
    db.commitRetaining();  // ends the savepoint too
    const QList<int> test = host.testTaskIds();
    // Rows holding the task are asked about in turn; the first Yes removes that row and ends the
    // loop, so a No moves on to the next row holding the same task.
    for (int row = 0; row < test.size(); ++row) {
        if (test[row] != id.toInt())
            continue;
        if (ask(QString::fromUtf8(editmsg::kInTest))) {
            host.removeTestRow(row);
            break;
        }
    }
    db.commitRetaining();
    host.taskCountChanged();
}

bool deleteWithQuestions(TaskData data, EditingHost &host)
{
    Dataset &q = data.tasks;
    if (!q.isOpen() || q.currentRow() < 0 || !ask(QString::fromUtf8(editmsg::kDeleteQuestion)))
        return false;
    fb::Statement st(q.database().transaction(), QStringLiteral("SELECT COUNT(*) FROM HISTORIA WHERE NR_ZADANIA = :ID"));
    st.set(QStringLiteral("ID"), q.value(QStringLiteral("ID")));
    st.execute();
    // A task with history rows needs a second confirmation.
    const bool history = st.next() && st.value(0).toInt() > 0;
    st.close();
    if (history && !ask(QString::fromUtf8(editmsg::kDeleteWithHistory)))
        return false;
    UsunZadanie(data, host);
    return true;
}

int typedTaskId(const QString &answer)
{
    bool ok = false;
    const int id = answer.trimmed().toInt(&ok);
    // Anything that is not an integer after trimming, e.g. "12a" or an empty answer, gives 0,
    // which PokazZadanie rejects.
    return ok ? id : 0;
}

void PokazZadanie(TaskData data, int id)
{
    if (id <= 0)
        throw UserError(QString::fromUtf8(editmsg::kBadId), kCaption);
    Dataset &q = data.tasks;
    // An edited row is stored before the dataset moves away from it.
    storeWhenEditing(q);
    if (q.locate(QStringLiteral("ID"), id))
        return;
    // When locate fails, the bank is asked whether the ID exists at all, to tell a task outside
    // the selection from a missing one.
    fb::Statement st(q.database().transaction(), QStringLiteral("SELECT ID FROM ZADANIA WHERE ID = :ID"));
    st.set(QStringLiteral("ID"), id);
    st.execute();
    throw UserError(QString::fromUtf8(st.next() ? editmsg::kOutsideSelection : editmsg::kNoSuchTask), kCaption);
}

void appendCopy(TaskData data, TaskRules &rules)
{
    Dataset &q = data.tasks;
    QList<QPair<QString, QByteArray>> texts;
    QStringList fields{QStringLiteral("PYTANIE")};
    for (int k = 1; k <= KeyBoxModel::Count; ++k)
        fields << QStringLiteral("W%1").arg(k);
    // Only non-null texts are kept, read before NoweZadanieJakBiezace moves to the new row.
    for (const QString &f : fields)
        if (q.currentRow() >= 0 && !q.isNull(f))
            texts.append({f, q.value(f).toByteArray()});
    // Every checked box goes over; with none checked, none.
    const QString key = q.currentRow() >= 0 ? normalizedKey(q.value(QStringLiteral("KLUCZ")).toString()) : QString();
    NoweZadanieJakBiezace(data);
    for (const auto &[field, bytes] : texts)
        q.setValue(field, bytes);
    // The key read from the source row is checked on the new row through the rules.
    rules.ZaznaczanieKlucza(key);
}

bool KlonujZadanie(TaskData data, TaskRules &rules)
{
    Dataset &q = data.tasks;
    // The current row is stored first, so the copy is taken from stored values.
    storeWhenEditing(q);
    if (q.currentRow() < 0 || !ask(QString::fromUtf8(editmsg::kCloneQuestion)))
        return false;
    appendCopy(data, rules);
    return true;
}

std::optional<QString> historyTagsAnswer(const QString &answer)
{
    const QString t = answer.trimmed().toUpper();
    // Either one or more letters of any alphabet or a single asterisk; trimming and upper-casing
    // come before the match, e.g. " ab " becomes "AB".
    static const QRegularExpression valid(QStringLiteral("^(\\*|\\p{L}+)$"));
    if (!valid.match(t).hasMatch())
        return std::nullopt;
    return t;
}

}
