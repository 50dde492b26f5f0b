/*
 * Lays out the update-offer window with fixed pixel geometry instead of layouts: icon and bold
 * application name at the top, the word-wrapped offer text, a hidden progress bar, then five
 * full-width buttons stacked below, with the window's height derived from the last button. The
 * window is not modal and deletes itself when closed. Downloading happens elsewhere:
 * ButtonAutoUpdate only emits downloadRequested, while downloadStarted and showProgress update the
 * bar. Both closeEvent and done pass through announceClose, which emits closed at most once.
 */
#include "FUpdate.h"
#include "maintenance/UpdateHost.h"
#include "platform/SettingsStore.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

namespace pyt::maintenance {

namespace {
// Pixel constants: window width, outer margin, left edge of the text column, and the gap between
// stacked buttons.
constexpr int kWidth = 440, kMargin = 12, kTextLeft = 60, kGap = 2;
}

TFormUpdate::TFormUpdate(const UpdateOffer &offer, UpdateHost &host, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_offer(offer), m_host(host)
{
    setObjectName(QStringLiteral("FormUpdate"));
    // The object is deleted after it closes, so any pointer kept to it has to be dropped on the
    // closed signal.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(updcaption::Window);

    Image1 = new QLabel(this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(36, 36));
    Image1->setGeometry(kMargin, kMargin, 36, 36);
    Label2 = new QLabel(QApplication::applicationName(), this);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label2->setGeometry(kTextLeft, kMargin, kWidth - kTextLeft - kMargin, Label2->sizeHint().height());
    Label1 = new QLabel(offer.text, this);
    Label1->setWordWrap(true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    Label1->setFont(tahoma);
    const int textWidth = kWidth - kTextLeft - kMargin;
    const int textTop = Label2->geometry().bottom() + 6;
    // The text column is 440 − 60 − 12 = 368 px wide, and heightForWidth gives the height of the
    // wrapped text at that width, so the bar below starts after the last line.
    Label1->setGeometry(kTextLeft, textTop, textWidth, Label1->heightForWidth(textWidth));

    ProgressBar1 = new QProgressBar(this);
    // A range of 0..10000 gives the bar a resolution of hundredths of a percent.
    ProgressBar1->setRange(0, 10000);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #2ea043; }"));
    // The bar starts 10 px below whichever ends lower, the text or the 36 px icon.
    const int barTop = std::max(Label1->geometry().bottom(), Image1->geometry().bottom()) + 10;
    ProgressBar1->setGeometry(kMargin, barTop, kWidth - 2 * kMargin, 14);
    ProgressBar1->hide();

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    ButtonAutoUpdate = button("ButtonAutoUpdate", updcaption::AutoUpdate);
    ButtonWWW = button("ButtonWWW", updcaption::WWW);
    ButtonNieOTejWersji = button("ButtonNieOTejWersji", updcaption::NieOTejWersji);
    ButtonOffAU = button("ButtonOffAU", updcaption::OffAU);
    ButtonClose = button("ButtonClose", updcaption::Close);
    setOffCaption();
    // ButtonAutoUpdate keeps its place; the others are stacked below it, 2 pixels apart.
    const int h = ButtonOffAU->sizeHint().height();
    ButtonAutoUpdate->setGeometry(kMargin, ProgressBar1->geometry().bottom() + 8, kWidth - 2 * kMargin, h);
    QPushButton *previous = ButtonAutoUpdate;
    for (QPushButton *b : {ButtonWWW, ButtonNieOTejWersji, ButtonOffAU, ButtonClose}) {
        // geometry().bottom() is the last row a widget covers, so bottom()+1+kGap leaves exactly 2
        // px free: a 24 px button at y=100 ends at 123, and the next one starts at 126.
        b->setGeometry(kMargin, previous->geometry().bottom() + 1 + kGap, kWidth - 2 * kMargin, h);
        previous = b;
    }
    // The height is the bottom of the last button plus the margin, so all buttons stay visible in
    // the fixed-size window.
    setFixedSize(kWidth, ButtonClose->geometry().bottom() + 1 + kMargin);

    connect(ButtonAutoUpdate, &QPushButton::clicked, this, &TFormUpdate::downloadRequested);
    connect(ButtonWWW, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(updateWebPage())); });
    connect(ButtonNieOTejWersji, &QPushButton::clicked, this, &TFormUpdate::ButtonNieOTejWersjiClick);
    connect(ButtonOffAU, &QPushButton::clicked, this, &TFormUpdate::ButtonOffAUClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);

    if (mainWindow) {
        const QRect main = mainWindow->frameGeometry();
        // The window's top edge sits on the main window frame's bottom edge (top + height), at x
        // 0.
        move(0, main.top() + main.height());
    }
}

void TFormUpdate::setOffCaption()
{
    ButtonOffAU->setText(m_host.automaticCheck() ? updcaption::OffAU : updcaption::OnAU);
}

void TFormUpdate::ButtonNieOTejWersjiClick()
{
    // The offered version is written under the setting for server offers when the tag is 1,
    // otherwise under the program setting; the window stays open.
    SettingsStore::write(tag() == 1 ? FBVersionMsgSetting : VersionMsgSetting, m_offer.version);
}

void TFormUpdate::ButtonOffAUClick()
{
    // The caption is re-read from the host after toggling, so it shows the host's state and not an
    // assumed flip.
    m_host.toggleAutomaticCheck();
    setOffCaption();
}

void TFormUpdate::downloadStarted()
{
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // ButtonClose stays enabled; the four others are not re-enabled anywhere in this window.
    for (QPushButton *b : {ButtonAutoUpdate, ButtonWWW, ButtonNieOTejWersji, ButtonOffAU})
        b->setEnabled(false);
}

void TFormUpdate::showProgress(qint64 received, qint64 total)
{
    // An unknown total (0 or negative) switches the bar to a 0..0 range, which Qt shows as a busy
    // indicator.
    if (total <= 0) {
        ProgressBar1->setRange(0, 0);
        return;
    }
    ProgressBar1->setRange(0, 10000);
    // 3 MB of 12 MB gives 3*10000/12 = 2500, a quarter of the bar; min caps the value when more
    // bytes arrive than announced.
    ProgressBar1->setValue(int(std::min<qint64>(10000, received * 10000 / total)));
}

void TFormUpdate::closeEvent(QCloseEvent *e)
{
    announceClose();
    QDialog::closeEvent(e);
}

void TFormUpdate::done(int r)
{
    announceClose();  // Escape closes the window as well
    QDialog::done(r);
}

void TFormUpdate::announceClose()
{
    // exchange returns the previous flag, so only the first call emits; closing by the title bar
    // reaches both closeEvent and, through QDialog's reject, done.
    if (std::exchange(m_closing, true))
        return;
    Q_EMIT closed();
}

}
