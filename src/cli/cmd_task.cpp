// pytalnik-cli task BANK ID: one task as plain text, as the task editor shows it.
// pytalnik-cli find-text BANK TEXT [--match-case]: the tasks holding a text, in the bank's order.
#include "CliBank.h"
#include "CliCommand.h"
#include "bank/FData.h"
#include "rtf/Reader.h"
#include "tasks/History.h"
#include "tasks/TaskEditing.h"
#include "tasks/TextSearch.h"

using namespace pyt;
using namespace pyt::bank;

namespace {

// An absent ID (null QVariant) gives an empty string without any lookup; otherwise the text is the
// given field of the row of list whose ID equals id.
QString lookupName(Dataset &list, const QVariant &id, const char *field)
{
    return id.isNull() ? QString() : list.lookup(QStringLiteral("ID"), id, QLatin1String(field)).toString();
}

// Exits with 2 unless there are exactly two arguments (BANK and ID), with 1 when the bank does not
// open, and with 0 after printing one "label: value" line per item.
int runTask(const QStringList &args)
{
    if (args.size() != 2) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli task BANK ID"));
        return 2;
    }
    BankSession s;
    TFrData data(s);
    if (!cli::openBank(data, s, args.first()))
        return 1;
    Dataset &q = *data.QueryZB;
    // Every value printed below is read from q after this call, which gets q, the type table, the
    // switches and the typed task number, so it has to come before any of the reads.
    tasks::PokazZadanie({q, *data.IBDataSet_T, data.switches()}, tasks::typedTaskId(args.at(1)));
    auto line = [](const QString &label, const QString &value) { cli::out(label + QStringLiteral(": ") + value + QLatin1Char('\n')); };
    // A null field prints as an empty value; otherwise the stored RTF bytes are turned into plain
    // text.
    auto plain = [&](const QString &field) { return q.isNull(field) ? QString() : rtf::plainText(q.value(field).toByteArray()); };
    const QVariant type = q.value(QStringLiteral("NR_TYPU"));
    // The variant count is the ILEWARIANTOW of the task's type; a task without a type gives 0, so
    // no variant lines are printed.
    const int n = type.isNull() ? 0 : data.IBDataSet_T->lookup(QStringLiteral("ID"), type, QStringLiteral("ILEWARIANTOW")).toInt();
    line(QStringLiteral("Zadanie"), q.value(QStringLiteral("ID")).toString());
    line(QStringLiteral("Treść zadania"), plain(QStringLiteral("PYTANIE")));
    for (int k = 1; k <= n; ++k)
        line(QString(QChar(u'A' + k - 1)), plain(QStringLiteral("W%1").arg(k)));
    line(QStringLiteral("Klucz"), q.value(QStringLiteral("KLUCZ")).toString());
    line(QStringLiteral("Typ zadania"), lookupName(*data.IBDataSet_T, type, "NAZWA"));
    line(QStringLiteral("Liczba wariantów"), QString::number(n));
    // The labels for level and standard are the session's names, not fixed texts.
    line(s.NAZWApoziomy, lookupName(*data.IBDataSet_P, q.value(QStringLiteral("POZIOM")), "NAZWA"));
    line(s.NAZWAstandardy, lookupName(*data.IBDataSet_R, q.value(QStringLiteral("STANDARD")), "NAZWA"));
    line(QStringLiteral("Autor zadania"), lookupName(*data.IBDataSet_A, q.value(QStringLiteral("NR_AUTORA")), "NAZWISKO"));
    line(QStringLiteral("Data utworzenia"), tasks::shortDate(q.value(QStringLiteral("DATA")).toDate()));
    line(QStringLiteral("Dział"), lookupName(*data.IBDataSet_D, q.value(QStringLiteral("NR_DZIALU")), "NAZWA"));
    line(QStringLiteral("Temat"), lookupName(*data.IBDataSet_Y, q.value(QStringLiteral("NR_TEMATU")), "TEMAT"));
    line(QStringLiteral("Grupa zadań"), lookupName(*data.IBDataSet_G, q.value(QStringLiteral("NR_GRUPY")), "NAZWA"));
    // The history averages for this task are read in the bank's current transaction with the
    // session's HistoryTags; their four labels are printed as given.
    const tasks::HistorySummary h = tasks::HSrednie(data.database().transaction(), q.value(QStringLiteral("ID")).toInt(), s.HistoryTags);
    line(QStringLiteral("Ile razy zadanie zostało użyte"), h.LabelIle);
    line(QStringLiteral("Średnia łatwość"), h.LabelSL);
    line(QStringLiteral("Średnia moc różnicująca"), h.LabelSM);
    line(QStringLiteral("Średnie opuszczenia [%]"), h.LabelOp);
    data.ZamknijBazy();
    return 0;
}

// The --match-case flag is removed first, so it may stand anywhere; then exactly BANK and a
// non-empty TEXT must remain.
int runFindText(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool matchCase = cli::takeFlag(args, QStringLiteral("--match-case"));
    if (args.size() != 2 || args.at(1).isEmpty()) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli find-text BANK TEKST [--match-case]"));
        return 2;
    }
    BankSession s;
    TFrData data(s);
    if (!cli::openBank(data, s, args.first()))
        return 1;
    // The search runs over the task query's own SELECT, so hits come in that query's order.
    tasks::TextSearch search(data.database(), data.QueryZB->selectSQL());
    int hits = 0;
    // findNext is called until it returns nothing; each hit becomes one line: task ID, a tab, then
    // the field.
    while (const auto hit = search.findNext(args.at(1), matchCase)) {
        cli::out(QStringLiteral("%1\t%2\n").arg(hit->id).arg(hit->field));
        ++hits;
    }
    // Finding nothing is reported on standard error, yet the exit code stays 0.
    if (hits == 0)
        cli::err(QStringLiteral("W bazie nie ma zadania zawierającego szukany tekst"));
    data.ZamknijBazy();
    return 0;
}

// Registers both commands by name with their usage and summary texts.
CliCommand taskCmd{QStringLiteral("task"), QStringLiteral("task BANK ID"),
                   QStringLiteral("wypisuje zadanie: treść, warianty, klucz, klasyfikację i średnie z historii użycia"), runTask};
CliCommand findCmd{QStringLiteral("find-text"), QStringLiteral("find-text BANK TEKST [--match-case]"),
                   QStringLiteral("wypisuje zadania zawierające tekst (identyfikator i pole) w kolejności bazy"), runFindText};

}
