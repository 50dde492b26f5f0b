#pragma once
// The small rules of the range fields and the checked combos of the selection window, apart from
// the window: the two fields of a range kept in order while typing, the checks when a field is
// left, numbers cut back to their limits, the fields filled from a range summary, and the
// exclusivity of "Wszystkie" in ComboPoziom and ComboStandard.
//
//   if (auto other = coupledField(RangeKind::Easiness, RangeSide::Lower, od, do_)) SpinEdLaDo->setText(*other);
//   if (QString m = leaveCheck(RangeKind::Power, RangeSide::Upper, od, do_); !m.isEmpty()) show(m);
#include "selection/RangeSummary.h"
#include <QList>
#include <QString>
#include <optional>

namespace pyt::selection {

enum class RangeKind {
    Created,    // EditOd, EditDo
    Uses,       // SpinEdOd, SpinEdDo: 0 to 10000
    LastUse,    // EditUOd, EditUDo
    Easiness,   // SpinEdLaOd, SpinEdLaDo: 0 to 100
    Power,      // EdMOd, EdMDo: -1 to 1 in hundredths
    Omissions,  // EdOpOd, EdOpDo: 0 to 100
};
enum class RangeSide { Lower, Upper };

struct RangeTexts {
    QString od, do_;
    bool operator==(const RangeTexts &) const = default;
};

// After the user changed one field of a number range: the text the other field takes, nullopt
// when it stays. The lower field exceeding the upper one brings the other field to it, whichever
// was changed; texts that are not numbers move nothing. Dates are never coupled.
std::optional<QString> coupledField(RangeKind k, RangeSide changed, const QString &od, const QString &do_);

// On leaving a field: the message to show ("Górny zakres…", "Data końcowa…"), empty when none.
// Easiness is checked on leaving its lower field, power and omissions on leaving either, the
// creation dates on leaving EditOd, the dates of last use on leaving either; dates are compared
// as dates. The message changes nothing.
QString leaveCheck(RangeKind k, RangeSide left, const QString &od, const QString &do_);

// A number field left with a value beyond its limits: the limit as text; nullopt when the text
// stays (within limits, empty, not a number, or a date range).
std::optional<QString> cutToLimits(RangeKind k, const QString &text);

// The fields after a summary: both filled with the smallest and largest value found when both
// were empty (power from the stored hundredths, dates in the short format, a date only when there
// is one); nullopt when the fields stay as they are.
std::optional<RangeTexts> filledFromSummary(RangeKind k, const RangeTexts &now, const RangeSummary &s);

// The range a summary operation belongs to.
RangeKind rangeOf(SummaryOp op);

// A checked combo with "Wszystkie" as item 0, after item index was checked or unchecked by the
// user: "Wszystkie" newly checked unchecks the rest, another item checked unchecks "Wszystkie".
QList<bool> comboChecked(QList<bool> checked, int index);

// The combo's text and hint: the names of the checked items, "Wszystkie" among them.
QString comboText(const QStringList &items, const QList<bool> &checked);

}
