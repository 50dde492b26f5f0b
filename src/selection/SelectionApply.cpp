#include "selection/SelectionApply.h"
#include "platform/Ansi.h"
#include "platform/SettingsStore.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace pyt::selection {

using bank::Dataset;
using bank::TFrData;

std::optional<int> BankNameLookup::find(const QString &sql, const QString &name)
{
    fb::Statement st(m_data.database().transaction(), sql);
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

// The list datasets show what other users added meanwhile; a row being edited stays as it is.
void reopenLists(TFrData &d)
{
    for (Dataset *ds : {d.IBDataSet_A, d.IBDataSet_D, d.IBDataSet_T, d.IBDataSet_Y, d.IBDataSet_P, d.IBDataSet_R,
                        d.IBDataSet_G})
        if (!ds->editing())
            ds->close();
    d.OtworzBazy();
}

void remarkGrids(TFrData &d, SelectionState &state)
{
    SelectionState::Remarking guard(state);
    d.ZaznaczWybraneRekordy(QStringLiteral("DBGridA"), d.DBGrid_A_Sel);
    d.ZaznaczWybraneRekordy(QStringLiteral("DBGridD"), d.DBGrid_D_Sel);
    d.ZaznaczWybraneRekordy(QStringLiteral("DBGridT"), d.DBGrid_T_Sel);
}

void commitAndCopy(TFrData &d, SelectionHost *host)
{
    if (d.database().inTransaction())
        d.database().commitRetaining();
    if (host)
        host->KopiaTMP();
}

void openTasks(TFrData &d, const QStringList &lines)
{
    d.QueryZB->setSelectSQL(lines);
    d.QueryZB->open();
    d.QueryZB->fetchAll();
}

// Runs lines on QueryTMP and hands back every row.
QList<QVariantList> scratchRows(TFrData &d, const QStringList &lines)
{
    Dataset *q = d.QueryTMP;
    q->setSelectSQL(lines);
    QList<QVariantList> rows;
    try {
        q->open();
        for (bool more = q->first(); more; more = q->next()) {
            QVariantList r;
            for (int i = 0; i < q->fieldCount(); ++i)
                r << q->value(i);
            rows << r;
        }
    } catch (...) {
        ZamknijQueryTMP(d);
        throw;
    }
    ZamknijQueryTMP(d);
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

std::optional<QStringList> refreshList(TFrData &d, const ListChoice &list, const QString &nullColumn,
                                       const QString &noneEntry, const QStringList &head, bool withId)
{
    if (!list.selected.isEmpty())
        return std::nullopt;
    const QStringList statement = d.QueryZB->selectSQL();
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

void ZamknijQueryTMP(TFrData &d)
{
    d.QueryTMP->close();
    d.QueryTMP->setSelectSQL({});
}

ApplyResult ZastosujSelekcje(TFrData &d, SelectionState &state, const SelectionCriteria &c, SelectionHost *host)
{
    state.applyStarted();
    BankNameLookup lookup(d);
    const SelectionStatement s = UtworzSQLSelekcji(c, lookup);
    if (s.stopped)
        return ApplyResult::Stopped;
    d.DBGrid_A_Sel = s.authorsSel;
    d.DBGrid_D_Sel = s.sectionsSel;
    d.DBGrid_T_Sel = s.typesSel;
    commitAndCopy(d, host);
    reopenLists(d);
    remarkGrids(d, state);
    openTasks(d, s.lines);
    state.applied();
    return ApplyResult::Applied;
}

void CofnijSelekcje(TFrData &d, SelectionState &state, SelectionHost *host)
{
    commitAndCopy(d, host);
    if (!d.database().connected())
        d.database().connect(d.session().CurrentBankName, d.session());
    reopenLists(d);
    d.DBGrid_A_Sel.clear();
    d.DBGrid_D_Sel.clear();
    d.DBGrid_T_Sel.clear();
    remarkGrids(d, state);
    openTasks(d, fullStatement());
    state.undone();
}

std::optional<QStringList> OdswiezListeTematow(TFrData &d, const ListChoice &list)
{
    return refreshList(d, list, QStringLiteral("Nr_Tematu"), kNoTopicEntry,
                       {QStringLiteral("Select T.Temat, T.ID from Tematy T where T.ID in("),
                        QStringLiteral("Select X.Nr_Tematu from Zadania X")},
                       true);
}

std::optional<QStringList> OdswiezListeGrup(TFrData &d, const ListChoice &list)
{
    return refreshList(d, list, QStringLiteral("Nr_Grupy"), kNoGroupEntry,
                       {QStringLiteral("Select G.Nazwa from GRUPY G where G.ID in("),
                        QStringLiteral("Select X.Nr_GRUPY from Zadania X")},
                       false);
}

bool ToolButOdtworzClick(TFrData &d, SelectionState &state)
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
    openTasks(d, lines);
    reopenLists(d);
    remarkGrids(d, state);
    return true;
}

}
