// pytalnik-cli select BANK --criteria FILE.json: applies selection criteria to a bank and prints
// the task statement, the number of selected tasks and the refreshed topic and group lists.
// pytalnik-cli summary BANK --range NAME [--criteria FILE.json]: a range summary of the selection
// (of the whole bank without criteria). The JSON format is described in README.md.
#include "CliBank.h"
#include "CliCommand.h"
#include "CliCriteria.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "selection/RangeSummary.h"
#include "selection/SelectionApply.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::selection;

namespace {

// The criteria readers throw this. guarded turns it into exit 2, and applyCriteriaFile turns it
// into false.
struct BadCriteria {
    QString text;
};

// Returns every ID of the table in ascending order. The table name is put into the SQL text as it
// is.
QList<int> ids(TFrData &d, const QString &table)
{
    QList<int> r;
    for (const QString &s : d.database().firstColumn(QStringLiteral("select ID from %1 order by ID").arg(table)))
        r << s.toInt();
    return r;
}

// A misspelt key would leave its criterion neutral without a word: every key must be one we read.
void knownKeysOnly(const QJsonObject &o, const QStringList &known, const QString &prefix)
{
    // The prefix names the enclosing key in the message, for example "topics.idz" for an unknown
    // key "idz" under "topics".
    for (const QString &k : o.keys())
        if (!known.contains(k))
            throw BadCriteria{QStringLiteral("Nieznany klucz w pliku kryteriów: ") + prefix + k};
}

// The object under key (present), holding only the known keys.
QJsonObject part(const QJsonObject &o, const QString &key, const QStringList &known)
{
    // Callers check that the key exists first. A present value that is not an object is rejected
    // here.
    if (!o.value(key).isObject())
        throw BadCriteria{key + QStringLiteral(": oczekiwano obiektu JSON")};
    const QJsonObject c = o.value(key).toObject();
    knownKeysOnly(c, known, key + QLatin1Char('.'));
    return c;
}

// Numbers are turned into text with up to 15 significant digits, so 4 gives "4" and 0.5 gives
// "0.5". Strings are passed through. Any other JSON value gives an empty string.
QString text(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Without the key, every row of the table is marked. With it, the value must be an array of
// existing IDs. For example, "authors": [2, 7] against AUTORZY rows 1 to 5 fails on 7.
GridMarks grid(TFrData &d, const QJsonObject &o, const QString &key, const QString &table)
{
    const QList<int> all = ids(d, table);
    if (!o.contains(key))
        return GridMarks::all(all);
    if (!o.value(key).isArray())
        throw BadCriteria{key + QStringLiteral(": oczekiwano listy ID")};
    // Only the listed IDs are marked. The total row count is kept next to them.
    GridMarks g{{}, int(all.size())};
    for (const QJsonValue &v : o.value(key).toArray()) {
        const int id = v.toInt(-1);
        if (!all.contains(id))
            throw BadCriteria{key + QStringLiteral(": nie ma wiersza o ID ") + text(v)};
        g.marked << id;
    }
    return g;
}

// The list holds every topic (group) of the bank and the entry for tasks without one.
ListChoice list(TFrData &d, const QJsonObject &o, const QString &key, bool topics)
{
    // An absent key leaves the default choice unchanged, without reading the bank.
    ListChoice l;
    if (!o.contains(key))
        return l;
    // Topics are picked by ID under "ids" and groups by name under "names". A true "none" adds the
    // entry for tasks without a topic or group.
    const QJsonObject c = part(o, key, {topics ? QStringLiteral("ids") : QStringLiteral("names"), QStringLiteral("none")});
    fb::Statement st(d.database().transaction(), topics ? QStringLiteral("select TEMAT, ID from TEMATY")
                                                        : QStringLiteral("select NAZWA, ID from GRUPY"));
    st.execute();
    QHash<QString, QString> byKey;
    while (st.next()) {
        // A topic entry is "name=ID" and is looked up by its ID. A group entry is just its name,
        // looked up by that name. For example, a topic "Fractions" with ID 4 gives the entry
        // "Fractions=4" under the key "4".
        const QString entry = topics ? st.value(0).toString() + QLatin1Char('=') + st.value(1).toString()
                                     : st.value(0).toString();
        l.entries << entry;
        byKey.insert(topics ? st.value(1).toString() : entry, entry);
    }
    const QString none = topics ? kNoTopicEntry : kNoGroupEntry;
    // The entry for tasks without a topic or group always comes last, after every row of the bank.
    l.entries << none;
    // Values go through text(), so a numeric ID 4 matches the key "4". A missing or non-array
    // value selects nothing.
    for (const QJsonValue &v : c.value(topics ? QStringLiteral("ids") : QStringLiteral("names")).toArray()) {
        const QString k = text(v);
        if (!byKey.contains(k))
            throw BadCriteria{key + QStringLiteral(": nie ma ") + k};
        l.selected << byKey.value(k);
    }
    if (c.value(QStringLiteral("none")).toBool())
        l.selected << none;
    return l;
}

// A missing key, or one whose value is not a string, counts as "wszystkie".
YesNoAll yesNo(const QJsonObject &o, const QString &key)
{
    const QString v = o.value(key).toString(QStringLiteral("wszystkie"));
    if (v == QLatin1String("tak"))
        return YesNoAll::Tak;
    if (v == QLatin1String("nie"))
        return YesNoAll::Nie;
    if (v != QLatin1String("wszystkie"))
        throw BadCriteria{key + QStringLiteral(": wszystkie, tak lub nie")};
    return YesNoAll::Wszystkie;
}

// The mere presence of the key turns off "wszystkie". Even an empty array then checks no value.
// Entries that are not strings become empty strings.
ComboChoice combo(const QJsonObject &o, const QString &key)
{
    ComboChoice c;
    if (!o.contains(key))
        return c;
    c.wszystkie = false;
    for (const QJsonValue &v : o.value(key).toArray())
        c.checked << v.toString();
    return c;
}

// A present key must be an object holding only "from" and "to". A missing end gives an empty
// string.
TextRange range(const QJsonObject &o, const QString &key)
{
    TextRange r;
    if (!o.contains(key))
        return r;
    const QJsonObject c = part(o, key, {QStringLiteral("from"), QStringLiteral("to")});
    return {false, text(c.value(QStringLiteral("from"))), text(c.value(QStringLiteral("to")))};
}

// The mode defaults to "average". Only "average" and "latest" are accepted.
StatRange stat(const QJsonObject &o, const QString &key)
{
    StatRange r;
    if (!o.contains(key))
        return r;
    const QJsonObject c = part(o, key, {QStringLiteral("mode"), QStringLiteral("from"), QStringLiteral("to")});
    const QString mode = c.value(QStringLiteral("mode")).toString(QStringLiteral("average"));
    if (mode != QLatin1String("average") && mode != QLatin1String("latest"))
        throw BadCriteria{key + QStringLiteral(": mode average lub latest")};
    return {false, mode == QLatin1String("latest") ? StatMode::Latest : StatMode::Average,
            text(c.value(QStringLiteral("from"))), text(c.value(QStringLiteral("to")))};
}

// Criteria that cannot be read throw BadCriteria. Sections, types, authors, topics and groups are
// checked against the open bank, so the bank must be open first.
SelectionCriteria readCriteria(TFrData &d, const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw BadCriteria{QStringLiteral("Nie można odczytać pliku ") + file};
    QJsonParseError pe;
    const QByteArray bytes = f.readAll();
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError) {
        // The parser counts bytes; people count lines and characters.
        const QString before = QString::fromUtf8(bytes.left(pe.offset));
        const qsizetype line = before.count(QLatin1Char('\n')) + 1;
        const qsizetype column = before.size() - (before.lastIndexOf(QLatin1Char('\n')) + 1) + 1;
        throw BadCriteria{QStringLiteral("Plik kryteriów %1 nie jest poprawnym plikiem JSON: błąd w wierszu %2, kolumnie %3")
                              .arg(file)
                              .arg(line)
                              .arg(column)};
    }
    if (!doc.isObject())
        throw BadCriteria{QStringLiteral("Plik kryteriów %1 powinien zawierać obiekt JSON ({ … })").arg(file)};
    const QJsonObject o = doc.object();
    // Every top-level key must be one of these. An empty prefix keeps the bare key name in the
    // message.
    knownKeysOnly(o, {QStringLiteral("authors"), QStringLiteral("sections"), QStringLiteral("types"), QStringLiteral("topics"),
                      QStringLiteral("groups"), QStringLiteral("variantOrder"), QStringLiteral("pictures"), QStringLiteral("levels"),
                      QStringLiteral("standards"), QStringLiteral("created"), QStringLiteral("uses"), QStringLiteral("lastUse"),
                      QStringLiteral("easiness"), QStringLiteral("power"), QStringLiteral("omissions"), QStringLiteral("tags")},
                  QString());
    SelectionCriteria c;
    c.authors = grid(d, o, QStringLiteral("authors"), QStringLiteral("AUTORZY"));
    c.sections = grid(d, o, QStringLiteral("sections"), QStringLiteral("DZIALY"));
    c.types = grid(d, o, QStringLiteral("types"), QStringLiteral("TYPY"));
    c.topics = list(d, o, QStringLiteral("topics"), true);
    c.groups = list(d, o, QStringLiteral("groups"), false);
    c.variantOrder = yesNo(o, QStringLiteral("variantOrder"));
    c.pictures = yesNo(o, QStringLiteral("pictures"));
    c.levels = combo(o, QStringLiteral("levels"));
    c.standards = combo(o, QStringLiteral("standards"));
    c.created = range(o, QStringLiteral("created"));
    c.uses = range(o, QStringLiteral("uses"));
    c.lastUse = range(o, QStringLiteral("lastUse"));
    c.easiness = stat(o, QStringLiteral("easiness"));
    c.power = stat(o, QStringLiteral("power"));
    c.omissions = stat(o, QStringLiteral("omissions"));
    // The tags are taken as a plain string. A missing key, or a value that is not a string, gives
    // an empty string.
    c.tags = o.value(QStringLiteral("tags")).toString();
    return c;
}

// Applies criteria; false when the apply ended without a selection.
bool apply(TFrData &data, SelectionState &state, const SelectionCriteria &c)
{
    // A fresh module selection is built for each apply.
    ModuleSelection sel(data);
    // When the apply is stopped, the state may not be used as a selection.
    if (ZastosujSelekcje(sel, state, c) == ApplyResult::Stopped) {
        cli::err(QStringLiteral("Kryteria wskazują wpis, którego nie ma już w bazie; selekcja nie została zmieniona."));
        return false;
    }
    return true;
}

// Only BadCriteria is caught, as exit 2. Any other exception passes through.
template <typename F>
int guarded(F body)
{
    try {
        return body();
    } catch (const BadCriteria &e) {
        cli::err(e.text);
        return 2;
    }
}

// The command takes exactly BANK plus --criteria. It exits with 2 on bad usage or bad criteria and
// 1 when the bank or the apply fails.
int runSelect(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString file = cli::takeOption(args, QStringLiteral("--criteria"));
    if (args.size() != 1 || file.isEmpty()) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli select BANK --criteria PLIK.json"));
        return 2;
    }
    BankSession s;
    TFrData data(s);
    return guarded([&] {
        if (!cli::openBank(data, s, args.first()))
            return 1;
        const SelectionCriteria c = readCriteria(data, file);
        SelectionState state;
        if (!apply(data, state, c))
            return 1;
        // The SQL text of the applied selection is printed line by line.
        for (const QString &l : data.QueryZB->selectSQL())
            cli::out(l + QLatin1Char('\n'));
        const QString n = QString::number(data.QueryZB->recordCount());
        cli::out(QStringLiteral("Bieżąca selekcja obejmuje:  ") + n + SlowoZadania(n) + QLatin1Char('\n'));
        ModuleSelection sel(data);
        // When a refresh gives nothing back, the list read from the criteria file is printed
        // instead.
        const QStringList topics = OdswiezListeTematow(sel, c.topics).value_or(c.topics.entries);
        const QStringList groups = OdswiezListeGrup(sel, c.groups).value_or(c.groups.entries);
        cli::out(QStringLiteral("Tematy:\n"));
        for (const QString &t : topics)
            cli::out(QStringLiteral("  ") + t + QLatin1Char('\n'));
        cli::out(QStringLiteral("Grupy:\n"));
        for (const QString &g : groups)
            cli::out(QStringLiteral("  ") + g + QLatin1Char('\n'));
        data.ZamknijBazy();
        return 0;
    });
}

// These are the names accepted by --range. They are also the only ones listed in the usage
// message.
const QList<QPair<QString, SummaryOp>> kRangeNames{
    {QStringLiteral("created"), SummaryOp::ZakresDatUtworzenia},
    {QStringLiteral("uses"), SummaryOp::ZakresUzyc},
    {QStringLiteral("last-use"), SummaryOp::ZakresDatUzycia},
    {QStringLiteral("easiness-average"), SummaryOp::ZakresLatwosciSrednio},
    {QStringLiteral("easiness-latest"), SummaryOp::ZakresLatwosciOstatnio},
    {QStringLiteral("power-average"), SummaryOp::ZakresMocySrednio},
    {QStringLiteral("power-latest"), SummaryOp::ZakresMocyOstatnio},
    {QStringLiteral("omissions-average"), SummaryOp::ZakresOpuszczenSrednio},
    {QStringLiteral("omissions-latest"), SummaryOp::ZakresOpuszczenOstatnio},
};

std::optional<SummaryOp> rangeOp(const QString &name)
{
    for (const auto &p : kRangeNames)
        if (p.first == name)
            return p.second;
    // A name not in the table is passed on to summaryFromName.
    return summaryFromName(name);
}

int runSummaryCmd(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString file = cli::takeOption(args, QStringLiteral("--criteria"));
    const auto op = rangeOp(cli::takeOption(args, QStringLiteral("--range")));
    // A bad or missing --range, like a wrong argument count, gets the usage text together with the
    // range names.
    if (args.size() != 1 || !op) {
        QStringList names;
        for (const auto &p : kRangeNames)
            names << p.first;
        cli::err(QStringLiteral("Użycie: pytalnik-cli summary BANK --range NAZWA [--criteria PLIK.json]\nNAZWA: ")
                 + names.join(QStringLiteral(", ")));
        return 2;
    }
    BankSession s;
    TFrData data(s);
    return guarded([&] {
        if (!cli::openBank(data, s, args.first()))
            return 1;
        SelectionState state;
        if (!file.isEmpty()) {
            if (!apply(data, state, readCriteria(data, file)))
                return 1;
        } else {
            // With criteria, the range covers the applied selection. Without them it covers the
            // whole bank.
            state.PanelAkt = true;  // no selection applied here: the whole bank
        }
        ModuleSelection sel(data);
        // The summary is limited to what selectionCurrent reports for the state set above.
        const RangeSummary r = runSummary(sel, *op, state.selectionCurrent());
        cli::out(r.balloonHeader + QLatin1Char('\n') + r.balloonText + QLatin1Char('\n'));
        // The lower and upper tags are printed on one line, separated by a space.
        cli::out(QStringLiteral("%1 %2\n").arg(r.lowerTag).arg(r.upperTag));
        data.ZamknijBazy();
        return 0;
    });
}

// This registers the select command with its usage and description.
CliCommand selectCmd{QStringLiteral("select"), QStringLiteral("select BANK --criteria PLIK.json"),
                     QStringLiteral("stosuje kryteria selekcji; wypisuje zapytanie, liczbę wybranych zadań, tematy i grupy"),
                     runSelect};
// This registers the summary command with its usage and description.
CliCommand summaryCmd{QStringLiteral("summary"), QStringLiteral("summary BANK --range NAZWA [--criteria PLIK.json]"),
                      QStringLiteral("zakres wartości (daty, użycia, łatwość, moc, opuszczenia) wybranych zadań"),
                      runSummaryCmd};

}

// Reads and applies a criteria file to a bank that is already open. Both a bad file and a stopped
// apply print their message and give false, so a caller cannot tell them apart.
bool cli::applyCriteriaFile(TFrData &data, const QString &file)
{
    try {
        const SelectionCriteria c = readCriteria(data, file);
        SelectionState state;
        return apply(data, state, c);
    } catch (const BadCriteria &e) {
        cli::err(e.text);
        return false;
    }
}
