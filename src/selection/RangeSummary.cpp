/*
 * Builds, runs and reads the range summaries of the selection window. Each SummaryOp has a
 * definition holding SQL lines placed before and after an optional restriction, plus that
 * restriction's opening line. summaryStatement joins them, inserting the task statement's
 * condition through ZmienSQL only while the selection is current. runSummary opens the result on
 * the data module's scratch dataset and reads the first row's two columns. summaryResult turns
 * those into tags, hints and the balloon, with dates kept as day numbers from kDayZero and power
 * as hundredths.
 */
#include "selection/RangeSummary.h"
#include "selection/SelectionApply.h"
#include "selection/SelectionQuery.h"
#include "bank/Dataset.h"
#include "platform/PolishLocale.h"
#include "platform/ScopeGuard.h"
#include <cmath>

namespace pyt::selection {

namespace {

// Day numbers count from this date: it is day 0, and 31 December 1899 is day 1.
const QDate kDayZero(1899, 12, 30);

// One summary's SQL, split so that the restriction can go between before and after.
struct Def {
    SummaryOp op;
    const char *name;
    QStringList before;  // lines before the restriction
    QString opening;     // the restriction's opening line
    QStringList after;
};

// Each statement gives one row, the smallest and the largest value: the per-task values (counts,
// averages, latest dates) are reduced by the engine instead of being fetched task by task.
const std::vector<Def> &defs()
{
    auto L = [](const char *s) { return QString::fromLatin1(s); };
    // Averages the column per task over its history, then takes the smallest and largest average.
    // The restriction goes between the from clause and the group by.
    auto avg = [&](SummaryOp op, const char *name, const char *column) {
        return Def{op, name, {L("select min(t.SRED) Mn, max(t.SRED) Mx from (select AVG(h.") + L(column) + L(") SRED"), L("from historia h")},
                   L("where h.nr_zadania in("), {L("group by h.nr_zadania) t")}};
    };
    // The entries on their task's latest date (ties all count): each task's latest date from the
    // first entry of the descending index over (task, date), then that date's entries by the same
    // index, instead of every entry of the history held against its task's latest date.
    auto latest = [&](SummaryOp op, const char *name, const char *alias, const char *column) {
        // c is the aliased column, for example "L.latwosc" for the easiness-on-latest-date
        // summary.
        const QString a = L(alias), c = a + L(".") + L(column);
        return Def{op, name,
                   {L("select min(") + c + L(") Mn, max(") + c + L(") Mx from (select X.ID, (select first 1 d.DATA from HISTORIA d"),
                    L("where d.NR_ZADANIA = X.ID order by d.NR_ZADANIA desc, d.DATA desc) LAST from zadania X")},
                   L("where X.id in("),
                   {L(") t join historia ") + a + L(" on ") + a + L(".NR_ZADANIA = t.ID and ") + a + L(".DATA = t.LAST")}};
    };
    // Built once on first use. def() and summaryFromName search by op and by name, so nothing
    // depends on the order here. The uses statement left-joins the history, so tasks without any
    // entry still count, with 0 uses.
    static const std::vector<Def> d{
        {SummaryOp::ZakresDatUtworzenia, "ZakresDatUtworzenia", {L("select min(X.data) Mn, max(X.data) Mx from zadania X")},
         L("where X.id in("), {}},
        {SummaryOp::ZakresUzyc, "ZakresUzyc",
         {L("select min(t.ILE) Mn, max(t.ILE) Mx from (select count(h.ID) as ile from zadania X"),
          L(" left join historia h on (X.id = h.NR_zadania)")},
         L("where X.id in("), {L(" group by h.nr_zadania) t")}},
        {SummaryOp::ZakresDatUzycia, "ZakresDatUzycia", {L("select min(t.Mx) Mn, max(t.Mx) Mx from (select max(h.data) Mx from historia h")},
         L("where h.nr_zadania in("), {L(" group by h.nr_zadania) t")}},
        avg(SummaryOp::ZakresLatwosciSrednio, "ZakresLatwosciSrednio", "latwosc"),
        latest(SummaryOp::ZakresLatwosciOstatnio, "ZakresLatwosciOstatnio", "L", "latwosc"),
        avg(SummaryOp::ZakresMocySrednio, "ZakresMocySrednio", "moc"),
        latest(SummaryOp::ZakresMocyOstatnio, "ZakresMocyOstatnio", "m", "moc"),
        avg(SummaryOp::ZakresOpuszczenSrednio, "ZakresOpuszczenSrednio", "OPUSZCZENIA"),
        latest(SummaryOp::ZakresOpuszczenOstatnio, "ZakresOpuszczenOstatnio", "L", "OPUSZCZENIA"),
    };
    return d;
}

const Def &def(SummaryOp op)
{
    for (const Def &d : defs())
        if (d.op == op)
            return d;
    // An operation without a definition falls back to the first one, the creation-date range.
    return defs().front();
}

// Collapses each average/latest pair into one kind, because the hints and titles do not depend on
// which statistic was chosen.
enum class Kind { Dates, Uses, LastUse, Easiness, Power, Omissions };

Kind kindOf(SummaryOp op)
{
    switch (op) {
    case SummaryOp::ZakresDatUtworzenia: return Kind::Dates;
    case SummaryOp::ZakresUzyc: return Kind::Uses;
    case SummaryOp::ZakresDatUzycia: return Kind::LastUse;
    case SummaryOp::ZakresLatwosciSrednio:
    case SummaryOp::ZakresLatwosciOstatnio: return Kind::Easiness;
    case SummaryOp::ZakresMocySrednio:
    case SummaryOp::ZakresMocyOstatnio: return Kind::Power;
    default: return Kind::Omissions;
    }
}

QString title(Kind k)
{
    switch (k) {
    case Kind::Dates: return QStringLiteral("zadania zostały utworzone:");
    case Kind::Uses:
    case Kind::LastUse: return QStringLiteral("zadania były używane:");
    case Kind::Easiness: return QStringLiteral("zadania mają łatwości:");
    case Kind::Power: return QStringLiteral("zadania mają moc różn.:");
    case Kind::Omissions: return QStringLiteral("zadania mają frakcję opuszczeń:");
    }
    return {};
}

QDate dateOf(const QVariant &v)
{
    // A date column may arrive as QDateTime or as QDate; only the day is kept.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// The value as the bank gives it: whole numbers plain, scaled numbers with their digits as stored,
// written with a decimal comma.
QString asReturned(const QVariant &v)
{
    // Doubles get a decimal comma and up to 15 significant digits, so 0.25 reads "0,25". Other
    // types use QVariant's own text.
    if (v.typeId() == QMetaType::Double)
        return polishLocale().toString(v.toDouble(), 'g', 15);
    return v.toString();
}

}  // namespace

QString summaryName(SummaryOp op)
{
    return QString::fromLatin1(def(op).name);
}

std::optional<SummaryOp> summaryFromName(const QString &name)
{
    for (const Def &d : defs())
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0)
            return d.op;
    return std::nullopt;
}

QStringList summaryStatement(SummaryOp op, const QStringList &taskStatement, bool selectionCurrent)
{
    const Def &d = def(op);
    QStringList lines = d.before;
    // Without a condition, or while the selection is not current, the summary covers the whole
    // bank. The closing ")" ends the "in(" of the opening line.
    if (selectionCurrent && !conditionText(taskStatement).isEmpty())
        lines << ZmienSQL({d.opening}, taskStatement) << QStringLiteral(")");
    return lines + d.after;
}

RangeSummary summaryResult(SummaryOp op, const QVariant &lower, const QVariant &upper, bool selectionCurrent)
{
    const Kind k = kindOf(op);
    RangeSummary r;
    r.lower = lower;
    r.upper = upper;
    auto none = [](const QVariant &v) { return v.isNull() || !v.isValid(); };
    switch (k) {
    case Kind::Dates:
    case Kind::LastUse: {
        // An empty selection has no creation dates either; both read as "no data".
        auto date = [&](const QVariant &v, const QString &prefix, int &tag, QString &hint) {
            if (none(v)) {
                tag = 0;
                hint = prefix + QStringLiteral("brak danych");
            } else {
                tag = dayNumber(dateOf(v));
                hint = prefix + polishLocale().toString(dateOf(v), QLocale::ShortFormat);
            }
        };
        date(lower, QStringLiteral("od: "), r.lowerTag, r.lowerHint);
        date(upper, QStringLiteral("do: "), r.upperTag, r.upperHint);
        break;
    }
    case Kind::Uses:
        // No rows: a bank or selection without tasks, nothing to show.
        r.lowerTag = lower.toInt();
        r.upperTag = upper.toInt();
        r.lowerHint = QStringLiteral("min: ") + (none(lower) ? QStringLiteral("brak danych") : QString::number(r.lowerTag));
        r.upperHint = QStringLiteral("max: ") + (none(upper) ? QStringLiteral("brak danych") : QString::number(r.upperTag));
        break;
    default: {
        // Power values are scaled to hundredths for the tag: 0.37 gives 37. Easiness and omissions
        // are just rounded, so 45.6 gives 46.
        const double scale = k == Kind::Power ? 100.0 : 1.0;
        auto value = [&](const QVariant &v, const QString &prefix, int &tag, QString &hint) {
            if (none(v)) {
                tag = 0;
                hint = prefix + QStringLiteral("brak danych");
            } else {
                tag = int(std::lround(v.toDouble() * scale));
                hint = prefix + asReturned(v);
            }
        };
        value(lower, QStringLiteral("min: "), r.lowerTag, r.lowerHint);
        value(upper, QStringLiteral("max: "), r.upperTag, r.upperHint);
    }
    }
    // The header starts with "Wybrane " for a restricted summary and "Wszystkie " for the whole
    // bank.
    r.balloonHeader = (selectionCurrent ? QStringLiteral("Wybrane ") : QStringLiteral("Wszystkie ")) + title(k);
    // For uses with an upper value the text reads like "min: 0 - max: 12 razy". Every other case
    // is just the two hints joined.
    r.balloonText = r.lowerHint + QStringLiteral(" - ") + r.upperHint + (k == Kind::Uses && !none(upper) ? QStringLiteral(" razy") : QString());
    return r;
}

RangeSummary runSummary(SelectionData &data, SummaryOp op, bool selectionCurrent)
{
    bank::Dataset &q = data.scratch();
    // Closed before the new statement is set, and closed again by the guard on every way out,
    // including an exception from open.
    ZamknijQueryTMP(q);
    q.setSelectSQL(summaryStatement(op, data.tasks().selectSQL(), selectionCurrent));
    const ScopeGuard closed([&] { ZamknijQueryTMP(q); });
    QVariant lower, upper;
    q.open();
    // With no row, both bounds stay null and both hints read "brak danych".
    if (q.first()) {
        lower = q.value(0);
        upper = q.value(1);
    }
    return summaryResult(op, lower, upper, selectionCurrent);
}

int dayNumber(const QDate &d)
{
    // An invalid date gives 0, which dateOfDayNumber reads back as no date.
    return d.isValid() ? int(kDayZero.daysTo(d)) : 0;
}

QDate dateOfDayNumber(int n)
{
    // Reverses dayNumber; 0 gives an invalid QDate rather than 30 December 1899.
    return n == 0 ? QDate() : kDayZero.addDays(n);
}

}
