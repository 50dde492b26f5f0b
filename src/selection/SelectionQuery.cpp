/*
 * Turns the selection criteria into the task statement: UtworzSQLSelekcji joins the conditions of
 * the grids, the topic and group lists, the radios, the tags, the level and standard combos, the
 * creation date and the history ranges, and returns the lines kSelectHead, the WHERE line and
 * kSelectOrder. A field that cannot be read throws UserError, and a name the lookup cannot find
 * ends the build with stopped set and no lines. The same file parses typed dates and numbers,
 * writes them for SQL, and lifts the condition out of a task statement for other queries.
 */
#include "selection/SelectionQuery.h"
#include "platform/Prompter.h"
#include <QLocale>
#include <cmath>

namespace pyt::selection {

namespace {

// Marked noreturn, so callers go on after a failed check without needing a value.
[[noreturn]] void fail(const char *text)
{
    throw UserError(QString::fromUtf8(text));
}

// A date field: empty is "not chosen" (whenEmpty); what is there must read as a date.
QDate typedDate(const QString &text, const char *whenEmpty)
{
    // A blank field reports whenEmpty; a filled but unreadable field reports unreadableDate with
    // the trimmed text.
    if (text.trimmed().isEmpty())
        fail(whenEmpty);
    const auto d = parseTypedDate(text);
    if (!d)
        throw UserError(selmsg::unreadableDate(text.trimmed()));
    return *d;
}

// Adds a condition the way every condition of the statement is joined.
void add(QString &w, const QString &f)
{
    // The first condition stands alone and later ones follow " and ", e.g. "A" then "B" gives "A
    // and B"; conditions holding "or" carry their own parentheses.
    w = w.isEmpty() ? f : w + QStringLiteral(" and ") + f;
}

QString quotedIds(const QList<int> &ids)
{
    QStringList q;
    // Each ID becomes a quoted literal, e.g. {3, 7} gives "'3','7'".
    for (int id : ids)
        q << QLatin1Char('\'') + QString::number(id) + QLatin1Char('\'');
    return q.join(QLatin1Char(','));
}

// An ID taken from a topic entry "Temat=ID": the digits after the last "=" (a topic name may
// itself hold "=").
std::optional<int> entryId(const QString &entry)
{
    // The last "=" counts, so "a=b=12" gives 12; an entry without "=" or with non-digits after it
    // gives nullopt, which stops the build.
    const int eq = entry.lastIndexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return parseWhole(entry.mid(eq + 1));
}

// Authors, sections and types: nothing when every row is marked.
void gridCondition(QString &w, const GridMarks &g, const QString &head, const char *noneMessage,
                   QList<int> &sel, bool trailingBlank)
{
    // No marked row throws; every row marked adds no condition and leaves sel empty, so no IDs are
    // kept for that grid.
    if (g.marked.isEmpty())
        fail(noneMessage);
    if (g.allMarked())
        return;
    // The IDs go to sel in marking order, for re-marking the grid after the apply.
    sel = g.marked;
    add(w, head + quotedIds(g.marked) + (trailingBlank ? QStringLiteral(") ") : QStringLiteral(")")));
}

struct ListParts {
    // n counts the entries and s the selected ones.
    int n = 0, s = 0;
    bool noneChosen = false;
    QStringList others;  // selected entries other than the "no topic/group" entry
};

ListParts listParts(const ListChoice &l, const QString &noneEntry)
{
    ListParts p;
    p.n = int(l.entries.size());
    p.s = int(l.selected.size());
    for (const QString &e : l.selected) {
        // The none entry counts as chosen only when the list itself holds it.
        if (e == noneEntry)
            p.noneChosen = l.entries.contains(noneEntry);
        else
            p.others << e;
    }
    return p;
}

// Whole numbers of a statistics range; the upper field may be left empty and then means the top
// of the range (the bank would refuse an empty value in the comparison).
struct Bounds {
    QString lo, hi;
};

int clampInt(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// The lower bound must parse; an empty upper field means 100; both are clamped to 0..100, e.g.
// "-5" and "" give "0" and "100", "30" and "250" give "30" and "100".
Bounds wholeBounds(const StatRange &r, const char *noMin, const char *noMax)
{
    const auto lo = parseWhole(r.od);
    if (!lo)
        fail(noMin);
    int hi = 100;
    if (!r.do_.trimmed().isEmpty()) {
        const auto h = parseWhole(r.do_);
        if (!h)
            fail(noMax);
        hi = *h;
    }
    return {QString::number(clampInt(*lo, 0, 100)), QString::number(clampInt(hi, 0, 100))};
}

// As wholeBounds, but over -1..1 with an empty upper field meaning 1, written through sqlDecimal,
// e.g. "0,3" gives "0.3".
Bounds decimalBounds(const StatRange &r)
{
    const auto lo = parseDecimal(r.od);
    if (!lo)
        fail(selmsg::kNoMinPower);
    double hi = 1.0;
    if (!r.do_.trimmed().isEmpty()) {
        const auto h = parseDecimal(r.do_);
        if (!h)
            fail(selmsg::kNoMaxPower);
        hi = *h;
    }
    return {sqlDecimal(std::clamp(*lo, -1.0, 1.0)), sqlDecimal(std::clamp(hi, -1.0, 1.0))};
}

// Each statistic passes its own pair of aliases a and b for these subqueries.
QString latestOnly(const QString &a, const QString &b)
{
    // The entry whose date is its task's latest date; ties all count as latest.
    return QStringLiteral(" and (HM.id in(select %1.ID from historia %1 where %1.data =(select max(%2.data) "
                          "from Historia %2 where %2.nr_zadania = %1.nr_zadania)))")
        .arg(a, b);
}

// A range with its all box checked is inactive whatever its mode; an active range with
// StatMode::None has its fields checked but adds no condition, being neither by average nor by
// latest.
bool active(const StatRange &r) { return !r.all; }
bool byAverage(const StatRange &r) { return !r.all && r.mode == StatMode::Average; }
bool byLatest(const StatRange &r) { return !r.all && r.mode == StatMode::Latest; }

// The history criteria: N (never used), H (grouped history) with A (its HAVING) and L (latest
// entries), assembled into one condition; empty when none is set.
QString historyCondition(const SelectionCriteria &c)
{
    if (c.uses.all && c.lastUse.all && c.easiness.all && c.power.all && c.omissions.all)
        return {};
    QString n, h, a, l;
    // An unreadable use count reads as 0, and both counts are clamped to 0..10000.
    const int usesLo = c.uses.all ? 0 : clampInt(parseWhole(c.uses.od).value_or(0), 0, 10000);
    const int usesHi = c.uses.all ? 0 : clampInt(parseWhole(c.uses.do_).value_or(0), 0, 10000);
    // A lower count below 1 admits tasks never used: N takes the tasks with no history row.
    if (!c.uses.all && usesLo < 1)
        n = QStringLiteral("(X.id in (select z.ID from zadania z left join historia h on (z.id = h.NR_zadania) "
                           "where h.ID is null)) ");
    // The count goes into HAVING only with an upper bound above 0, and its lower bound is raised
    // to 1, e.g. "0" to "3" gives N or a count between 1 and 3.
    const bool usesCount = !c.uses.all && usesHi > 0;
    if (!c.lastUse.all || active(c.easiness) || active(c.power) || active(c.omissions) || usesCount) {
        Bounds lat, moc, opu;
        if (active(c.easiness))
            lat = wholeBounds(c.easiness, selmsg::kNoMinEasiness, selmsg::kNoMaxEasiness);
        if (active(c.power))
            moc = decimalBounds(c.power);
        if (active(c.omissions))
            opu = wholeBounds(c.omissions, selmsg::kNoMinOmissions, selmsg::kNoMaxOmissions);
        // Averages and the last-use date need the history grouped per task; latest-entry ranges
        // use the separate HM subquery instead.
        const bool grouping = byAverage(c.easiness) || byAverage(c.power) || byAverage(c.omissions) || !c.lastUse.all;
        const bool latest = byLatest(c.easiness) || byLatest(c.power) || byLatest(c.omissions);
        if (grouping || usesCount) {
            // The grouped subquery stays open here; its HAVING clauses are gathered in a, and the
            // ") )" appended to them closes both the subquery and "X.id in (".
            h = QStringLiteral("(X.id in (select A.Nr_Zadania from Historia A group by A.Nr_Zadania ");
            if (byAverage(c.power))
                add(a, QStringLiteral(" avg(A.moc) between '%1' and '%2'").arg(moc.lo, moc.hi));
            if (byAverage(c.easiness))
                add(a, QStringLiteral("AVG(CAST(A.LATWOSC AS Float)) between '%1' and '%2'").arg(lat.lo, lat.hi));
            if (byAverage(c.omissions))
                add(a, QStringLiteral("AVG(CAST(A.OPUSZCZENIA AS Float)) between '%1' and '%2'").arg(opu.lo, opu.hi));
            if (!c.lastUse.all) {
                const QDate from = typedDate(c.lastUse.od, selmsg::kNoLastUseDate);
                const QDate to = typedDate(c.lastUse.do_, selmsg::kNoLastUseDate);
                // Both dates are required and compared with the latest history date of each task.
                add(a, QStringLiteral(" max(A.Data) between '%1' and '%2'").arg(sqlDate(from), sqlDate(to)));
            }
            if (usesCount)
                add(a, QStringLiteral("count(A.Nr_Zadania) between '%1' and '%2'")
                           .arg(QString::number(std::max(usesLo, 1)), QString::number(usesHi)));
            a += QStringLiteral(") )");
        }
        if (latest) {
            if (byLatest(c.easiness))
                add(l, QStringLiteral("(HM.latwosc between'%1' and '%2')").arg(lat.lo, lat.hi)
                           + latestOnly(QStringLiteral("LD"), QStringLiteral("LB")));
            if (byLatest(c.power))
                add(l, QStringLiteral("(HM.moc between '%1' and '%2')").arg(moc.lo, moc.hi)
                           + latestOnly(QStringLiteral("MD"), QStringLiteral("MB")));
            if (byLatest(c.omissions))
                add(l, QStringLiteral("(HM.OPUSZCZENIA between '%1' and '%2')").arg(opu.lo, opu.hi)
                           + latestOnly(QStringLiteral("OD"), QStringLiteral("OB")));
            // All latest-entry ranges sit in one HM subquery joined with and, so they must hold on
            // the same history entry.
            l = QStringLiteral("X.id in (select HM.nr_zadania from Historia HM where ") + l + QLatin1Char(')');
        }
    }
    // Only a grouped subquery takes the HAVING clauses.
    if (!h.isEmpty())
        h += QStringLiteral(" HAVING ") + a;
    // The latest-entry condition is anded to the grouped one, or stands alone when there is none.
    if (!l.isEmpty())
        add(h, l);
    // With N and other history conditions, they are joined with or, so a task without history
    // passes by N alone; otherwise the one present is returned with a leading blank.
    if (!n.isEmpty() && !h.isEmpty())
        h = QStringLiteral(" ( ") + n + QStringLiteral(" or ") + h + QStringLiteral(" ) ");
    else
        h = n + QLatin1Char(' ') + h;
    return h;
}

}  // namespace

// The statement of no selection: every task, in ID order.
QStringList fullStatement()
{
    return {QStringLiteral("SELECT X.* from ZADANIA X"), kNoCondition, QStringLiteral("ORDER BY X.ID")};
}

SelectionStatement UtworzSQLSelekcji(const SelectionCriteria &c, NameLookup &lookup)
{
    SelectionStatement r;
    QString w;
    // The grid checks come first, so an empty grid throws before any name lookup reaches the bank.
    gridCondition(w, c.authors, QStringLiteral("X.NR_AUTORA in("), selmsg::kNoAuthor, r.authorsSel, true);
    gridCondition(w, c.sections, QStringLiteral("X.Nr_Dzialu in("), selmsg::kNoSection, r.sectionsSel, false);
    gridCondition(w, c.types, QStringLiteral("X.Nr_Typu in("), selmsg::kNoType, r.typesSel, false);

    // Topics: the IDs are those of the entries, which the list took from the bank.
    const ListParts t = listParts(c.topics, kNoTopicEntry);
    // A condition is added only when some but not all entries are selected; with entries but none
    // selected, only tasks without a topic remain; an empty list or a full selection adds nothing.
    if (t.s > 0 && t.s < t.n) {
        if (t.noneChosen && t.others.isEmpty()) {
            add(w, QStringLiteral("(X.NR_TEMATU is null)"));
        } else {
            QList<int> ids;
            for (const QString &e : t.others) {
                const auto id = entryId(e);
                if (!id) {
                    // An entry without a readable ID ends the build with stopped set and no lines.
                    r.stopped = true;
                    return r;
                }
                ids << *id;
            }
            // e.g. "Algebra=4", "Geo=9" and the none entry selected give "(X.NR_TEMATU in('4','9')
            // OR (X.NR_TEMATU is null))".
            add(w, QStringLiteral("(X.NR_TEMATU in(") + quotedIds(ids)
                       + (t.noneChosen ? QStringLiteral(") OR (X.NR_TEMATU is null))") : QStringLiteral("))")));
        }
    } else if (t.s == 0 && t.n > 0) {
        add(w, QStringLiteral("X.NR_TEMATU is null"));
    }

    // Groups: found by name among the groups of the bank.
    const ListParts g = listParts(c.groups, kNoGroupEntry);
    if (g.s > 0 && g.s < g.n) {
        if (g.noneChosen && g.others.isEmpty()) {
            add(w, QStringLiteral("(X.NR_GRUPY is null)"));
        } else {
            QList<int> ids;
            for (const QString &name : g.others) {
                // Group names are looked up in the bank, and a name not found stops the build as a
                // bad topic entry does.
                const auto id = lookup.groupId(name);
                if (!id) {
                    r.stopped = true;
                    return r;
                }
                ids << *id;
            }
            const QString in = QStringLiteral("X.NR_GRUPY in(") + quotedIds(ids);
            add(w, g.noneChosen ? QLatin1Char('(') + in + QStringLiteral(") OR (X.NR_GRUPY is null))")
                                : in + QLatin1Char(')'));
        }
    } else if (g.s == 0 && g.n > 0) {
        add(w, QStringLiteral("X.NR_GRUPY is null"));
    }

    if (c.variantOrder != YesNoAll::Wszystkie)
        add(w, QStringLiteral("X.Przest_War = ") + QString::number(2 - int(c.variantOrder)));
    // The left join finds tasks with a bitmap (not null) or without one (null).
    if (c.pictures != YesNoAll::Wszystkie)
        add(w, QStringLiteral("X.ID in(select za.ID from zadania za left join BITMAPY BM on (za.id = BM.NR_zadania) "
                              "where BM.ID is ")
                   + (c.pictures == YesNoAll::Tak ? QStringLiteral("not null)") : QStringLiteral("null)")));

    // Empty or "*" sets no tag condition; "AB" gives 'A', 'B', and history rows with a null TAG
    // match too.
    if (!c.tags.isEmpty() && c.tags != QLatin1String("*")) {
        QStringList letters;
        for (QChar ch : c.tags)  // a quote doubles, as a literal needs
            letters << QLatin1Char('\'') + (ch == QLatin1Char('\'') ? QStringLiteral("''") : QString(ch)) + QLatin1Char('\'');
        add(w, QStringLiteral("X.ID in(select za.ID from zadania za left join HISTORIA HI on (za.id = HI.NR_zadania) "
                              "where HI.TAG in(")
                   + letters.join(QStringLiteral(", ")) + QStringLiteral(") or (HI.TAG is null))"));
    }

    auto combo = [&](const ComboChoice &cc, const QString &head, auto find) {
        // "Wszystkie" or no checked item adds nothing; a name not found returns false, and levels
        // are tried first, so standards are not looked up once a level fails.
        if (cc.wszystkie || cc.checked.isEmpty())
            return true;
        QList<int> ids;
        for (const QString &name : cc.checked) {
            const auto id = find(name);
            if (!id)
                return false;
            ids << *id;
        }
        add(w, head + quotedIds(ids) + QLatin1Char(')'));
        return true;
    };
    if (!combo(c.levels, QStringLiteral("X.Poziom in("), [&](const QString &n) { return lookup.levelId(n); })
        || !combo(c.standards, QStringLiteral("X.Standard in("), [&](const QString &n) { return lookup.standardId(n); })) {
        r.stopped = true;
        return r;
    }

    // Both creation dates are required, read as typedDate does.
    if (!c.created.all) {
        const QDate from = typedDate(c.created.od, selmsg::kNoStartDate);
        const QDate to = typedDate(c.created.do_, selmsg::kNoEndDate);
        add(w, QStringLiteral("X.Data between '%1' and '%2'").arg(sqlDate(from), sqlDate(to)));
    }

    const QString h = historyCondition(c);
    // The non-history conditions are parenthesised before the history condition is anded to them.
    if (!w.isEmpty())
        w = QStringLiteral(" ( ") + w + QStringLiteral(" ) ");
    if (!h.trimmed().isEmpty())
        add(w, h);
    // Without any condition the second line is kNoCondition, so the statement always has three
    // lines.
    r.lines = {kSelectHead, w.trimmed().isEmpty() ? kNoCondition : QStringLiteral("WHERE ") + w, kSelectOrder};
    return r;
}

// ---- typed values ----

std::optional<QDate> parseTypedDate(const QString &text)
{
    // Blank text reads as no date; the formats are tried in order and the first valid date wins.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // d.M.yyyy also reads the Polish short format (4.09.2023) the program writes into date fields.
    for (const QString &f : {QStringLiteral("d.M.yyyy"), QStringLiteral("yyyy-M-d")}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

QString sqlDate(const QDate &d)
{
    // Month first, e.g. 4 September 2023 gives "09/04/2023".
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

std::optional<int> parseWhole(const QString &text)
{
    // Trimmed and read as a whole number: " 12 " gives 12, "1.5" or "" gives nullopt.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<double> parseDecimal(const QString &text)
{
    QString t = text.trimmed();
    // Only the first separator found becomes ".", and then the C locale reads it, e.g. "0,35"
    // gives 0.35 and "-0;456" gives -0.456, rounded below.
    static const QString separators = QStringLiteral("\t (),./:;<>\\_");
    for (qsizetype i = 0; i < t.size(); ++i)
        if (separators.contains(t[i])) {
            t[i] = QLatin1Char('.');
            break;
        }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // Rounded to two decimals; text that does not read or reads as infinite or NaN gives nullopt.
    return std::round(v * 100.0) / 100.0;
}

QString sqlDecimal(double v)
{
    // Two decimals with trailing zeros and a bare point dropped: 0.50 gives "0.5", 1.00 gives "1",
    // -0.001 gives "-0.00", then "-0" and finally "0".
    QString s = QString::number(std::round(v * 100.0) / 100.0, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// ---- borrowed by other queries ----

QString conditionText(const QStringList &taskStatement)
{
    // From the first "WHERE", in any case, to the end of the joined lines, so an ORDER BY line
    // comes along; without WHERE the result is empty.
    const QString text = taskStatement.join(QLatin1Char('\n')) + QLatin1Char('\n');
    const qsizetype at = text.indexOf(QLatin1String("WHERE"), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : text.mid(at);
}

QStringList ZmienSQL(QStringList lines, const QStringList &taskStatement)
{
    // The ID select and the borrowed condition are appended to the caller's lines; cutting each
    // line at "ORDER" then drops the ordering, e.g. "WHERE (…)\nORDER BY X.ID\n" becomes "WHERE
    // (…)\n".
    lines << QStringLiteral("SELECT X.ID FROM ZADANIA X");
    const QString cond = conditionText(taskStatement);
    if (!cond.isEmpty())
        lines << cond;
    for (QString &l : lines) {
        const qsizetype at = l.indexOf(QLatin1String("ORDER"), 0, Qt::CaseInsensitive);
        if (at >= 0)
            l.truncate(at);
    }
    return lines;
}

QString conditionOfSecondLine(const QStringList &taskStatement)
{
    // The text after WHERE on the second line, e.g. "WHERE  ( X.Nr_Dzialu in('5') ) " gives "  (
    // X.Nr_Dzialu in('5') ) "; a line without WHERE is returned whole.
    const QString second = taskStatement.value(1);
    const qsizetype at = second.indexOf(QLatin1String("WHERE"), 0, Qt::CaseInsensitive);
    return at < 0 ? second : second.mid(at + 5);
}

}
