/*
 * Drives the network-connection dialog: the constructor builds five labelled line edits and three
 * buttons and hooks a filter onto the address field's keys and focus. When the window is shown by
 * the program, FormShow fills the fields from the session through netFieldsOnShow and runs the
 * Caps Lock check, which FormActivate repeats each time the window becomes active. EditIPExit is
 * the single address check, shared by the focus-out filter and "Połącz". The button handlers write
 * the chosen bank name and login strings into the shared session, then accept or reject depending
 * on the mode and the host's result.
 */
#include "FNet.h"
#include "platform/Prompter.h"
#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace pyt::maintenance {

TFrmNet::TFrmNet(bank::BankSession &session, Mode mode, NetWindowHost &host, QWidget *parent)
    : QDialog(parent), m_s(session), m_mode(mode), m_host(host)
{
    setObjectName(QStringLiteral("FrmNet"));
    setWindowTitle(QStringLiteral("Połączenia sieciowe"));
    auto edit = [this](const char *name, QLineEdit::EchoMode echo = QLineEdit::Normal) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(echo);
        e->setMinimumWidth(260);
        return e;
    };
    EditIP = edit("EditIP");
    EditPlik = edit("EditPlik");
    EditUser = edit("EditUser");
    EditPasswd = edit("EditPasswd", QLineEdit::Password);
    EditRola = edit("EditRola");
    auto label = [this](const char *name, const QString &text, QLineEdit *buddy) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Adres serwera:"), EditIP);
    Label2 = label("Label2", QStringLiteral("Plik bazy danych:"), EditPlik);
    Label3 = label("Label3", QStringLiteral("Nazwa użytkownika:"), EditUser);
    Label4 = label("Label4", QStringLiteral("Hasło:"), EditPasswd);
    Label5 = label("Label5", QStringLiteral("Rola:"), EditRola);
    // Every button has auto-default switched off, so Enter reaches only Button1, which is made the
    // default just below.
    auto button = [this](const char *name, const QString &text, const QString &hint) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("Button1", QStringLiteral("Połącz"), QStringLiteral("Połącz z bazą w sieci"));
    Button1->setDefault(true);
    Button2 = button("Button2", QStringLiteral("Zamknij"), QStringLiteral("Zamknij okno bez otwierania bazy"));
    Button3 = button("Button3", QStringLiteral("Otwórz z pliku"), QStringLiteral("Otwóz bazę lokalną"));

    auto *form = new QFormLayout;
    // Each row pairs a label with the edit already set as its buddy, in the order address, path,
    // user, password, role.
    for (auto [l, e] : {std::pair{Label1, EditIP}, {Label2, EditPlik}, {Label3, EditUser}, {Label4, EditPasswd}, {Label5, EditRola}})
        form->addRow(l, e);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);

    // The filter is installed on EditIP alone, which is why eventFilter tests o == EditIP before
    // acting.
    EditIP->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TFrmNet::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmNet::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFrmNet::Button3Click);
}

void TFrmNet::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; refilling only on the program's own show keeps text typed earlier from being
    // overwritten.
    if (!e->spontaneous())
        FormShow();
}

void TFrmNet::FormShow()
{
    const NetFields f = netFieldsOnShow(m_s);
    EditIP->setText(f.ip);
    EditPlik->setText(f.file);
    EditUser->setText(f.user);
    EditPasswd->setText(f.password);
    EditRola->setText(f.role);
    (f.focusPassword ? EditPasswd : EditIP)->setFocus();
    // Opening also gets the Caps Lock warning, not only later activation changes.
    FormActivate();
}

void TFrmNet::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // ActivationChange also arrives when the window loses activation; isActiveWindow limits the
    // check to gaining it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmNet::FormActivate()
{
    // With Caps Lock off, m_balloon keeps the text last shown, so capsBalloon reports the last
    // balloon, not the current state.
    if (!m_host.capsLockOn())
        return;
    m_balloon = QString::fromUtf8(netmsg::kCapsTitle) + QLatin1Char('\n') + QString::fromUtf8(netmsg::kCapsText);
    // The balloon is anchored at the password field's bottom-left corner in screen coordinates and
    // disappears after 3000 ms.
    QToolTip::showText(EditPasswd->mapToGlobal(QPoint(0, EditPasswd->height())), m_balloon, EditPasswd, {}, 3000);
}

bool TFrmNet::eventFilter(QObject *o, QEvent *e)
{
    if (o == EditIP && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Only characters are filtered: the cursor keys and Delete keep working.
        if (t.size() == 1 && t.at(0).isPrint() && !acceptsAddressKey(t.at(0)))
            return true;
    }
    // m_checking is set while EditIPExit's error box is open, so the focus loss caused by that box
    // does not start a second check.
    if (o == EditIP && e->type() == QEvent::FocusOut && !m_checking) {
        // Leaving for another field is refused with a bad address. The buttons are let through:
        // "Połącz" checks the address itself, the other two leave without a server.
        QWidget *to = QApplication::focusWidget();
        // Correcting the focus is deferred with a zero-delay timer instead of being done inside
        // this focus change; the isVisible test skips the check once the dialog has been hidden.
        if (to != Button1 && to != Button2 && to != Button3 && isVisible() && !EditIPExit())
            QTimer::singleShot(0, EditIP, qOverload<>(&QWidget::setFocus));
    }
    // The event is never consumed here, so the focus change itself still goes through.
    return QDialog::eventFilter(o, e);
}

bool TFrmNet::EditIPExit()
{
    if (isServerAddress(EditIP->text()))
        return true;
    m_checking = true;
    Prompter::current().error(QString::fromUtf8(netmsg::kBadAddress));
    m_checking = false;
    return false;
}

void TFrmNet::Button1Click()
{
    if (!EditIPExit()) {
        EditIP->setFocus();
        return;
    }
    m_s.NetworkUser = EditUser->text();
    m_s.NetworkPassword = EditPasswd->text();
    m_s.NetworkRole = EditRola->text();
    const QString name = EditIP->text() + QLatin1Char(':') + EditPlik->text();
    m_s.LastServerBank = name;
    // At start-up the dialog only names the bank in CurrentBankName and leaves opening it to its
    // caller.
    if (m_mode == Mode::Startup) {
        m_s.CurrentBankName = name;
        accept();
        return;
    }
    m_s.NewBankName = name;
    // If the host fails to open the bank, the dialog stays open while the session keeps the new
    // login strings and names.
    if (m_host.connectToBank(name))
        accept();
}

void TFrmNet::Button2Click()
{
    // At start-up no bank is opened; from the menu the open bank stays open and named.
    if (m_mode == Mode::Startup)
        m_s.CurrentBankName.clear();
    reject();
}

void TFrmNet::Button3Click()
{
    if (m_mode == Mode::Startup)
        m_s.CurrentBankName.clear();
    // The host's open command runs while this dialog is still open; the dialog is rejected only
    // after it returns.
    m_host.openFromFile();
    reject();
}

}
