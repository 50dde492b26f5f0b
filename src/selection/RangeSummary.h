#pragma once
// The range summaries of the selection window: the smallest and largest creation date, number of
// uses, date of last use, easiness, discriminating power and omissions of the selected tasks (or of
// the whole bank while the criteria are out of date), with the numbers kept with the two range
// fields, their hints and the balloon.
//
//   RangeSummary s = runSummary(selection, SummaryOp::ZakresUzyc, state.selectionCurrent());
//   SpinEdOd->setTag(s.lowerTag); SpinEdOd->setHint(s.lowerHint); … balloon(s.balloonHeader, s.balloonText)
#include "selection/SelectionData.h"
#include <QVariant>
#include <QDate>

namespace pyt::selection {

enum class SummaryOp {
    ZakresDatUtworzenia,
    ZakresUzyc,
    ZakresDatUzycia,
    ZakresLatwosciSrednio,
    ZakresLatwosciOstatnio,
    ZakresMocySrednio,
    ZakresMocyOstatnio,
    ZakresOpuszczenSrednio,
    ZakresOpuszczenOstatnio,
};

struct RangeSummary {
    QVariant lower, upper;       // as the bank returned them (null: none)
    int lowerTag = 0, upperTag = 0;  // the stored numbers (dates as day numbers, power × 100)
    QString lowerHint, upperHint;
    QString balloonHeader, balloonText;
};

// The operation's name ("ZakresUzyc") and back; nullopt for an unknown name.
QString summaryName(SummaryOp op);
std::optional<SummaryOp> summaryFromName(const QString &name);

// The summary statement; restricted to the selection when the task statement has a condition and
// the selection is current.
QStringList summaryStatement(SummaryOp op, const QStringList &taskStatement, bool selectionCurrent);

// Numbers, hints and balloon from the two values found.
RangeSummary summaryResult(SummaryOp op, const QVariant &lower, const QVariant &upper, bool selectionCurrent);

// Runs the summary on QueryTMP for the data module's task statement: the smallest and the largest
// value that is not empty.
RangeSummary runSummary(SelectionData &data, SummaryOp op, bool selectionCurrent);

// Dates kept with a field as whole day numbers (day 0 is 30 December 1899); 0 means none.
int dayNumber(const QDate &d);
QDate dateOfDayNumber(int n);

}
