/*
 * Shows the accounts that UserAccounts lists and forwards each button to UserAccounts, reloading
 * the list after adding or removing a user. The selected name is read through selectedUser, which
 * gives an empty string when nothing is selected. Every way of closing passes through done, which
 * reopens the data module's datasets if QueryZB is closed.
 */
#include "FUserManage.h"
#include "bank/FData.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt::maintenance {

TFrmUserMgmt::TFrmUserMgmt(bank::TFrData &data, QWidget *parent)
    : QDialog(parent), m_data(data), m_accounts(data.database(), data.session())
{
    setObjectName(QStringLiteral("FrmUserMgmt"));
    setWindowTitle(QStringLiteral("Zarządzanie kontami użytkowników"));
    setModal(true);
    GroupBox1 = new QGroupBox(QStringLiteral("Zarejestrowani użytkownicy"), this);
    ListaUserow = new QListWidget(GroupBox1);
    ListaUserow->setObjectName(QStringLiteral("ListaUserow"));
    // Sorting is on, so the list shows names alphabetically rather than in the order list()
    // returns them.
    ListaUserow->setSortingEnabled(true);
    ListaUserow->setMinimumSize(260, 240);
    (new QVBoxLayout(GroupBox1))->addWidget(ListaUserow);
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    ButNowyUser = button("ButNowyUser", QStringLiteral("Nowy użytkownik "));
    ButUsunUser = button("ButUsunUser", QStringLiteral("Usuń użytkownika"));
    ButResetPass = button("ButResetPass", QStringLiteral("Resetuj hasło"));
    Button2 = button("Button2", QStringLiteral("Kasuj błędne wpisy listy zalogowanych"));
    Button1 = button("Button1", QStringLiteral("Zamknij "));
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {ButNowyUser, ButUsunUser, ButResetPass})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(Button2);
    side->addWidget(Button1);
    auto *all = new QHBoxLayout(this);
    all->addWidget(GroupBox1, 1);
    all->addLayout(side);

    connect(ButNowyUser, &QPushButton::clicked, this, &TFrmUserMgmt::ButNowyUserClick);
    connect(ButUsunUser, &QPushButton::clicked, this, &TFrmUserMgmt::ButUsunUserClick);
    connect(ButResetPass, &QPushButton::clicked, this, &TFrmUserMgmt::ButResetPassClick);
    connect(Button2, &QPushButton::clicked, this, &TFrmUserMgmt::Button2Click);
    // Closing by Escape or by the title bar also ends in done, just as this button does.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    odswiezListe();
}

void TFrmUserMgmt::odswiezListe()
{
    // Clearing and re-adding every name drops the current selection after each reload.
    ListaUserow->clear();
    ListaUserow->addItems(m_accounts.list());
}

QString TFrmUserMgmt::selectedUser() const
{
    const QListWidgetItem *i = ListaUserow->currentItem();
    // A list can have a current item that is not selected; in that case the result is empty
    // instead of that item's name.
    return i && i->isSelected() ? i->text() : QString();
}

void TFrmUserMgmt::ButNowyUserClick()
{
    m_accounts.askNewUser();
    odswiezListe();
}

void TFrmUserMgmt::ButUsunUserClick()
{
    m_accounts.removeUser(selectedUser());
    odswiezListe();
}

void TFrmUserMgmt::ButResetPassClick()
{
    // No reload follows, because a password reset leaves the list of names unchanged.
    m_accounts.resetPassword(selectedUser());
}

void TFrmUserMgmt::Button2Click()
{
    // Szkodnicy runs only when emptying the table of connected users reports success.
    if (m_accounts.emptyConnectedUsers())
        m_data.Szkodnicy();
}

void TFrmUserMgmt::done(int r)
{
    // The datasets are reopened only when QueryZB is closed, so an open dataset is not reopened.
    if (!m_data.QueryZB->isOpen())
        m_data.OtworzBazy();
    QDialog::done(r);
}

}
