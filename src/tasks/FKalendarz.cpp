/*
 * A modal date picker that keeps its calendar, month label and text field in step. Every selection
 * or page change runs calendarChanged, which rewrites the label and Edit1. A typed date enters
 * only through takeTypedDate, which OK also runs, so OK accepts the text in Edit1, checked, rather
 * than the calendar selection alone. A file-scope QPointer holds the first instance made, for
 * shared() and exists(). choose() sets the caption and the future-date rule for one exec and
 * restores both afterwards.
 */
#include "FKalendarz.h"
#include "platform/PolishLocale.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "tasks/History.h"
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The QPointer goes null when its dialog is destroyed, so exists() turns false then and the next
// instance constructed registers itself.
QPointer<TFrmKalendarz> g_shared;
// The one format for both showing and parsing the date in Edit1.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}

TFrmKalendarz::TFrmKalendarz(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Wybierz datę"));
    setObjectName(QStringLiteral("FrmKalendarz"));
    SpeedPoprz = new QToolButton(this);
    SpeedPoprz->setArrowType(Qt::LeftArrow);
    SpeedPoprz->setToolTip(QStringLiteral("Poprzedni miesiąc"));
    SpeedNast = new QToolButton(this);
    SpeedNast->setArrowType(Qt::RightArrow);
    SpeedNast->setToolTip(QStringLiteral("Następny miesiąc"));
    LabelMiesiac = new QLabel(this);
    LabelMiesiac->setAlignment(Qt::AlignCenter);
    QFont bold = LabelMiesiac->font();
    bold.setBold(true);
    LabelMiesiac->setFont(bold);

    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setLocale(pyt::polishLocale());
    // The built-in navigation bar is hidden; SpeedPoprz, SpeedNast and LabelMiesiac take its
    // place.
    MonthCalendar1->setNavigationBarVisible(false);
    MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setGridVisible(true);

    Edit1 = new QLineEdit(this);
    // Ten characters is the length of yyyy-MM-dd.
    Edit1->setMaxLength(10);
    ButtonWprowadz = new QPushButton(QStringLiteral("Wprowadź datę"), this);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setDefault(true);
    ButtonAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);

    auto *head = new QHBoxLayout;
    head->addWidget(SpeedPoprz);
    head->addWidget(LabelMiesiac, 1);
    head->addWidget(SpeedNast);
    auto *typed = new QHBoxLayout;
    typed->addWidget(Edit1, 1);
    typed->addWidget(ButtonWprowadz);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonAnuluj);
    auto *all = new QVBoxLayout(this);
    all->addLayout(head);
    all->addWidget(MonthCalendar1);
    all->addLayout(typed);
    all->addLayout(buttons);

    connect(SpeedPoprz, &QToolButton::clicked, MonthCalendar1, &QCalendarWidget::showPreviousMonth);
    connect(SpeedNast, &QToolButton::clicked, MonthCalendar1, &QCalendarWidget::showNextMonth);
    // Moving to another month selects the same day there, so the date follows what is shown.
    connect(MonthCalendar1, &QCalendarWidget::currentPageChanged, this, [this](int y, int m) {
        const QDate was = MonthCalendar1->selectedDate();
        if (was.year() != y || was.month() != m)
            MonthCalendar1->setSelectedDate(QDate(y, m, std::min(was.day(), QDate(y, m, 1).daysInMonth())));
        calendarChanged();
    });
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this, &TFrmKalendarz::calendarChanged);
    // Activating a day goes through OK, so the Edit1 check runs too; calendarChanged has already
    // copied that day into Edit1.
    connect(MonthCalendar1, &QCalendarWidget::activated, this, [this] { ButtonOK->click(); });
    connect(ButtonWprowadz, &QPushButton::clicked, this, [this] { takeTypedDate(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        // A refused date leaves the dialog open, with the message shown and focus in Edit1.
        if (takeTypedDate())
            accept();
    });
    connect(ButtonAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    SetDate(QDate::currentDate());
    // Only the first instance becomes the shared one while it lives.
    if (!g_shared)
        g_shared = this;
}

TFrmKalendarz::~TFrmKalendarz() = default;

TFrmKalendarz &TFrmKalendarz::shared()
{
    Q_ASSERT_X(g_shared, "TFrmKalendarz::shared", "the composition root creates the date picker at start-up");
    return *g_shared;
}

bool TFrmKalendarz::exists()
{
    return !g_shared.isNull();
}

void TFrmKalendarz::SetDate(const QDate &date)
{
    MonthCalendar1->setSelectedDate(date);
    // Setting the selection before the page means the currentPageChanged handler finds the date
    // already on the page and leaves it alone. calendarChanged is called directly because the page
    // may not change at all.
    MonthCalendar1->setCurrentPage(date.year(), date.month());
    calendarChanged();
}

QDate TFrmKalendarz::GetDate() const
{
    return MonthCalendar1->selectedDate();
}

void TFrmKalendarz::calendarChanged()
{
    const QDate d = MonthCalendar1->selectedDate();
    LabelMiesiac->setText(pyt::polishLocale().standaloneMonthName(d.month()) + QStringLiteral(", ") + QString::number(d.year()));
    // Edit1 is overwritten on every change, so text typed but not yet entered is lost when the
    // calendar moves.
    Edit1->setText(d.toString(kDateFormat));
}

bool TFrmKalendarz::takeTypedDate()
{
    // An invalid text throws kBadDate. The future check runs only while m_refuseFuture is set.
    // Either failure leaves the calendar as it was.
    const QDate d = QDate::fromString(Edit1->text().trimmed(), kDateFormat);
    try {
        if (!d.isValid())
            throw pyt::UserError(QString::fromUtf8(pyt::tasks::histmsg::kBadDate));
        if (m_refuseFuture)
            pyt::tasks::refuseFutureDate(d);
    } catch (const pyt::UserError &e) {
        pyt::Prompter::current().error(e.text());
        Edit1->setFocus();
        return false;
    }
    SetDate(d);
    return true;
}

std::optional<QDate> TFrmKalendarz::choose(const QString &caption, const QDate &preset, bool refuseFuture)
{
    // The caption and rule are saved before being replaced. The ScopeGuard restores them on every
    // way out, including cancel, which returns nullopt.
    const QString ownCaption = windowTitle();
    const bool ownRule = m_refuseFuture;
    const pyt::ScopeGuard restore([&] {
        setWindowTitle(ownCaption);
        m_refuseFuture = ownRule;
    });
    setWindowTitle(caption);
    m_refuseFuture = refuseFuture;
    SetDate(preset);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return GetDate();
}
