/*
 * Builds the password-change dialog for the session's network user and hands the three typed
 * passwords to UserAccounts, which decides the outcome. The dialog itself only reacts to that
 * outcome: it moves focus to the field that needs retyping, closes with accept once the password
 * is changed, and leaves everything as typed on failure. "Anuluj" rejects without contacting
 * UserAccounts.
 */
#include "FPasswd.h"
#include "bank/FData.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt::maintenance {

TFrmPasswd::TFrmPasswd(bank::TFrData &data, QWidget *parent)
    : QDialog(parent), m_accounts(data.database(), data.session())
{
    setObjectName(QStringLiteral("FrmPasswd"));
    setWindowTitle(QStringLiteral("Zmiana hasła"));
    setModal(true);
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // All three fields mask their input, the old password included.
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(200);
        return e;
    };
    Label1 = label("Label1", QStringLiteral("Użytkownik:"));
    // The user name is read from the session once, at construction; the label does not follow
    // later changes to NetworkUser.
    LabelUser = label("LabelUser", data.session().NetworkUser);
    QFont bold = LabelUser->font();
    bold.setBold(true);
    LabelUser->setFont(bold);
    Label2 = label("Label2", QStringLiteral("Stare hasło:"));
    Label3 = label("Label3", QStringLiteral("Nowe hasło:"));
    Label4 = label("Label4", QStringLiteral("Powtórz nowe hasło::"));
    EditPasswdOld = edit("EditPasswdOld");
    EditPasswdNew = edit("EditPasswdNew");
    EditPasswdNew1 = edit("EditPasswdNew1");
    Button1 = new QPushButton(QStringLiteral("Zmień"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Button1 is the default, so Enter in any field submits the change; Button2 has auto-default
    // off so it never takes that role.
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Anuluj"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(LabelUser, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(EditPasswdOld, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(EditPasswdNew, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(EditPasswdNew1, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    // Focus is requested before the dialog is shown; the old-password field receives it when the
    // window becomes active.
    EditPasswdOld->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TFrmPasswd::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPasswd::Button1Click()
{
    // WrongOld and WrongRepeat put focus where the retyping is needed; Changed closes with accept;
    // Failed leaves the dialog open with the entries untouched.
    switch (m_accounts.changeOwnPassword(EditPasswdOld->text(), EditPasswdNew->text(), EditPasswdNew1->text())) {
    case PasswordChange::WrongOld:
        EditPasswdOld->setFocus();
        break;
    case PasswordChange::WrongRepeat:
        EditPasswdNew1->setFocus();
        break;
    case PasswordChange::Changed:
        accept();
        break;
    case PasswordChange::Failed:
        break;
    }
}

}
