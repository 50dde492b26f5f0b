// The selection window's range fields: typing, leaving, the "wszystkie" boxes and statistics
// choices with their summaries and balloons, the calendar buttons; and the hover enlargement of
// the grids and lists.
#include "selection/FBazSel.h"
#include "bank/FData.h"
#include "platform/PolishLocale.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "selection/SelWidgets.h"
#include "tasks/FKalendarz.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolTip>

using namespace pyt;
using namespace pyt::selection;

namespace {
// How long the summary balloon stays up, in milliseconds, given to QToolTip::showText as its
// display time.
constexpr int kBalloonMs = 5000;
}

// ---- ranges ----

void TFrmBazSel::rangeEdited(const Range &r, RangeSide side)
{
    // Both date ranges report a date-field change and every number range a range-field change,
    // whichever of its two fields was edited.
    if (r.kind == RangeKind::Created || r.kind == RangeKind::LastUse) {
        react(SelectionEvent::DateFieldChange);
        return;
    }
    Q_UNUSED(side);
    react(SelectionEvent::RangeFieldChange);
}

void TFrmBazSel::rangeLeft(const Range &r, RangeSide side)
{
    QLineEdit *e = side == RangeSide::Lower ? r.od : r.do_;
    // The field is brought to its limits and the other one in order once the user is done with
    // it: while typing, "8" on the way to "80" must not move the other field.
    if (const auto cut = cutToLimits(r.kind, e->text()))
        e->setText(*cut);
    // Coupling reads both texts after the cut, so an easiness lower field left at 150 becomes 100
    // first. With od "80" and do_ "50" left from the lower field, the upper field becomes "80".
    if (const auto other = coupledField(r.kind, side, r.od->text(), r.do_->text()))
        (side == RangeSide::Lower ? r.do_ : r.od)->setText(*other);
    // Coupling has already run, so two number texts are in order by now and compare equal at
    // worst. The message can still come from dates, which are never coupled.
    const QString message = leaveCheck(r.kind, side, r.od->text(), r.do_->text());
    if (!message.isEmpty())
        Prompter::current().show({Prompter::sectionCaption(), message, Icon::Warning, Ok, Ok, true});
}

void TFrmBazSel::rangeBoxClicked(RangeKind kind)
{
    // The boxes act only on the window shown to the user (not while it is being set up).
    if (!m_shownOnce || !isVisible())
        return;
    // The list from ranges() is indexed by the kind's enum value, so its order must follow
    // RangeKind.
    const Range r = ranges().at(int(kind));
    const bool all = r.check->isChecked();
    // Only the three statistics ranges have a radio group choosing average or latest value.
    // Creation dates, uses and last use get nullptr here.
    TSelRadioGroup *radio = kind == RangeKind::Easiness ? RadioLatw : kind == RangeKind::Power ? RadioMoc
                            : kind == RangeKind::Omissions                                    ? RadioOpu
                                                                                               : nullptr;
    // Both fields share this parent, and enabling or disabling it acts on the pair at once.
    QWidget *fields = r.od->parentWidget();
    if (all) {
        if (radio) {
            // Index -1 leaves no button checked; setItemIndex briefly lifts exclusivity to allow
            // this.
            radio->setItemIndex(-1);
            radio->setEnabled(false);
        }
        r.od->clear();
        r.do_->clear();
        // Only the creation-date hints are cleared. The other ranges keep the hints their last
        // summary set.
        if (kind == RangeKind::Created) {
            r.od->setToolTip({});
            r.do_->setToolTip({});
        }
        fields->setEnabled(false);
        return;
    }
    if (radio) {
        // Item 1 is read by statisticsChosen as "average", so unchecking "wszystkie" shows the
        // average range before the group becomes usable.
        radio->setItemIndex(1);
        statisticsChosen(kind);
        radio->setEnabled(true);
        fields->setEnabled(true);
        return;
    }
    fields->setEnabled(true);
    // This branch is reached only by creation dates, uses and last use, each with its single
    // summary.
    summary(kind == RangeKind::Created ? SummaryOp::ZakresDatUtworzenia
            : kind == RangeKind::Uses  ? SummaryOp::ZakresUzyc
                                       : SummaryOp::ZakresDatUzycia,
            r);
}

void TFrmBazSel::statisticsChosen(RangeKind kind)
{
    const Range r = ranges().at(int(kind));
    TSelRadioGroup *radio = kind == RangeKind::Easiness ? RadioLatw : kind == RangeKind::Power ? RadioMoc : RadioOpu;
    // Only item 1 means average. Any other index, including -1 with nothing checked, picks the
    // latest-value summary.
    const bool average = radio->itemIndex() == 1;
    // Clearing both fields lets filledFromSummary, which fills only two empty fields, put in the
    // new statistic's range.
    r.od->clear();
    r.do_->clear();
    SummaryOp op;
    if (kind == RangeKind::Easiness)
        op = average ? SummaryOp::ZakresLatwosciSrednio : SummaryOp::ZakresLatwosciOstatnio;
    else if (kind == RangeKind::Power)
        op = average ? SummaryOp::ZakresMocySrednio : SummaryOp::ZakresMocyOstatnio;
    else
        op = average ? SummaryOp::ZakresOpuszczenSrednio : SummaryOp::ZakresOpuszczenOstatnio;
    summary(op, r);
    // The event is raised after the summary, so it sees the fields already refilled.
    react(SelectionEvent::StatisticsChoice);
}

void TFrmBazSel::summary(SummaryOp op, const Range &r)
{
    // The wait window stays up for the whole summary. The ScopeGuard closes it on every way out of
    // this method, including an exception.
    PokazOknoCzekaj();
    const ScopeGuard end([this] { ZamknijOknoCzekaj(); });
    run([&] {
        const RangeSummary s = runSummary(m_sel, op, m_state.selectionCurrent());
        // The numbers are kept in the "tag" property; calendar() reads them back as day numbers
        // for the date ranges.
        r.od->setProperty("tag", s.lowerTag);
        r.do_->setProperty("tag", s.upperTag);
        r.od->setToolTip(s.lowerHint);
        r.do_->setToolTip(s.upperHint);
        if (const auto filled = filledFromSummary(r.kind, {r.od->text(), r.do_->text()}, s)) {
            // The Filling object on m_state lives only across the two setText calls, so their
            // change signals arrive while it exists.
            const SelectionState::Filling quiet(m_state);
            r.od->setText(filled->od);
            r.do_->setText(filled->do_);
        }
        m_balloonHeader = s.balloonHeader;
        m_balloonText = s.balloonText;
        // The balloon opens at the lower field's bottom-left corner with the header on its first
        // line.
        QToolTip::showText(r.od->mapToGlobal(QPoint(0, r.od->height())), s.balloonHeader + QLatin1Char('\n') + s.balloonText,
                           r.od, {}, kBalloonMs);
    });
}

void TFrmBazSel::calendar(QLineEdit *field)
{
    // The day stored by the summary; else the field's own date; else today.
    QDate day = dateOfDayNumber(field->property("tag").toInt());
    if (!day.isValid())
        day = parseTypedDate(field->text()).value_or(QDate::currentDate());
    // One shared calendar dialog is used; it is set to the chosen day before exec so it opens
    // there.
    TFrmKalendarz &k = TFrmKalendarz::shared();
    k.SetDate(day);
    if (k.exec() != QDialog::Accepted)
        return;
    // The date is written in the Polish short format. The field then takes focus with its text
    // selected, so typing replaces it.
    field->setText(polishLocale().toString(k.GetDate(), QLocale::ShortFormat));
    field->setFocus();
    field->selectAll();
}

void TFrmBazSel::enlarge(QWidget *w)
{
    // Only one widget is enlarged at a time: hovering the same one does nothing, and another is
    // first returned to its saved geometry.
    if (m_enlarged == w)
        return;
    restoreSizes();
    int rows = 0, minimum = 0;
    if (auto *g = qobject_cast<TMarkGrid *>(w)) {
        rows = g->rowTotal();
        // The minimums are 87 px for DBGridT, 180 for the other grids and 0 for lists.
        minimum = g == DBGridT ? 87 : 180;
    } else {
        rows = static_cast<QListWidget *>(w)->count();
    }
    // Allows 22 px per row plus one row for the header. A grid other than DBGridT with 5 rows
    // wants max(180, 132) = 180; a list of 10 wants 242.
    const int want = std::max(minimum, 22 * (rows + 1));
    const QRect g = w->geometry();
    // When the widget is already tall enough, m_enlarged stays null and nothing is saved for
    // restoring.
    if (want <= g.height())
        return;
    m_enlarged = w;
    // The saved geometry is what restoreSizes puts back.
    m_designed = g;
    QRect grown = g;
    if (w == ListTemat) {
        // The topic list grows upwards, not above the body of the window.
        grown.setTop(std::max(GroupKryteria->y(), g.bottom() - want));
    } else {
        // Other widgets keep their top and grow downwards, stopping 4 px short of the window's
        // bottom.
        grown.setHeight(std::min(want, height() - g.top() - 4));
    }
    // Raised so the enlarged widget is drawn over its neighbours instead of under them.
    w->raise();
    w->setGeometry(grown);
}

void TFrmBazSel::restoreSizes()
{
    if (!m_enlarged)
        return;
    m_enlarged->setGeometry(m_designed);
    m_enlarged = nullptr;
    // The layout is invalidated so it recomputes positions after the geometry was set by hand.
    layout()->invalidate();
}
