#pragma once
// The network window "Połączenia sieciowe": the server's address, the bank's path on it, the user,
// password and role. At start-up (modal, before any bank is opened) "Połącz" only names the bank;
// from the menu it switches to it through the host.
//
//   TFrmNet w(appState(), TFrmNet::Mode::Menu, host, this);  w.exec();
#include "NetRules.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pyt::maintenance {

class TFrmNet : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Startup, Menu };
    TFrmNet(bank::BankSession &session, Mode mode, NetWindowHost &host, QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QLineEdit *EditIP, *EditPlik, *EditUser, *EditPasswd, *EditRola;
    QPushButton *Button1, *Button2, *Button3;

    void Button1Click();  // "Połącz"
    void Button2Click();  // "Zamknij"
    void Button3Click();  // "Otwórz z pliku"
    // Leaving the address field: false (after the message) when the address is not one.
    bool EditIPExit();
    // The Caps Lock balloon last shown (empty: none).
    const QString &capsBalloon() const { return m_balloon; }

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormShow();
    void FormActivate();
    bank::BankSession &m_s;
    Mode m_mode;
    NetWindowHost &m_host;
    QString m_balloon;
    bool m_checking = false;
};

}
