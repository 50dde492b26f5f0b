#include "selection/SelectionApply.h"
#include "bank/BankCheck.h"
#include "bank/BankDatabase.h"
#include "bank/Dataset.h"
#include "fb/Error.h"
#include "platform/Ansi.h"
#include "platform/SaveWhole.h"
#include "platform/ScopeGuard.h"
#include "platform/SettingsStore.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcSelection, "pytalnik.selection")

namespace pyt::selection {

using bank::Dataset;

std::optional<int> BankNameLookup::find(const QString &sql, const QString &name)
{
    fb::Statement st(m_db.transaction(), sql);
    st.execute();
    while (st.next())
        if (st.value(1).toString() == name)
            return st.value(0).toInt();
    return std::nullopt;
}

std::optional<int> BankNameLookup::groupId(const QString &name)
{
    return find(QStringLiteral("SELECT ID, NAZWA FROM GRUPY"), name);
}

std::optional<int> BankNameLookup::levelId(const QString &name)
{
    return find(QStringLiteral("SELECT ID, NAZWA FROM POZIOMY"), name);
}

std::optional<int> BankNameLookup::standardId(const QString &name)
{
    return find(QStringLiteral("SELECT ID, NAZWA FROM STANDARDY"), name);
}

namespace {

void remarkGrids(SelectionData &d, SelectionState &state)
{
    SelectionState::Remarking guard(state);
    const bank::LastSelection marks = d.lastSelection();
    d.markGrid(QStringLiteral("DBGridA"), marks.DBGrid_A_Sel);
    d.markGrid(QStringLiteral("DBGridD"), marks.DBGrid_D_Sel);
    d.markGrid(QStringLiteral("DBGridT"), marks.DBGrid_T_Sel);
}

void commitAndCopy(SelectionData &d, SelectionHost *host)
{
    if (d.database().inTransaction())
        d.database().commitRetaining();
    if (host)
        host->KopiaTMP();
}

void openTasks(SelectionData &d, const QStringList &lines)
{
    d.tasks().setSelectSQL(lines);
    d.tasks().open();
    d.tasks().fetchAll();
}

// Opens the task query with new lines; when the bank refuses them the statement in force before is
// opened again, so tasks stay visible, and the refusal goes on to the caller.
void openTasksOrKeep(SelectionData &d, const QStringList &lines)
{
    const QStringList previous = d.tasks().selectSQL();
    const bool wasOpen = d.tasks().isOpen();
    try {
        openTasks(d, lines);
    } catch (const fb::Error &) {
        if (wasOpen && !previous.isEmpty()) {
            try {
                openTasks(d, previous);
            } catch (const fb::Error &again) {
                qCWarning(lcSelection) << "the previous task statement failed too:" << again.text();
            }
        }
        throw;
    }
}

// Runs lines on QueryTMP and hands back every row.
QList<QVariantList> scratchRows(SelectionData &d, const QStringList &lines)
{
    Dataset &q = d.scratch();
    q.setSelectSQL(lines);
    const ScopeGuard closed([&] { ZamknijQueryTMP(q); });
    QList<QVariantList> rows;
    q.open();
    for (bool more = q.first(); more; more = q.next()) {
        QVariantList r;
        for (int i = 0; i < q.fieldCount(); ++i)
            r << q.value(i);
        rows << r;
    }
    return rows;
}

// The middle of a list refresh: the task statement's lines from the second to the last but one.
QStringList innerLines(const QStringList &statement)
{
    return statement.size() > 2 ? statement.mid(1, statement.size() - 2) : statement.mid(1);
}

// The entry for tasks without a topic (group) starts with blanks so that it heads the list.
QStringList sorted(QStringList entries, const QString &noneEntry)
{
    const bool none = entries.removeAll(noneEntry) > 0;
    std::sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    if (none)
        entries.prepend(noneEntry);
    return entries;
}

// The entries from the rows of the task dataset itself, which hold every selected task with its
// topic and group: the condition of the selection, the costly part on a large bank, is not run
// again. Empty when the dataset does not carry the column (a statement of another shape).
std::optional<QStringList> entriesFromTasks(SelectionData &d, const QString &column, const QString &noneEntry,
                                            const QString &namesSql, bool withId)
{
    Dataset &tasks = d.tasks();
    const int field = tasks.isOpen() ? tasks.fieldIndex(column) : -1;
    if (field < 0)
        return std::nullopt;
    tasks.fetchAll();
    QSet<int> ids;
    bool none = false;
    for (int r = 0; r < tasks.recordCount(); ++r) {
        const QVariant v = tasks.valueAt(r, field);
        if (v.isNull())
            none = true;
        else
            ids.insert(v.toInt());
    }
    QStringList entries;
    if (none)
        entries << noneEntry;
    if (!ids.isEmpty())
        for (const QVariantList &row : scratchRows(d, {namesSql}))
            if (ids.contains(row.value(0).toInt()))
                entries << (withId ? row.value(1).toString() + QLatin1Char('=') + row.value(0).toString() : row.value(1).toString());
    return entries;
}

std::optional<QStringList> refreshList(SelectionData &d, const ListChoice &list, const QString &nullColumn,
                                       const QString &noneEntry, const QStringList &head, bool withId)
{
    if (!list.selected.isEmpty())
        return std::nullopt;
    const bool topics = nullColumn.compare(QLatin1String("Nr_Tematu"), Qt::CaseInsensitive) == 0;
    if (auto entries = entriesFromTasks(d, nullColumn, noneEntry,
                                        topics ? QStringLiteral("Select T.ID, T.Temat from Tematy T")
                                               : QStringLiteral("Select G.ID, G.Nazwa from GRUPY G"),
                                        withId))
        return sorted(*entries, noneEntry);
    const QStringList statement = d.tasks().selectSQL();
    QStringList entries;
    const auto count = scratchRows(d, {QStringLiteral("Select COUNT (X.ID) from Zadania X"),
                                       QStringLiteral("WHERE X.%1 is null and").arg(nullColumn),
                                       conditionOfSecondLine(statement)});
    if (!count.isEmpty() && count.first().value(0).toInt() > 0)
        entries << noneEntry;
    for (const QVariantList &r : scratchRows(d, head + innerLines(statement) + QStringList{QStringLiteral(")")}))
        entries << (withId ? r.value(0).toString() + QLatin1Char('=') + r.value(1).toString() : r.value(0).toString());
    return sorted(entries, noneEntry);
}

}  // namespace

void ZamknijQueryTMP(Dataset &scratch)
{
    scratch.close();
    scratch.setSelectSQL({});
}

SelectionCriteria withUsableTags(SelectionData &d, SelectionCriteria c)
{
    // Tag letters mean nothing to a bank whose history has no TAG column: they are dropped, as
    // they are at start-up, instead of failing in the statement.
    if (!c.tags.isEmpty() && c.tags != QLatin1String("*") && !bank::HistoriaMaKolumneTAG(d.database()))
        c.tags.clear();
    return c;
}

namespace {

// The statement of the selection just applied, kept in "Query.TMP" in the folder of the setting
// MyDocumentsPath for "Przywróć ostatnią selekcję", also after the window or the program closed.
// A file that cannot be written costs only the restore: it is logged, the selection stands.
void zapiszQueryTMP(const QStringList &lines)
{
    const QString folder = SettingsStore::read(QStringLiteral("MyDocumentsPath"));
    if (folder.isEmpty())
        return;
    const QString path = QDir(folder).filePath(QStringLiteral("Query.TMP"));
    if (!saveWhole(path, toAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))))
        qCWarning(lcSelection) << "cannot write" << path;
}

}

ApplyResult ZastosujSelekcje(SelectionData &d, SelectionState &state, const SelectionCriteria &c, SelectionHost *host)
{
    state.applyStarted();
    BankNameLookup lookup(d.database());
    const SelectionStatement s = UtworzSQLSelekcji(withUsableTags(d, c), lookup);
    if (s.stopped)
        return ApplyResult::Stopped;
    const bank::LastSelection before = d.lastSelection();
    d.setLastSelection({s.authorsSel, s.sectionsSel, s.typesSel});
    commitAndCopy(d, host);
    d.reopenLists();
    remarkGrids(d, state);
    try {
        openTasksOrKeep(d, s.lines);
    } catch (const fb::Error &) {
        d.setLastSelection(before);
        throw;
    }
    state.applied();
    zapiszQueryTMP(s.lines);
    return ApplyResult::Applied;
}

void CofnijSelekcje(SelectionData &d, SelectionState &state, SelectionHost *host)
{
    commitAndCopy(d, host);
    if (!d.database().connected())
        d.database().connect(d.session().CurrentBankName, d.session());
    d.reopenLists();
    d.setLastSelection({});
    remarkGrids(d, state);
    openTasks(d, fullStatement());
    state.undone();
}

std::optional<QStringList> OdswiezListeTematow(SelectionData &d, const ListChoice &list)
{
    return refreshList(d, list, QStringLiteral("Nr_Tematu"), kNoTopicEntry,
                       {QStringLiteral("Select T.Temat, T.ID from Tematy T where T.ID in("),
                        QStringLiteral("Select X.Nr_Tematu from Zadania X")},
                       true);
}

QStringList WszystkieTematy(SelectionData &d)
{
    QStringList entries{kNoTopicEntry};
    for (const QVariantList &r : scratchRows(d, {QStringLiteral("Select T.Temat, T.ID from Tematy T")}))
        entries << r.value(0).toString() + QLatin1Char('=') + r.value(1).toString();
    return sorted(entries, kNoTopicEntry);
}

std::optional<QStringList> OdswiezListeGrup(SelectionData &d, const ListChoice &list)
{
    return refreshList(d, list, QStringLiteral("Nr_Grupy"), kNoGroupEntry,
                       {QStringLiteral("Select G.Nazwa from GRUPY G where G.ID in("),
                        QStringLiteral("Select X.Nr_GRUPY from Zadania X")},
                       false);
}

bool ToolButOdtworzClick(SelectionData &d, SelectionState &state)
{
    const QString folder = SettingsStore::read(QStringLiteral("MyDocumentsPath"));
    if (folder.isEmpty())
        return false;
    QFile f(QDir(folder).filePath(QStringLiteral("Query.TMP")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = fromAnsi(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The file is run as the task statement: only a select is ever taken from it, so a damaged
    // or foreign file cannot change the bank.
    static const QRegularExpression select(QStringLiteral("^\\s*select\\s"), QRegularExpression::CaseInsensitiveOption);
    if (!select.match(lines.join(QLatin1Char('\n'))).hasMatch())
        return false;
    openTasksOrKeep(d, lines);
    d.reopenLists();
    remarkGrids(d, state);
    return true;
}

}
