/*
 * Applies the range-field rules on texts alone, so the window only sets what these functions
 * return. Number texts are parsed by kind: power as a decimal, the rest as whole numbers. They are
 * checked against per-kind limits and written back in the same form. Date kinds skip the number
 * rules and are compared as parsed dates. The file also maps summary operations to range kinds and
 * keeps "Wszystkie" exclusive in the checked combos.
 */
#include "selection/RangeFields.h"
#include "selection/SelectionQuery.h"
#include "platform/PolishLocale.h"
#include <algorithm>
#include <cmath>

namespace pyt::selection {

namespace {

bool isDate(RangeKind k) { return k == RangeKind::Created || k == RangeKind::LastUse; }

// The value of a number field, nullopt when it holds none.
std::optional<double> number(RangeKind k, const QString &text)
{
    // Power is the only range with decimals; every other number range parses whole numbers.
    if (k == RangeKind::Power)
        return parseDecimal(text);
    if (const auto v = parseWhole(text))
        return double(*v);
    return std::nullopt;
}

std::pair<double, double> limits(RangeKind k)
{
    switch (k) {
    // Easiness and omissions take the default of 0 to 100. Dates also land there, but cutToLimits
    // returns before asking for them.
    case RangeKind::Uses: return {0, 10000};
    case RangeKind::Power: return {-1, 1};
    default: return {0, 100};
    }
}

QString numberText(RangeKind k, double v)
{
    // Power is written with a Polish decimal comma and up to 15 significant digits, so 0.25 gives
    // "0,25". Other kinds are rounded to a whole number.
    return k == RangeKind::Power ? polishLocale().toString(v, 'g', 15) : QString::number(qint64(std::llround(v)));
}

}  // namespace

std::optional<QString> coupledField(RangeKind k, RangeSide changed, const QString &od, const QString &do_)
{
    if (isDate(k))
        return std::nullopt;
    const auto lo = number(k, od), hi = number(k, do_);
    // Nothing moves when either text is not a number or the pair is already in order. With od "80"
    // and do_ "50" after an upper change, the lower field takes "50".
    if (!lo || !hi || *lo <= *hi)
        return std::nullopt;
    return changed == RangeSide::Lower ? od : do_;
}

QString leaveCheck(RangeKind k, RangeSide left, const QString &od, const QString &do_)
{
    // Uses are never checked. Easiness and creation dates are checked only from the lower side;
    // the remaining kinds are checked from either side.
    switch (k) {
    case RangeKind::Uses:
        return {};
    case RangeKind::Easiness:
        if (left == RangeSide::Upper)
            return {};
        break;
    case RangeKind::Created:
        if (left == RangeSide::Upper)
            return {};
        break;
    default:
        break;
    }
    if (isDate(k)) {
        const auto start = parseTypedDate(od), end = parseTypedDate(do_);
        return start && end && *start > *end ? QString::fromUtf8(selmsg::kEndBeforeStart) : QString();
    }
    const auto lo = number(k, od), hi = number(k, do_);
    return lo && hi && *hi < *lo ? QString::fromUtf8(selmsg::kUpperBelowLower) : QString();
}

std::optional<QString> cutToLimits(RangeKind k, const QString &text)
{
    if (isDate(k))
        return std::nullopt;
    const auto v = number(k, text);
    if (!v)
        return std::nullopt;
    const auto [lo, hi] = limits(k);
    // A value beyond the range is replaced by the nearer limit. Uses "12000" gives "10000", and
    // power "-1,5" gives "-1".
    if (*v < lo)
        return numberText(k, lo);
    if (*v > hi)
        return numberText(k, hi);
    return std::nullopt;
}

std::optional<RangeTexts> filledFromSummary(RangeKind k, const RangeTexts &now, const RangeSummary &s)
{
    // Fields that hold anything other than spaces are never overwritten by a summary.
    if (!now.od.trimmed().isEmpty() || !now.do_.trimmed().isEmpty())
        return std::nullopt;
    auto text = [&](const QVariant &value, int tag) -> QString {
        // A null or invalid bound from the bank leaves that field empty.
        if (value.isNull() || !value.isValid())
            return {};
        if (isDate(k))
            return tag > 0 ? polishLocale().toString(dateOfDayNumber(tag), QLocale::ShortFormat) : QString();
        // Power tags are hundredths: a tag of -37 becomes -0.37 and is written "-0,37". Other tags
        // are written as whole numbers.
        return numberText(k, k == RangeKind::Power ? tag / 100.0 : double(tag));
    };
    const RangeTexts filled{text(s.lower, s.lowerTag), text(s.upper, s.upperTag)};
    // When the filled texts equal the current ones, as when both bounds are missing, nullopt tells
    // the window to set nothing.
    if (filled == now)
        return std::nullopt;
    return filled;
}

RangeKind rangeOf(SummaryOp op)
{
    switch (op) {
    case SummaryOp::ZakresDatUtworzenia: return RangeKind::Created;
    case SummaryOp::ZakresUzyc: return RangeKind::Uses;
    case SummaryOp::ZakresDatUzycia: return RangeKind::LastUse;
    case SummaryOp::ZakresLatwosciSrednio:
    case SummaryOp::ZakresLatwosciOstatnio: return RangeKind::Easiness;
    case SummaryOp::ZakresMocySrednio:
    case SummaryOp::ZakresMocyOstatnio: return RangeKind::Power;
    case SummaryOp::ZakresOpuszczenSrednio:
    case SummaryOp::ZakresOpuszczenOstatnio: return RangeKind::Omissions;
    }
    // Reached only for a value outside the listed operations.
    return RangeKind::Uses;
}

QList<bool> comboChecked(QList<bool> checked, int index)
{
    // An invalid index or an unchecked item returns the list as is. Checking item 0 in
    // [false,true,true] gives [true,false,false]; checking item 2 in [true,false,true] gives
    // [false,false,true].
    if (index < 0 || index >= checked.size() || !checked.at(index))
        return checked;
    if (index == 0)
        std::fill(checked.begin() + 1, checked.end(), false);
    else
        checked[0] = false;
    return checked;
}

QString comboText(const QStringList &items, const QList<bool> &checked)
{
    QStringList names;
    // Items beyond the shorter of the two lists are ignored.
    for (int i = 0; i < items.size() && i < checked.size(); ++i)
        if (checked.at(i))
            names << items.at(i);
    return names.join(QStringLiteral(", "));
}

}
