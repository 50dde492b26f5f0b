// The window "Bieżący test": its controls, showing and closing.
#include "FBTest.h"
#include "platform/BringForward.h"
#include "FPostep.h"
#include "TestGridModel.h"
#include "bank/FData.h"
#include "scoring/FOcena.h"
#include "selection/KryteriaSprawdzone.h"
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

// There is one window at a time. QPointer turns null when the window is deleted, which
// WA_DeleteOnClose does on closing, so the next open builds a new one.
QPointer<TFrmBTest> g_window;
// The host used while none was given, for example when open gets a null host for a new window.
TestBuilderHost g_noHost;

// The step's number: bold, four points larger than the default font, navy, in an 18-pixel column
// aligned with the top of its controls.
QLabel *stepNumber(const QString &n, QWidget *parent)
{
    auto *l = new QLabel(n, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));  // navy
    l->setPalette(p);
    l->setFixedWidth(18);
    l->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return l;
}

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QToolButton *speed(const char *name, const QString &caption, const QString &hint, QWidget *parent)
{
    // The large command button of a step. Auto-filling the background lets a colour set in its
    // palette fill the whole button. It widens with its step but keeps its height.
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(false);
    b->setAutoFillBackground(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

QSpinBox *spin(const char *name, int low, int high, int value, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // The range is set before the value, so the starting value is checked against the final range
    // and not the default one.
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

// One numbered step: its number beside the controls.
QWidget *step(const QString &n, const QList<QWidget *> &controls, QWidget *parent)
{
    // Each control is moved onto the step's own widget. The controls' column takes all the width
    // the number leaves.
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(stepNumber(n, w));
    auto *col = new QVBoxLayout;
    col->setSpacing(3);
    for (QWidget *c : controls) {
        c->setParent(w);
        col->addWidget(c);
    }
    row->addLayout(col, 1);
    return w;
}

}

TFrmBTest *TFrmBTest::open(bank::TFrData &data, QWidget *parent, TestBuilderHost *host)
{
    // The first call builds the window and takes the host, or the do-nothing one. A later call
    // replaces the host only when one is given, so opening without a host keeps the current one.
    // Either way the window is brought forward.
    if (!g_window) {
        g_window = new TFrmBTest(data, parent);
        g_window->m_host = host ? host : &g_noHost;
    } else if (host) {
        g_window->m_host = host;
    }
    pyt::bringForward(g_window);
    return g_window;
}

TFrmBTest *TFrmBTest::current()
{
    // Null when no window is open.
    return g_window;
}

QString &TFrmBTest::OstatniPlikTestu()
{
    // The last test file outlives the windows: each new window copies it into its test, and
    // closing writes it back.
    static QString path;
    return path;
}

TFrmBTest::TFrmBTest(bank::TFrData &data, QWidget *parent)
    : QWidget(parent, Qt::Window), m_data(data), m_host(&g_noHost)
{
    setObjectName(QStringLiteral("FrmBTest"));
    setWindowTitle(QString::fromUtf8(testmsg::kWindowCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    // The transaction is asked of the database each time the test needs one, so the test follows
    // the database's current transaction.
    m_test = std::make_unique<CurrentTest>([this]() -> fb::Transaction & { return m_data.database().transaction(); });
    m_test->setHost(this);
    m_test->OstatniPlikTestu = OstatniPlikTestu();
    // The model asks this function for a row's key text. It returns the row's entry of Klucze,
    // empty beyond its end, or a note when that row's answer order was changed and the chart's
    // version has a mixed key for it.
    m_model = new TestGridModel(*m_test, [this](int row) {
        const TestVersions &v = m_test->versions();
        if (v.ZmienionaKolejnosc(row) && !v.KluczzMieszanego(row, v.WersjaWykresu()).isEmpty())
            return QStringLiteral("W bieżącym teście zmieniono kolejność odpowiedzi.");
        return v.Klucze().value(row - 1);
    }, this);
    // The grid needs the model and the commands need the built widgets, so this order matters. The
    // data module learns of the window last.
    build();
    connectCommands();
    m_data.setTestBuilder(this);
}

TFrmBTest::~TFrmBTest()
{
    // The progress and waiting windows are deleted here; deleting a null pointer does nothing.
    delete FrmPostep;
    delete FormCzekaj;
    // The global is cleared only when it still points at this window.
    if (g_window == this)
        g_window = nullptr;
    m_data.setTestBuilder(nullptr);
}

void TFrmBTest::build()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Every toolbar entry is a text-only action named after its control, so it can be found by
    // object name.
    auto tool = [this](const char *name, const QString &text, const QString &hint) {
        QAction *a = ToolBar1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        return a;
    };
    ToolButton1 = tool("ToolButton1", QStringLiteral("Zamknij"), QStringLiteral("Zamknij"));
    ToolButton2 = tool("ToolButton2", QStringLiteral("Pomoc"), QStringLiteral("Pomoc"));
    ToolBar1->addSeparator();
    ToolButton3 = tool("ToolButton3", QStringLiteral("Otwórz"), QStringLiteral("Otwórz archiwalny test"));
    ToolButZapiszWybor = tool("ToolButZapiszWybor", QStringLiteral("Zapisz wybór"), QStringLiteral("Zapisz test (tylko wybór zadań)"));
    PopupMenuExportFormat = new QMenu(this);
    PopupMenuExportFormat->setObjectName(QStringLiteral("PopupMenuExportFormat"));
    T1 = PopupMenuExportFormat->addAction(QStringLiteral("Zapisz tylko wybór zadań"));
    T1->setObjectName(QStringLiteral("T1"));
    EksportAiken = PopupMenuExportFormat->addAction(QStringLiteral("Eksportuj test w formacie \"Aiken\""));
    EksportQuizizz = PopupMenuExportFormat->addAction(QStringLiteral("Eksportuj test w formacie \"Quizizz\""));
    // Hidden until FormShow makes it visible.
    EksportQuizizz->setVisible(false);
    EksportMoodle = PopupMenuExportFormat->addAction(QStringLiteral("Eksportuj test w formacie \"Moodle XML\""));
    EksportMoodle->setObjectName(QStringLiteral("EksportMoodle"));
    EksportGift = PopupMenuExportFormat->addAction(QStringLiteral("Eksportuj test w formacie \"GIFT\""));
    EksportGift->setObjectName(QStringLiteral("EksportGift"));
    ToolButZapiszWybor->setMenu(PopupMenuExportFormat);
    // The save action carries the export menu. In MenuButtonPopup mode a click on the button saves
    // the choice, and its arrow opens the formats.
    if (auto *b = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(ToolButZapiszWybor)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    ToolButZapiszKonspekt = tool("ToolButZapiszKonspekt", QStringLiteral("Konspekt"), QStringLiteral("Zapisz test (konspekt)"));
    ToolBar1->addSeparator();
    ToolButton6 = tool("ToolButton6", QStringLiteral("Wyczyść"), QStringLiteral("Wyczyść zbiór"));
    ToolButton7 = tool("ToolButton7", QStringLiteral("Usuń"), QStringLiteral("Usuń zadanie ze zbioru bieżącego testu"));
    ToolButton8 = tool("ToolButton8", QStringLiteral("Klony"), QStringLiteral("Szukaj klonów"));
    ToolButton9 = tool("ToolButton9", QStringLiteral("Podsumowanie"), QStringLiteral("Podsumowanie bieżącego testu"));
    ToolSpellTest = tool("ToolSpellTest", QStringLiteral("Pisownia"), QStringLiteral("Sprawdź pisownię"));
    ToolSpellTest->setVisible(false);
    ToolButOdstepy = tool("ToolButOdstepy", QStringLiteral("Odstępy"), QStringLiteral("Usuń zbędne linie i spacje"));
    // Scoring the written test: the window starts with the test's complete key file.
    connect(tool("ToolButOcena", QStringLiteral("Ocena"), QStringLiteral("Ocena testu")), &QAction::triggered, this, [this] {
        auto *w = pyt::scoring::TFrmOcena::open(&m_data, parentWidget());
        // The test file is loaded only when the scoring window has no key yet and the last test
        // file ends with .Schemat_testu in any case, so a key already open is kept.
        if (!w->key() && OstatniPlikTestu().endsWith(QStringLiteral(".Schemat_testu"), Qt::CaseInsensitive))
            w->openKeyFile(OstatniPlikTestu());
    });

    Label5 = new QLabel(QStringLiteral("Liczba już wybranych zadań:  "), this);
    LabelPobrane = new QLabel(QStringLiteral("0"), this);
    LabelPobrane->setObjectName(QStringLiteral("LabelPobrane"));
    // Both the caption and the count are bold 12-pixel red text. The count also fills its
    // background and keeps at least 40 pixels.
    for (QLabel *l : {Label5, LabelPobrane}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPixelSize(12);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
    }
    LabelPobrane->setAutoFillBackground(true);
    LabelPobrane->setMinimumWidth(40);

    GridTest = new QTableView(this);
    GridTest->setObjectName(QStringLiteral("GridTest"));
    GridTest->setModel(m_model);
    // Read-only, with one whole row selected at a time and no row header. The first three columns
    // get fixed widths, and the last one stretches to the window.
    GridTest->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridTest->setSelectionMode(QAbstractItemView::SingleSelection);
    GridTest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridTest->verticalHeader()->hide();
    GridTest->verticalHeader()->setDefaultSectionSize(20);
    GridTest->setColumnWidth(0, 30);
    GridTest->setColumnWidth(1, 85);
    GridTest->setColumnWidth(2, 600);
    GridTest->horizontalHeader()->setStretchLastSection(true);
    GridTest->setMouseTracking(true);

    GroupPodobne = new QGroupBox(QStringLiteral("Zadania \"klony\""), this);
    GroupPodobne->setObjectName(QStringLiteral("GroupPodobne"));
    ListKlonow = new QListWidget(GroupPodobne);
    ListKlonow->setObjectName(QStringLiteral("ListKlonow"));
    (new QVBoxLayout(GroupPodobne))->addWidget(ListKlonow);
    // Hidden at first, as it is after the test is cleared.
    GroupPodobne->hide();

    // The steps panel sits on the left. On the right are the count row, the grid taking the spare
    // height, and the clone box below.
    auto *count = new QHBoxLayout;
    count->addWidget(Label5);
    count->addWidget(LabelPobrane);
    count->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addLayout(count);
    right->addWidget(GridTest, 1);
    right->addWidget(GroupPodobne);
    auto *body = new QHBoxLayout;
    body->addWidget(buildSteps());
    body->addLayout(right, 1);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(4, 0, 4, 4);
    all->addWidget(ToolBar1);
    all->addLayout(body, 1);
    resize(1000, 660);
}

QWidget *TFrmBTest::buildSteps()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelKroki"));
    // A fixed 300-pixel column holding six numbered steps.
    panel->setFixedWidth(300);
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);

    // Runs from 1 to kMaxTasks and starts at 10, like the test's ZalozonaLiczba. FormShow copies
    // it into the test.
    SpinTest = spin("SpinTest", 1, kMaxTasks, 10, panel);
    auto *l1 = new QLabel(QStringLiteral("Liczba zadań w teście"), panel);
    auto *row1 = new QWidget(panel);
    auto *r1 = new QHBoxLayout(row1);
    r1->setContentsMargins(0, 0, 0, 0);
    r1->addWidget(l1);
    r1->addWidget(SpinTest);
    col->addWidget(step(QStringLiteral("1"), {row1}, panel));

    SpeedSelekt = speed("SpeedSelekt", QStringLiteral("Kryteria selekcji zadań"), QStringLiteral("Kryteria selekcji zadań"), panel);
    col->addWidget(step(QStringLiteral("2"), {wrapped(QStringLiteral("Przed pobraniem zadań z bazy sprawdź kryteria selekcji"), panel), SpeedSelekt}, panel));

    RadioLosowo = new QGroupBox(QStringLiteral("Kolejność wyboru zadań"), panel);
    RadioLosowo->setObjectName(QStringLiteral("RadioLosowo"));
    RadioLosowoItems = new QButtonGroup(RadioLosowo);
    auto *radios = new QHBoxLayout(RadioLosowo);
    radios->setContentsMargins(4, 2, 4, 2);
    int i = 0;
    // The button ids 0 and 1 follow the order of DrawOrder's Losowo and Kolejno. losowo is checked
    // at start.
    for (const QString &t : {QStringLiteral("losowo"), QStringLiteral("kolejno")}) {
        auto *b = new QRadioButton(t, RadioLosowo);
        RadioLosowoItems->addButton(b, i++);
        radios->addWidget(b);
    }
    RadioLosowoItems->button(0)->setChecked(true);
    CheckTemat = new QCheckBox(QStringLiteral("Eliminować powtórzenia tematu"), panel);
    CheckTemat->setObjectName(QStringLiteral("CheckTemat"));
    // Starts at 10, like DoPobrania, which FormShow copies from it.
    SpinDodaj = spin("SpinDodaj", 1, kMaxTasks, 10, panel);
    auto *row3 = new QWidget(panel);
    auto *r3 = new QHBoxLayout(row3);
    r3->setContentsMargins(0, 0, 0, 0);
    r3->addWidget(new QLabel(QStringLiteral("Liczba zadań do pobrania z bazy"), row3));
    r3->addWidget(SpinDodaj);
    SpeedDodaj = speed("SpeedDodaj", QStringLiteral("Dodaj zadania do zbioru"), QStringLiteral("Dodaj zadania do zbioru"), panel);
    col->addWidget(step(QStringLiteral("3"), {RadioLosowo, CheckTemat, row3, SpeedDodaj}, panel));

    auto *keys = new QWidget(panel);
    auto *k = new QVBoxLayout(keys);
    k->setContentsMargins(0, 0, 0, 0);
    k->addWidget(new QLabel(QStringLiteral("Zmiany w kluczu"), keys));
    auto *buttons = new QHBoxLayout;
    // Each key button sits in one shared row at its preferred width, instead of widening like the
    // step buttons.
    auto key = [&](const char *name, const QString &caption, const QString &hint) {
        QToolButton *b = speed(name, caption, hint, keys);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        buttons->addWidget(b);
        return b;
    };
    SpeedMieszaj1wer = key("SpeedMieszaj1wer", QStringLiteral("1 w."), QStringLiteral("Wymieszaj kolejność zadań w 1 wersji"));
    SpeedGrupujWgTypu = key("SpeedGrupujWgTypu", QStringLiteral("Typ"), QStringLiteral("Uporządkuj zadania wg typu"));
    SpeedMieszaj = key("SpeedMieszaj", QStringLiteral("Mieszaj"), QStringLiteral("Wymieszaj odpowiedzi"));
    SpeedRownaj = key("SpeedRownaj", QStringLiteral("Wyrównaj"), QStringLiteral("Wyrównaj rozkład werstraktorów"));
    SpeedXRozklad = key("SpeedXRozklad", QStringLiteral("Anuluj"), QStringLiteral("Anuluj zmiany rozkładu"));
    k->addLayout(buttons);
    Panel1 = new QFrame(keys);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    // The chart area is fixed at 230 by 131. The image covers all of it, and the caption, made
    // after the image, lies above it at x 70.
    Panel1->setFixedSize(230, 131);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, Panel1->width(), Panel1->height());
    Label12 = new QLabel(QStringLiteral("Rozkład werstraktorów"), Panel1);
    Label12->move(70, 0);
    Label12->adjustSize();
    // The up and down arrows beside the chart form one widget. Its tooltip starts at version 1.
    JvSpinButton1 = new QWidget(keys);
    JvSpinButton1->setObjectName(QStringLiteral("JvSpinButton1"));
    auto *sb = new QVBoxLayout(JvSpinButton1);
    sb->setContentsMargins(0, 0, 0, 0);
    sb->setSpacing(0);
    JvSpinUp = new QToolButton(JvSpinButton1);
    JvSpinUp->setObjectName(QStringLiteral("JvSpinUp"));
    JvSpinUp->setArrowType(Qt::UpArrow);
    JvSpinDown = new QToolButton(JvSpinButton1);
    JvSpinDown->setObjectName(QStringLiteral("JvSpinDown"));
    JvSpinDown->setArrowType(Qt::DownArrow);
    sb->addWidget(JvSpinUp);
    sb->addWidget(JvSpinDown);
    JvSpinButton1->setToolTip(QStringLiteral("Wersja = 1"));
    auto *chart = new QHBoxLayout;
    chart->addWidget(Panel1);
    chart->addWidget(JvSpinButton1, 0, Qt::AlignVCenter);
    chart->addStretch(1);
    k->addLayout(chart);
    col->addWidget(step(QStringLiteral("4"), {keys}, panel));

    SpeedSchemat = speed("SpeedSchemat", QStringLiteral("Schemat wydruku"), QStringLiteral("Schemat wydruku"), panel);
    col->addWidget(step(QStringLiteral("5"),
                        {wrapped(QStringLiteral("Przed wygenerowaniem plików testu należy wybrać schemat wydruku"), panel), SpeedSchemat},
                        panel));

    // Both counts run from 0 to kVersions and start at 1. FormShow takes the larger as the test's
    // LiczbaWersji, so 3 and 1 give 3.
    SpinWersji = spin("SpinWersji", 0, kVersions, 1, panel);
    SpinAutorskich = spin("SpinAutorskich", 0, kVersions, 1, panel);
    auto *versions = new QWidget(panel);
    auto *v = new QGridLayout(versions);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("Liczba wersji testu:"), versions), 0, 0);
    v->addWidget(SpinWersji, 0, 1);
    v->addWidget(new QLabel(QStringLiteral("Liczba w. autorskich:"), versions), 1, 0);
    v->addWidget(SpinAutorskich, 1, 1);
    CheckAutorKoment = new QCheckBox(QStringLiteral("Komentarze w w. autorskiej"), panel);
    CheckAutorKoment->setObjectName(QStringLiteral("CheckAutorKoment"));
    CheckPdf = new QCheckBox(QStringLiteral("Zapisz również jako PDF"), panel);
    CheckPdf->setObjectName(QStringLiteral("CheckPdf"));
    SpeedPliki = speed("SpeedPliki", QStringLiteral("Wygeneruj pliki testu"), QStringLiteral("Wygeneruj pliki testu"), panel);
    col->addWidget(step(QStringLiteral("6"), {versions, CheckAutorKoment, CheckPdf, SpeedPliki}, panel));
    col->addStretch(1);
    return panel;
}

// --- Showing and closing ----------------------------------------------------------------------

void TFrmBTest::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only a show asked for by the program runs FormShow. A spontaneous one, sent by the window
    // system, does not reset the test's state again.
    if (!e->spontaneous())
        FormShow();
}

void TFrmBTest::FormShow()
{
    TestVersions &v = m_test->versions();
    // Showing resets the mixing flags, the stop request and the saved flag. It copies the spin
    // boxes into the test before the count label is drawn.
    v.setMieszaneRownane(false, false);
    m_test->PrzerwijPostep = false;
    const QRect place = m_host->geometry();
    // The host's remembered place is used only when it is a valid rectangle.
    if (place.isValid())
        setGeometry(place);
    m_test->DoPobrania = SpinDodaj->value();
    m_test->ZalozonaLiczba = SpinTest->value();
    PokazLiczbeWybranych(QString::number(m_test->ilewGridzie()));
    m_test->setTestZapisany(true);
    v.setMaksDyst(5);
    m_pokazac = true;
    // The host's stored settings arrive as bits: 1 for the topic check, 8 for author comments, 16
    // for PDF. For example, 9 checks the first two and leaves PDF off.
    const int bits = m_host->UstawBTest();
    CheckTemat->setChecked(bits & 1);
    CheckAutorKoment->setChecked(bits & 8);
    CheckPdf->setChecked(bits & 16);
    // The test's flag is copied from the box after the box is set, so it matches the box whether
    // or not a toggle handler ran.
    m_test->CheckTemat = CheckTemat->isChecked();
    guarded([this] { fileCommands().reopen(); });
    m_test->LiczbaWersji = std::max(SpinWersji->value(), SpinAutorskich->value());
    // The mixing is reset after the reopening and the version count are in place.
    v.ZerujMieszanie();
    EksportQuizizz->setVisible(true);
    UpdateStepColours();
}

void TFrmBTest::closeEvent(QCloseEvent *e)
{
    // The place is stored before the confirmation, so even a refused close keeps it.
    m_host->storeGeometry(geometry());
    // When the user refuses the loss, the event is ignored and the window stays open with its test
    // untouched.
    if (!m_test->PotwierdzUtrate()) {
        e->ignore();
        return;
    }
    UsunSlupki();
    // An unsaved test forgets its file, so the next window does not start from it. The shared path
    // then takes the test's value.
    if (!m_test->TestZapisany())
        m_test->OstatniPlikTestu.clear();
    OstatniPlikTestu() = m_test->OstatniPlikTestu;
    // The data module drops the window here already, and the destructor does it again.
    m_data.setTestBuilder(nullptr);
    e->accept();
}

void TFrmBTest::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Every resize may refit the window to the main window.
    DopasujDoOknaGlownego();
}

void TFrmBTest::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The selection window may have been shown meanwhile: step 2 shows it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateStepColours();
}

void TFrmBTest::DopasujDoOknaGlownego()
{
    const int bottom = m_host->mainWindowBottom();
    // Only a maximised window is fitted, and only when the host reports a bottom edge; a negative
    // value means there is none.
    if (m_fitting || !isMaximized() || bottom < 0)
        return;
    // The flag stops the resize that setGeometry causes from fitting the window again inside this
    // call.
    m_fitting = true;
    // Example: a frame with right 1279 and bottom 1023, under a main window ending at 120, gives a
    // window at 0, 120 sized 1279 by 1023.
    const QRect g = frameGeometry();
    // Its own right and bottom screen coordinates become width and height.
    setGeometry(0, bottom, g.right(), g.bottom());
    m_fitting = false;
}
