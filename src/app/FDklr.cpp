/*
 * Builds the About window: the product name and version centred above a row with OK and help
 * buttons. In splash mode the buttons are hidden and the window becomes a frameless splash that
 * stays on top, with its own background colour.
 */
#include "FDklr.h"
#include "app/AppState.h"
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(bool splash, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("O programie"));
    ProductName = new QLabel(QStringLiteral("Program ") + pyt::ApplicationTitle, this);
    QFont big = ProductName->font();
    // The title is six points larger than the default font, and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    ProductName->setFont(big);
    Version = new QLabel(QStringLiteral("Wersja ") + QCoreApplication::applicationVersion(), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    Button1 = new QPushButton(QStringLiteral("Pomoc"), this);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // The help button only emits helpRequested; the owner decides which page opens.
    connect(Button1, &QPushButton::clicked, this, &TAboutBox::helpRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(ProductName, 0, Qt::AlignHCenter);
    layout->addWidget(Version, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);

    if (splash) {
        OKButton->hide();
        Button1->hide();
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // Without a frame the window needs its own edge to stand out from the desktop.
        setStyleSheet(QStringLiteral("TAboutBox { background: #fdfdf6; }"));
    }
    // The window deletes itself when closed, so anyone who keeps it past closing must hold it in a
    // QPointer, as FMain does.
    setAttribute(Qt::WA_DeleteOnClose);
}
