#pragma once
// The About window; at start-up it also serves as the splash window, without its buttons.
// Closing releases it, so it is always created with new.
#include <QDialog>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(bool splash = false, QWidget *parent = nullptr);

    QLabel *ProductName;
    QLabel *Version;
    QPushButton *OKButton;
    QPushButton *Button1;  // "Pomoc"

Q_SIGNALS:
    void helpRequested();
};
