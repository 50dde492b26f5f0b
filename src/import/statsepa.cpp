/*
 * Builds the separator dialog. Each radio button is paired in kChoices with the character it
 * writes into the static SeparatorPol when clicked. showEvent re-marks the button matching the
 * current value each time the dialog appears. Wybierz and Anuluj only accept or reject, and the
 * caller reads SeparatorPol afterwards.
 */
#include "statsepa.h"
#include <QButtonGroup>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QChar TFormsepa::SeparatorPol = QLatin1Char(';');

namespace {
// A member pointer to the button field lets one table drive both the construction and showEvent.
struct Choice {
    QRadioButton *TFormsepa::*button;
    QChar separator;
};
const Choice kChoices[] = {{&TFormsepa::Radioprzec, QLatin1Char(',')},
                           {&TFormsepa::Radiosred, QLatin1Char(';')},
                           {&TFormsepa::Radiotab, QLatin1Char('\t')},
                           {&TFormsepa::Radiokrop, QLatin1Char('.')}};
}

TFormsepa::TFormsepa(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Wybór separatora"));
    Label1 = new QLabel(QStringLiteral("Zaznacz właściwy znak użyty jako separator pól danych."), this);
    Radioprzec = new QRadioButton(QStringLiteral("Przecinek"), this);
    Radiosred = new QRadioButton(QStringLiteral("Średnik- zalecane zapisz jako \"CSV\" do otwierania w arkuszu kalkulacyjnym "), this);
    Radiotab = new QRadioButton(QStringLiteral("Tabulator"), this);
    Radiokrop = new QRadioButton(QStringLiteral("Kropka"), this);
    ButtonWybierz = new QPushButton(QStringLiteral("Wybierz"), this);
    ButtonWybierz->setDefault(true);
    ButtonAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);

    // Exclusive by hand: with another separator in force no button may be marked.
    auto *group = new QButtonGroup(this);
    auto *all = new QVBoxLayout(this);
    all->addWidget(Label1);
    for (const Choice &c : kChoices) {
        QRadioButton *b = this->*c.button;
        group->addButton(b);
        all->addWidget(b);
        // The value changes on the click itself, before Wybierz is pressed, so after Anuluj the
        // clicked value remains unless the caller restores its own.
        connect(b, &QRadioButton::clicked, this, [sep = c.separator] { SeparatorPol = sep; });
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonWybierz);
    buttons->addWidget(ButtonAnuluj);
    all->addLayout(buttons);
    connect(ButtonWybierz, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormsepa::showEvent(QShowEvent *e)
{
    QButtonGroup *group = Radioprzec->group();
    // An exclusive group cannot uncheck its checked button, so exclusivity is lifted while a
    // separator outside the four, such as ':', leaves all buttons unmarked.
    group->setExclusive(false);
    for (const Choice &c : kChoices)
        (this->*c.button)->setChecked(c.separator == SeparatorPol);
    group->setExclusive(true);
    // Centred on the mouse pointer.
    QRect r = frameGeometry();
    r.moveCenter(QCursor::pos());
    move(r.topLeft());
    QDialog::showEvent(e);
}
