/*
 * Builds the page-setup window and binds each control to one integer field of the schema settings,
 * each edit going through SchemaEditor::change. showSettings fills every control from the settings
 * while showing_ is set, so the change signals that filling fires do not write back. Closing the
 * window, or the window losing activation, stores the editor's settings. The orientation combo is
 * the one control that refills the whole window after writing, because turning the paper changes
 * other fields too.
 */
#include "print/FUstawStr.h"
#include "print/SchemaEditor.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pyt::print {

namespace {
// A spin box with its range and step. It is made without a parent; adding it to a form layout
// gives it one.
QSpinBox *spin(int min, int max, int step = 1)
{
    auto *s = new QSpinBox;
    s->setRange(min, max);
    s->setSingleStep(step);
    return s;
}
}  // namespace

// Qt::Window keeps this widget a separate top-level window even when it has a parent.
TFrmUstStr::TFrmUstStr(SchemaEditor &editor, QWidget *parent) : QWidget(parent, Qt::Window), ed_(editor)
{
    setObjectName(QStringLiteral("FrmUstStr"));
    setWindowTitle(QStringLiteral("Ustawienia strony"));
    auto *root = new QVBoxLayout(this);

    auto *paper = new QGroupBox(QStringLiteral("Format papieru"));
    ComboPapier = new QComboBox;
    ComboPapier->addItems({QStringLiteral("A4"), QStringLiteral("A5")});
    (new QVBoxLayout(paper))->addWidget(ComboPapier);
    auto *orient = new QGroupBox(QStringLiteral("Orientacja"));
    ComboOrientacja = new QComboBox;
    ComboOrientacja->addItems({QStringLiteral("Pionowa"), QStringLiteral("Pozioma")});
    (new QVBoxLayout(orient))->addWidget(ComboOrientacja);
    auto *top = new QHBoxLayout;
    top->addWidget(paper);
    top->addWidget(orient);
    root->addLayout(top);

    auto *margins = new QGroupBox(QStringLiteral("Marginesy [mm]"));
    auto *mf = new QFormLayout(margins);
    mf->addRow(QStringLiteral("Lewy"), SpinLewy = spin(0, 100));
    mf->addRow(QStringLiteral("Prawy"), SpinPrawy = spin(0, 100));
    mf->addRow(QStringLiteral("Górny"), SpinGorny = spin(0, 100));
    mf->addRow(QStringLiteral("Dolny"), SpinDolny = spin(0, 100));
    root->addWidget(margins);

    auto *cols = new QGroupBox(QStringLiteral("Kolumny"));
    auto *cf = new QFormLayout(cols);
    cf->addRow(QStringLiteral("Liczba kolumn :"), SpinKolumny = spin(1, 5));
    cf->addRow(CheckLinie = new QCheckBox(QStringLiteral("Linie rozdzielające kolumny")));
    cf->addRow(QStringLiteral("Odstępy od linii rozdzielającej [mm]"), SpinOdstep = spin(1, 5));
    cf->addRow(CheckNieDziel = new QCheckBox(QStringLiteral("Likwidować podział zadań")));
    root->addWidget(cols);

    auto *author = new QGroupBox(QStringLiteral("Wersja autorska"));
    auto *af = new QFormLayout(author);
    af->addRow(QStringLiteral("Mnożnik wielkości czcionek [%]"), SpinMnoznik = spin(100, 300, 10));
    af->addRow(CheckPustaIKol = new QCheckBox(QStringLiteral("Pusta pierwsza kolumna")));
    root->addWidget(author);

    ButZamknij = new QPushButton(QStringLiteral("Zamknij"));
    root->addWidget(ButZamknij, 0, Qt::AlignRight);
    connect(ButZamknij, &QPushButton::clicked, this, &QWidget::close);

    // Binds a spin box to an int member of UstawieniaWydruku through a pointer to member. For
    // example, SpinLewy set to 15 runs change() with u.LMARG = 15, unless showSettings is filling
    // the box.
    auto onInt = [this](QSpinBox *s, int UstawieniaWydruku::*field) {
        connect(s, &QSpinBox::valueChanged, this, [this, field](int v) {
            if (!showing_)
                ed_.change([&](UstawieniaWydruku &u) { u.*field = v; }, false);
        });
    };
    onInt(SpinLewy, &UstawieniaWydruku::LMARG);
    onInt(SpinPrawy, &UstawieniaWydruku::RMARG);
    onInt(SpinGorny, &UstawieniaWydruku::TMARG);
    onInt(SpinDolny, &UstawieniaWydruku::BMARG);
    onInt(SpinKolumny, &UstawieniaWydruku::LCOL);
    onInt(SpinOdstep, &UstawieniaWydruku::ODSTEP);
    onInt(SpinMnoznik, &UstawieniaWydruku::AUTORFONT);
    // A check box stores 1 when checked and 0 when not, because the settings fields are ints.
    auto onBox = [this](QCheckBox *c, int UstawieniaWydruku::*field) {
        connect(c, &QCheckBox::toggled, this, [this, field](bool on) {
            if (!showing_)
                ed_.change([&](UstawieniaWydruku &u) { u.*field = on ? 1 : 0; }, false);
        });
    };
    onBox(CheckLinie, &UstawieniaWydruku::LINIEROZDZIEL);
    onBox(CheckNieDziel, &UstawieniaWydruku::NIEZAWIJAC);
    onBox(CheckPustaIKol, &UstawieniaWydruku::AUTORPUSTAKOL);
    // Index 1 is A5 and sets the OrientA5 bit, and index 0 clears it. The combo order must match
    // these indices.
    connect(ComboPapier, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!showing_)
            ed_.change([&](UstawieniaWydruku &u) { u.setOrientBit(OrientA5, i == 1); }, false);
    });
    connect(ComboOrientacja, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (showing_)
            return;
        ed_.change([&](UstawieniaWydruku &u) { u.setLandscape(i == 1); }, false);
        showSettings(ed_.settings());  // the margins turned with the paper
    });
}

// QSpinBox::setValue clamps to the box's range, so a stored LCOL of 0 shows as 1. The guard keeps
// that shown 1 from being written back into the settings.
void TFrmUstStr::showSettings(const UstawieniaWydruku &u)
{
    showing_ = true;
    ComboPapier->setCurrentIndex(u.a5() ? 1 : 0);
    ComboOrientacja->setCurrentIndex(u.landscape() ? 1 : 0);
    SpinLewy->setValue(u.LMARG);
    SpinPrawy->setValue(u.RMARG);
    SpinGorny->setValue(u.TMARG);
    SpinDolny->setValue(u.BMARG);
    SpinKolumny->setValue(u.LCOL);
    SpinOdstep->setValue(u.ODSTEP);
    SpinMnoznik->setValue(u.AUTORFONT);
    CheckLinie->setChecked(u.LINIEROZDZIEL != 0);
    CheckNieDziel->setChecked(u.NIEZAWIJAC != 0);
    CheckPustaIKol->setChecked(u.AUTORPUSTAKOL != 0);
    showing_ = false;
}

// Group boxes are skipped. A disabled group box would disable everything inside it, whatever each
// child's own state, and ButZamknij must stay usable.
void TFrmUstStr::setControlsEnabled(bool on)
{
    for (QWidget *w : findChildren<QWidget *>())
        if (w != ButZamknij && !qobject_cast<QGroupBox *>(w))
            w->setEnabled(on);
}

// The settings are stored before closing() is emitted.
void TFrmUstStr::closeEvent(QCloseEvent *e)
{
    ed_.store();
    Q_EMIT closing();
    QWidget::closeEvent(e);
}

// Leaving for another window also stores pending edits, so that work done in this window is not
// left only in the editor.
void TFrmUstStr::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        ed_.store();
}

}  // namespace pyt::print
