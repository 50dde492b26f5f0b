// pytalnik-cli lists BANK [--list NAME]: the lists that classify tasks with their row counts, or
// the rows of one list with the tasks that use each row.
// pytalnik-cli list-edit BANK --list NAME (--add TEXT [--section ID] | --rename ID TEXT | --delete ID):
// the list editor's changes, refused with the same Polish messages as in the window.
#include "CliBank.h"
#include "CliCommand.h"
#include "bank/FData.h"
#include "tasks/ListRules.h"

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::tasks;

namespace {

// Levels and Standards take their titles from the bank session, so they can differ between banks.
// The other lists have fixed titles.
QString title(ListKind k, const BankSession &s)
{
    switch (k) {
    case ListKind::Authors: return QStringLiteral("Autorzy");
    case ListKind::Sections: return QStringLiteral("Działy");
    case ListKind::Topics: return QStringLiteral("Tematy");
    case ListKind::Types: return QStringLiteral("Typy zadań");
    case ListKind::Levels: return s.NAZWApoziomy;
    case ListKind::Standards: return s.NAZWAstandardy;
    case ListKind::Groups: return QStringLiteral("Grupy zadań");
    }
    // This is reached only for a ListKind value that no case above matches.
    return {};
}

ListRules rulesFor(TFrData &data, ListKind k)
{
    // The rules are built over the list's own dataset, the database and IBDataSet_BG, and they are
    // limited by the session's bank privileges.
    return ListRules(k, {*data.dataset(listInfo(k).component), data.database(), data.IBDataSet_BG},
                     data.session().BankPrivileges);
}

// Both an absent and an unknown --list name throw a UserError whose text includes the usage, so
// the caller's usage string must be passed in.
ListKind needList(QStringList &args, const QString &usage)
{
    const QString name = cli::takeOption(args, QStringLiteral("--list"));
    const std::optional<ListKind> k = listByName(name);
    if (!k)
        throw UserError(QStringLiteral("Nieznana lista: %1 (autorzy, dzialy, tematy, typy, poziomy, standardy, grupy)\nUżycie: %2")
                            .arg(name, usage));
    return *k;
}

void printRows(TFrData &data, ListKind k)
{
    ListRules rules = rulesFor(data, k);
    Dataset &l = rules.list();
    // All rows are fetched first, so recordCount covers the whole list and not just the rows
    // loaded so far.
    l.fetchAll();
    for (int r = 0; r < l.recordCount(); ++r) {
        // Each field's text is trimmed, so a padded ID such as " 12" still converts to 12.
        auto at = [&](const char *f) { return l.valueAt(r, l.fieldIndex(QString::fromLatin1(f))).toString().trimmed(); };
        const int id = at("ID").toInt();
        // Every row starts with the ID and the list's name field, and it ends with the number of
        // tasks using that ID. Topics, types and standards add their own columns in between, and
        // all columns are tab-separated.
        QStringList cols{QString::number(id), at(qPrintable(listInfo(k).nameField))};
        if (k == ListKind::Topics)
            cols << QStringLiteral("dział: ") + at("NR_DZIALU");
        if (k == ListKind::Types)
            cols << QStringLiteral("warianty: ") + at("ILEWARIANTOW") << QStringLiteral("tylko jeden: ") + at("TYLKOJEDEN")
                 << QStringLiteral("wypisane: ") + at("WARWYPISANE");
        if (k == ListKind::Standards)
            cols << QStringLiteral("opis: ") + at("OPIS");
        cols << QStringLiteral("zadań: ") + QString::number(rules.taskCount(id));
        cli::out(cols.join(QLatin1Char('\t')) + QLatin1Char('\n'));
    }
}

int runLists(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("pytalnik-cli lists BANK [--list NAZWA]");
    // The presence of --list is tested before needList removes the option. Without it, every list
    // is summarised.
    const bool one = args.contains(QStringLiteral("--list"));
    const std::optional<ListKind> k = one ? std::optional(needList(args, usage)) : std::nullopt;
    // Only the bank name may remain after the options are removed.
    if (args.size() != 1) {
        cli::err(QStringLiteral("Użycie: ") + usage);
        return 2;
    }
    BankSession s;
    TFrData data(s);
    if (!cli::openBank(data, s, args.first()))
        return 1;
    if (k) {
        printRows(data, *k);
    } else {
        // Each list prints one line with its title, its command-line name and its row count, for
        // example "Autorzy (autorzy): 3" when the list has three rows.
        for (ListKind each : allLists()) {
            Dataset &l = *data.dataset(listInfo(each).component);
            l.fetchAll();
            cli::out(QStringLiteral("%1 (%2): %3\n").arg(title(each, s), listInfo(each).cliName).arg(l.recordCount()));
        }
    }
    data.ZamknijBazy();
    data.database().disconnect();
    return 0;
}

// Only the integer form is checked here, so 0 or a negative ID passes to ListRules.
int number(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw UserError(QStringLiteral("To nie jest numer wpisu: ") + text);
    return n;
}

int runListEdit(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral(
        "pytalnik-cli list-edit BANK --list NAZWA (--add TEKST [--section ID] | --rename ID TEKST | --delete ID)");
    const ListKind k = needList(args, usage);
    // --section is removed in every case, but it is used only when a topic is added.
    const QString section = cli::takeOption(args, QStringLiteral("--section"));
    QString add, removeId, renameId, renameTo;
    // takeOption is called only when the option is present, so an absent --add or --delete leaves
    // its string empty and its count at zero.
    const bool adding = args.contains(QStringLiteral("--add"));
    if (adding)
        add = cli::takeOption(args, QStringLiteral("--add"));
    if (args.contains(QStringLiteral("--delete")))
        removeId = cli::takeOption(args, QStringLiteral("--delete"));
    // --rename consumes the two arguments that follow it. When fewer than two follow, --rename
    // stays in args and the size check below refuses the call.
    if (const int i = args.indexOf(QStringLiteral("--rename")); i >= 0 && i + 2 < args.size()) {
        renameId = args.at(i + 1);
        renameTo = args.at(i + 2);
        args.remove(i, 3);
    }
    // Exactly one of add, rename or delete must be requested. A new topic also needs --section.
    const int actions = int(adding) + int(!removeId.isEmpty()) + int(!renameId.isEmpty());
    if (args.size() != 1 || actions != 1 || (k == ListKind::Topics && adding && section.isEmpty())) {
        cli::err(QStringLiteral("Użycie: ") + usage + QStringLiteral("\n(nowy temat wymaga --section ID)"));
        return 2;
    }
    BankSession s;
    TFrData data(s);
    if (!cli::openBank(data, s, args.first()))
        return 1;
    ListRules rules = rulesFor(data, k);
    if (adding) {
        if (k == ListKind::Topics) {
            const int sectionId = number(section);
            // A new topic's section must exist in IBDataSet_D before it is set on the rules. If it
            // does not, the add is refused with a UserError.
            if (data.IBDataSet_D->lookup(QStringLiteral("ID"), sectionId, QStringLiteral("ID")).isNull())
                throw UserError(QStringLiteral("Nie ma działu o ID %1.").arg(sectionId));
            rules.setTopicSection(sectionId);
        }
        // add returns the new entry's ID, which is printed.
        cli::out(QStringLiteral("Dodano wpis o ID %1.\n").arg(rules.add(add)));
    } else if (!renameId.isEmpty()) {
        rules.rename(number(renameId), renameTo);
        // The ID is echoed as typed, so "07" is printed as "07" even though 7 was renamed.
        cli::out(QStringLiteral("Zmieniono nazwę wpisu o ID %1.\n").arg(renameId));
    } else {
        rules.remove(number(removeId));
        cli::out(QStringLiteral("Usunięto wpis o ID %1.\n").arg(removeId));
    }
    data.ZamknijBazy();
    data.database().disconnect();
    return 0;
}

// lists and list-edit take the argument list directly, while the other commands pass it through a
// lambda.
CliCommand listsCmd{QStringLiteral("lists"), QStringLiteral("lists BANK [--list NAZWA]"),
                    QStringLiteral("wypisuje listy (autorzy, dzialy, tematy, typy, poziomy, standardy, grupy) z liczbą "
                                   "wpisów, albo wpisy jednej listy z liczbą zadań, które ich używają"),
                    runLists};
CliCommand listEditCmd{QStringLiteral("list-edit"),
                       QStringLiteral("list-edit BANK --list NAZWA (--add TEKST [--section ID] | --rename ID TEKST | --delete ID)"),
                       QStringLiteral("dodaje, zmienia lub usuwa wpis listy; odmawia tymi samymi komunikatami co okno"),
                       runListEdit};

}
