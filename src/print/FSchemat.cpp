/*
 * A window for editing stored print schemas: a grid of schema names, controls for spacing,
 * indents, fonts, the intro file, version title and page options, and a read-only preview. The
 * SchemaEditor ed_ holds the schema dataset and the current settings; every control change goes
 * through ed_->change, while showSettings copies settings back into the controls. The page setup
 * window ust_ shares the editor and is made after the controls. Showing the window opens the
 * editor; closing or losing activation calls its store.
 */
#include "print/FSchemat.h"
#include "platform/BringForward.h"
#include "bank/DatasetModel.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "print/FUstawStr.h"
#include "print/TaskRenderer.h"
#include "rtf/TextDocumentBridge.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace pyt::print {

namespace {
// The combo index is stored as the spacing value itself, so the order of these five items is the
// order of the values; showSettings clamps to 0…4.
const QStringList spacingItems{QStringLiteral("brak"), QStringLiteral("0.5 wiersza"), QStringLiteral("pojedyncze"),
                               QStringLiteral("1.5 wiersza"), QStringLiteral("2 wiersze")};

QComboBox *spacingBox()
{
    auto *c = new QComboBox;
    c->addItems(spacingItems);
    return c;
}

// 0 … 20, changed with the arrows only.
QSpinBox *arrowsOnly()
{
    auto *s = new QSpinBox;
    s->setRange(0, 20);
    // The spin box's own line edit, when found, is made read-only so typing is blocked while the
    // arrows still step.
    if (auto *edit = s->findChild<QLineEdit *>())
        edit->setReadOnly(true);
    return s;
}
}  // namespace

// host_ falls back to noHost_, so later calls on it need no null check.
TFrmSchemat::TFrmSchemat(bank::TFrData &data, Prompter &prompter, QWidget *parent, SchemaWindowHost *host)
    : QWidget(parent, Qt::Window), ed_(std::make_unique<SchemaEditor>(data, prompter, this)), prompter_(prompter),
      host_(host ? host : &noHost_)
{
    setObjectName(QStringLiteral("FrmSchemat"));
    setWindowTitle(QStringLiteral("Schemat wydruku"));
    build();
    // ust_ exists only after build(); enableByBoxes and showSettings check it for null.
    ust_ = new TFrmUstStr(*ed_, this);
    // Saved positions are applied only when the host has them.
    if (const auto at = host_->schemaPosition())
        move(*at);
    if (const auto at = host_->pageSetupPosition())
        ust_->move(*at);
    // The page setup window's position is handed to the host each time it closes.
    connect(ust_, &TFrmUstStr::closing, this, [this] { host_->storePageSetupPosition(ust_->pos()); });
    connect(ButUstawienia, &QPushButton::clicked, this, [this] {
        pyt::bringForward(ust_);
    });
}

TFrmSchemat::~TFrmSchemat() = default;

void TFrmSchemat::build()
{
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid shows only the NAZWA column of the editor's schema dataset.
    model_ = new bank::DatasetModel(&ed_->schemas(), this);
    model_->setFields({QStringLiteral("NAZWA")});
    DBGrid1->setModel(model_);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row the grid stands on is the schema chosen, reached by the mouse or the arrow keys.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // The row check breaks the loop: moveTo changes the dataset row, whose handler selects the
        // same grid row, whose signal then finds nothing to do.
        if (i.isValid() && i.row() != ed_->schemas().currentRow())
            ed_->schemas().moveTo(i.row());
    });
    connect(&ed_->schemas(), &bank::Dataset::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            DBGrid1->selectRow(row);
    });
    left->addWidget(DBGrid1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButNowy = new QPushButton(QStringLiteral("Nowy")));
    buttons->addWidget(ButUsun = new QPushButton(QStringLiteral("Usuń")));
    left->addLayout(buttons);

    auto *fonts = new QGroupBox(QStringLiteral("Czcionki"));
    auto *fl = new QVBoxLayout(fonts);
    fl->addWidget(ButFN = new QPushButton(QStringLiteral("Czcionka numerów i 1 wiersza pytań")));
    fl->addWidget(ButFT = new QPushButton(QStringLiteral("Czcionka treści pozost. wierszy pytań:")));
    fl->addWidget(ButFL = new QPushButton(QStringLiteral("Czcionka wyliczania wariantów odpowiedzi")));
    fl->addWidget(ButFW = new QPushButton(QStringLiteral("Czcionka wariantów odpowiedzi")));
    fl->addWidget(ButFE = new QPushButton(QStringLiteral("Czcionka tekstu: numer wersji")));
    left->addWidget(fonts);
    // Each button passes its slot letter N, T, L, W or E to ZmienCzcionke, which looks the slot up
    // in the settings.
    for (auto [b, c] : {std::pair{ButFN, 'N'}, {ButFT, 'T'}, {ButFL, 'L'}, {ButFW, 'W'}, {ButFE, 'E'}}) {
        const QChar slot = QLatin1Char(c);
        connect(b, &QPushButton::clicked, this, [this, slot] { ZmienCzcionke(slot); });
    }

    auto *mid = new QVBoxLayout;
    auto *spacing = new QGroupBox(QStringLiteral("Odstępy"));
    auto *sf = new QFormLayout(spacing);
    sf->addRow(QStringLiteral("Między pytaniem a odpowiedziami"), ComboDystPW = spacingBox());
    sf->addRow(QStringLiteral("Po każdym wariancie odpowiedzi"), ComboDystWW = spacingBox());
    sf->addRow(QStringLiteral("Po każdym zadaniu"), ComboDystPP = spacingBox());
    mid->addWidget(spacing);
    auto *indent = new QGroupBox(QStringLiteral("Wcięcia [mm]"));
    auto *inf = new QFormLayout(indent);
    inf->addRow(QStringLiteral("pytań"), SpinUstaw1 = arrowsOnly());
    inf->addRow(QStringLiteral("odpowiedzi"), SpinIndB = arrowsOnly());
    mid->addWidget(indent);
    auto *inner = new QFormLayout;
    inner->addRow(QStringLiteral("Odstęp wewnątrz wariantu odpowiedzi"), SpinIndI = arrowsOnly());
    mid->addLayout(inner);
    mid->addWidget(CheckKropki = new QCheckBox(QStringLiteral("Kropka po numerze zadania i literze wariantu")));

    auto *intro = new QGroupBox(QStringLiteral("Plik wstępu"));
    auto *il = new QHBoxLayout(intro);
    il->addWidget(PanelWstep = new QLabel(QString::fromUtf8(schemamsg::kNoIntroFile)), 1);
    PanelWstep->setFrameShape(QFrame::StyledPanel);
    PanelWstep->setWordWrap(true);
    il->addWidget(ButZPliku = new QPushButton(QStringLiteral("Z pliku")));
    mid->addWidget(intro);
    auto *title = new QFormLayout;
    title->addRow(QStringLiteral("Tytuł wersji testu"), EditTekstWer = new QLineEdit);
    mid->addLayout(title);
    mid->addWidget(CheckSchematy = new QCheckBox(QStringLiteral("Drukować schematy odpowiedzi użytych zadań")));
    auto *radio = new QGroupBox;
    radio->setObjectName(QStringLiteral("RadioSchematy"));
    auto *rl = new QHBoxLayout(radio);
    rl->addWidget(RadioNaPoczatku = new QRadioButton(QStringLiteral("na początku testu")));
    rl->addWidget(RadioPrzedTypami = new QRadioButton(QStringLiteral("przed typami zadań")));
    mid->addWidget(radio);
    mid->addWidget(CheckWordAutomat = new QCheckBox(QStringLiteral("Zastosować ustawienia strony w dokumentach testu")));
    mid->addWidget(ButUstawienia = new QPushButton(QStringLiteral("Ustawienia strony")));
    mid->addStretch(1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QString::fromUtf8(previewHeading())));
    right->addWidget(RichEdit1 = new QTextEdit, 1);
    RichEdit1->setReadOnly(true);
    RichEdit1->setMinimumWidth(360);

    root->addLayout(left, 3);
    root->addLayout(mid, 4);
    root->addLayout(right, 5);

    connect(ButNowy, &QPushButton::clicked, this, [this] { ed_->Nowy(); });
    connect(ButUsun, &QPushButton::clicked, this, [this] { ed_->Usun(); });
    connect(ButZPliku, &QPushButton::clicked, this, [this] {
        ed_->ZPliku();
        showSettings(ed_->settings());
    });
    // A pointer to member lets one lambda serve all three combos; these changes leave out the
    // second argument of change.
    auto onSpacing = [this](QComboBox *c, int UstawieniaWydruku::*field) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, field](int i) {
            ed_->change([&](UstawieniaWydruku &u) { u.*field = i; });
        });
    };
    onSpacing(ComboDystPW, &UstawieniaWydruku::DYSTPW);
    onSpacing(ComboDystWW, &UstawieniaWydruku::DYSTWW);
    onSpacing(ComboDystPP, &UstawieniaWydruku::DYSTPP);
    // Spin and dots changes pass isActiveView() to change, whereas the title, schema and page
    // options pass false.
    auto onSpin = [this](QSpinBox *s, int UstawieniaWydruku::*field) {
        connect(s, &QSpinBox::valueChanged, this, [this, field](int v) {
            ed_->change([&](UstawieniaWydruku &u) { u.*field = v; }, isActiveView());
        });
    };
    onSpin(SpinIndB, &UstawieniaWydruku::INDB);
    onSpin(SpinUstaw1, &UstawieniaWydruku::USTAW1);
    onSpin(SpinIndI, &UstawieniaWydruku::INDI);
    connect(CheckKropki, &QCheckBox::toggled, this, [this](bool on) {
        ed_->change([&](UstawieniaWydruku &u) { u.setOrientBit(OrientDots, on); }, isActiveView());
    });
    // textEdited fires only on typing, not on the setText in showSettings.
    connect(EditTekstWer, &QLineEdit::textEdited, this, [this](const QString &t) {
        ed_->change([&](UstawieniaWydruku &u) { u.TEKSTWER = t; }, false);
    });
    connect(CheckSchematy, &QCheckBox::toggled, this, [this](bool on) {
        ed_->change([&](UstawieniaWydruku &u) { u.DRUKSCHEMAT = on ? 1 : 0; }, false);
        // Called after the flag changes so the radio buttons follow the box.
        enableByBoxes();
    });
    connect(RadioPrzedTypami, &QRadioButton::toggled, this, [this](bool on) {
        ed_->change([&](UstawieniaWydruku &u) { u.setOrientBit(OrientSchemasBeforeTypes, on); }, false);
    });
    connect(CheckWordAutomat, &QCheckBox::toggled, this, [this](bool on) {
        ed_->change([&](UstawieniaWydruku &u) { u.AUTOWORD = on ? 1 : 0; }, false);
        enableByBoxes();
    });
}

void TFrmSchemat::enableByBoxes()
{
    // The radios are usable only while schemas are printed, the page setup controls only while
    // page setup is applied.
    RadioNaPoczatku->setEnabled(CheckSchematy->isChecked());
    RadioPrzedTypami->setEnabled(CheckSchematy->isChecked());
    if (ust_)
        ust_->setControlsEnabled(CheckWordAutomat->isChecked());
}

void TFrmSchemat::showSettings(const UstawieniaWydruku &u)
{
    // The editor holds its loading flag around this: no change counts.
    ComboDystPW->setCurrentIndex(std::clamp(u.DYSTPW, 0, 4));
    ComboDystWW->setCurrentIndex(std::clamp(u.DYSTWW, 0, 4));
    ComboDystPP->setCurrentIndex(std::clamp(u.DYSTPP, 0, 4));
    // setValue clamps to the spin boxes' 0…20 range, so out-of-range stored values show at the
    // nearest end.
    SpinIndB->setValue(u.INDB);
    SpinUstaw1->setValue(u.USTAW1);
    SpinIndI->setValue(u.INDI);
    CheckKropki->setChecked(u.dots());
    // An empty intro path shows the placeholder text instead.
    PanelWstep->setText(u.PLIKWSTEP.isEmpty() ? QString::fromUtf8(schemamsg::kNoIntroFile) : u.PLIKWSTEP);
    EditTekstWer->setText(u.TEKSTWER);
    CheckSchematy->setChecked(u.DRUKSCHEMAT != 0);
    (u.schemasBeforeTypes() ? RadioPrzedTypami : RadioNaPoczatku)->setChecked(true);
    CheckWordAutomat->setChecked(u.AUTOWORD != 0);
    if (ust_)
        ust_->showSettings(u);
    // Run last so enabled states match the values just set.
    enableByBoxes();
}

void TFrmSchemat::redrawPreview()
{
    rtf::Document d;
    // The hook gets first chance to fill the preview; with no hook or a false result, a sample
    // built from the current settings is shown.
    if (!hook_ || !hook_(d, ed_->settings()))
        d = samplePreview(ed_->settings());
    rtf::toTextDocument(d, *RichEdit1->document());
}

bool TFrmSchemat::isActiveView() const
{
    // True only while the window is active and the editor is not loading.
    return isActiveWindow() && !ed_->loading();
}

void TFrmSchemat::focusGrid()
{
    DBGrid1->setFocus();
    const int row = ed_->schemas().currentRow();
    // setCurrentIndex fires the grid's row signal, but its handler skips moveTo since the row
    // already matches.
    if (row >= 0)
        DBGrid1->setCurrentIndex(model_->index(row, 0));
}

void TFrmSchemat::ZmienCzcionke(QChar slot)
{
    const Tczcionka &f = ed_->settings().slot(slot);
    FontChoice initial;
    // An empty family leaves the FontChoice defaults (size 10, black, no style) as the dialog's
    // start.
    if (!f.Fn.isEmpty()) {
        const FontStyle st = f.style();
        // The colour is masked to 0xRRGGBB, dropping alpha.
        initial = {f.Fn, f.Fsi, st.bold, st.italic, st.underline, quint32(colorFromWin(f.Fco).rgb() & 0xFFFFFF)};
    }
    const std::optional<FontChoice> c = prompter_.chooseFont(initial);
    // A cancelled dialog leaves the slot and the editor untouched.
    if (!c)
        return;
    // Family, size, style and colour are written in one change.
    ed_->change([&](UstawieniaWydruku &u) {
        Tczcionka &t = u.slot(slot);
        t.Fn = c->family;
        t.Fsi = c->pointSize;
        t.Fst = FontStToInt({c->bold, c->italic, c->underline});
        t.Fco = colorToWin(QColor::fromRgb(c->rgb));
    });
}

bool TFrmSchemat::schemaChosen() const
{
    const bank::Dataset &s = ed_->schemas();
    // A closed dataset or no current row both count as nothing chosen.
    return s.isOpen() && s.currentRow() >= 0;
}

void TFrmSchemat::zamknij()
{
    ed_->zamknij();
    hide();
    // The page setup window is hidden together with this one.
    ust_->hide();
}

void TFrmSchemat::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The editor is opened on every show; the preview is drawn only while its document is still
    // empty.
    ed_->open();
    if (RichEdit1->document()->isEmpty())
        redrawPreview();
}

void TFrmSchemat::closeEvent(QCloseEvent *e)
{
    ed_->store();
    // The position is handed to the host before the page setup window is hidden.
    host_->storeSchemaPosition(pos());
    ust_->hide();
    e->accept();  // the window is only hidden; it lives until the bank closes
}

void TFrmSchemat::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Losing activation calls store just as closing does.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        ed_->store();
}

}  // namespace pyt::print
