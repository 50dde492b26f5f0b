#pragma once
// The window "Zmiana hasła": the user's own password, the old one once and the new one twice.
//
//   TFrmPasswd w(data, this);  w.exec();
#include "UserAccounts.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace pyt::bank { class TFrData; }

namespace pyt::maintenance {

class TFrmPasswd : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPasswd(bank::TFrData &data, QWidget *parent = nullptr);

    QLabel *Label1, *LabelUser, *Label2, *Label3, *Label4;
    QLineEdit *EditPasswdOld, *EditPasswdNew, *EditPasswdNew1;
    QPushButton *Button1, *Button2;

    void Button1Click();  // "Zmień"

private:
    UserAccounts m_accounts;
};

}
