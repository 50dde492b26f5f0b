#pragma once
// The window "Zarządzanie kontami użytkowników", offered to an administrator: the registered users
// (never administrators), new user, removal, password reset and the emptying of the table of
// connected users. Closing it reopens the datasets when the task dataset is closed.
//
//   TFrmUserMgmt w(data, this);  w.exec();
#include "UserAccounts.h"
#include <QDialog>

class QGroupBox;
class QListWidget;
class QPushButton;
namespace pyt::bank { class TFrData; }

namespace pyt::maintenance {

class TFrmUserMgmt : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUserMgmt(bank::TFrData &data, QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QListWidget *ListaUserow;
    QPushButton *ButNowyUser, *ButUsunUser, *ButResetPass, *Button2, *Button1;

    void odswiezListe();  // the list again, as the server has it
    void ButNowyUserClick();
    void ButUsunUserClick();
    void ButResetPassClick();
    void Button2Click();  // "Kasuj błędne wpisy listy zalogowanych"

protected:
    void done(int r) override;

private:
    QString selectedUser() const;
    bank::TFrData &m_data;
    UserAccounts m_accounts;
};

}
