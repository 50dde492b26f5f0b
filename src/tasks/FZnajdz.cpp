/*
 * Builds the modeless find dialog. It searches nothing itself: each press of its default button
 * emits findNext with the text and the case box, and finishing by any route emits closed.
 * WA_DeleteOnClose deletes the dialog once it finishes, which is why holders are told through
 * closed.
 */
#include "FZnajdz.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmZnajdz::TFrmZnajdz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmZnajdz"));
    setWindowTitle(QStringLiteral("Znajdź zadanie z tekstem..."));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *label = new QLabel(QStringLiteral("Szukany tekst:"), this);
    EditTekst = new QLineEdit(this);
    EditTekst->setObjectName(QStringLiteral("EditTekst"));
    label->setBuddy(EditTekst);
    CheckWielkosc = new QCheckBox(QStringLiteral("Uwzględniaj wielkość liter"), this);
    CheckWielkosc->setObjectName(QStringLiteral("CheckWielkosc"));
    ButZnajdz = new QPushButton(QStringLiteral("Znajdź następny"), this);
    ButZnajdz->setObjectName(QStringLiteral("ButZnajdz"));
    ButZnajdz->setDefault(true);
    // The button starts disabled, and the textChanged handler keeps it disabled while the text is
    // empty, so findNext never carries empty text.
    ButZnajdz->setEnabled(false);
    ButAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    ButAnuluj->setObjectName(QStringLiteral("ButAnuluj"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(EditTekst, 0, 1);
    grid->addWidget(ButZnajdz, 0, 2);
    grid->addWidget(CheckWielkosc, 1, 0, 1, 2);
    grid->addWidget(ButAnuluj, 1, 2);
    grid->setColumnStretch(1, 1);
    EditTekst->setMinimumWidth(220);
    connect(EditTekst, &QLineEdit::textChanged, this, [this](const QString &t) { ButZnajdz->setEnabled(!t.isEmpty()); });
    connect(ButZnajdz, &QPushButton::clicked, this, [this] { Q_EMIT findNext(EditTekst->text(), CheckWielkosc->isChecked()); });
    connect(ButAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // finished covers Anuluj, Escape and the title bar alike.
    connect(this, &QDialog::finished, this, &TFrmZnajdz::closed);
}
