/*
 * Builds and runs the one window for selecting bank tasks: three marking grids over the data
 * module's datasets, lists of topics and task groups, and a panel of criteria with yes/no choices,
 * two combos and six od/do ranges. open() creates the window only once and brings it forward on
 * later calls. The window deletes itself on close, and the guarded pointer then empties, so the
 * next open builds a new one. While the window lives it is registered with the data module through
 * setSelectionGrids. In that time gridDataset, tickCurrentRow, tickAllRows and showUpdatePanel
 * find and re-mark a grid by its object name and flag the selection as out of date. The toolbar's
 * task count follows the module's taskCountsChanged signal.
 */
#include "selection/FBazSel.h"
#include "platform/BringForward.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "selection/SelWidgets.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pyt;
using namespace pyt::selection;

namespace {

// A guarded pointer: it becomes null when the window is deleted on close, so open() then builds a
// fresh one.
QPointer<TFrmBazSel> g_window;

QToolButton *toolButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

QLineEdit *field(QWidget *parent, const char *name, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedWidth(width);
    return e;
}

// Every range box starts checked, in step with buildCriteria, which starts every range panel
// disabled.
QCheckBox *allBox(QWidget *parent, const char *name)
{
    auto *c = new QCheckBox(QStringLiteral("wszystkie"), parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(true);
    return c;
}

QWidget *panel(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

// Only the call that creates the window records data, parent and host. Later calls return the
// existing window unchanged and only bring it forward.
TFrmBazSel *TFrmBazSel::open(bank::TFrData &data, QWidget *parent, SelectionHost *host)
{
    if (!g_window) {
        g_window = new TFrmBazSel(data, parent);
        g_window->m_host = host;
    }
    pyt::bringForward(g_window);
    return g_window;
}

// Returns a reference so closeEvent can assign to it; one rectangle is shared by every window for
// the whole run.
QRect &TFrmBazSel::place()
{
    static QRect kept;  // the place at the last close, while the program runs
    return kept;
}

TFrmBazSel *TFrmBazSel::current()
{
    return g_window;
}

// The widgets are built and connected before the window registers itself with the data module, so
// the grids exist at registration.
TFrmBazSel::TFrmBazSel(bank::TFrData &data, QWidget *parent)
    : QWidget(parent, Qt::Window), m_data(data), m_sel(data)
{
    setObjectName(QStringLiteral("FrmBazSel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Selekcja zadań"));
    build();
    connectControls();
    m_data.setSelectionGrids(this);
    connect(&m_data, &bank::TFrData::taskCountsChanged, this, [this] {
        // A closed query counts as 0 tasks; SlowoZadania gets the count as text and supplies the
        // word written after the number.
        const int n = m_data.QueryZB->isOpen() ? m_data.QueryZB->recordCount() : 0;
        LabelZad->setText(QString::number(n) + bank::SlowoZadania(QString::number(n)));
    });
}

TFrmBazSel::~TFrmBazSel()
{
    // The registration is cleared only while it still names this window, so one made by someone
    // else in the meantime is left alone.
    if (m_data.selectionGrids() == this)
        m_data.setSelectionGrids(nullptr);
    delete m_wait;
}

void TFrmBazSel::closeEvent(QCloseEvent *e)
{
    // Keeps the geometry for place(). The registration is also dropped here, at close, and the
    // destructor checks again with the same guard.
    place() = geometry();
    if (m_data.selectionGrids() == this)
        m_data.setSelectionGrids(nullptr);
    e->accept();
}

void TFrmBazSel::build()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->addWidget(buildToolbar());
    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto *grids = new QVBoxLayout;
    // Each grid pairs one of the data module's datasets with the field it shows and its caption.
    DBGridA = new TMarkGrid(QStringLiteral("DBGridA"), m_data.IBDataSet_A, QStringLiteral("NAZWISKO"), QStringLiteral("Autor"), this);
    DBGridD = new TMarkGrid(QStringLiteral("DBGridD"), m_data.IBDataSet_D, QStringLiteral("Nazwa"), QStringLiteral("Dział"), this);
    DBGridT = new TMarkGrid(QStringLiteral("DBGridT"), m_data.IBDataSet_T, QStringLiteral("Nazwa"), QStringLiteral("Typ zadania"), this);
    // Authors and sections get stretch 3 and types get 2; each grid's events go through this
    // window's event filter.
    for (TMarkGrid *g : {DBGridA, DBGridD, DBGridT}) {
        g->setMinimumWidth(200);
        g->installEventFilter(this);
        grids->addWidget(g, g == DBGridT ? 2 : 3);
    }
    grids->addWidget(buildIndicator());
    body->addLayout(grids, 3);
    body->addWidget(buildLists(), 3);
    body->addWidget(buildCriteria(), 5);
    resize(960, 600);
}

QWidget *TFrmBazSel::buildToolbar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setFrameShape(QFrame::StyledPanel);
    bar->installEventFilter(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 1, 2, 1);
    ToolButton3 = toolButton(bar, "ToolButton3", QStyle::SP_DialogApplyButton, QStringLiteral("Zastosuj kryteria"));
    ToolButton4 = toolButton(bar, "ToolButton4", QStyle::SP_DialogResetButton, QStringLiteral("Cofnij selekcję"));
    ToolButOdtworz = toolButton(bar, "ToolButOdtworz", QStyle::SP_BrowserReload, QStringLiteral("Przywróć ostatnią selekcję"));
    ToolButton7 = toolButton(bar, "ToolButton7", QStyle::SP_FileDialogInfoView, QStringLiteral("Selekcja wg litery/liter TAGu historii"));
    ToolButton2 = toolButton(bar, "ToolButton2", QStyle::SP_DialogHelpButton, QStringLiteral("Pomoc"));
    ToolButton1 = toolButton(bar, "ToolButton1", QStyle::SP_DialogCloseButton, QStringLiteral("Zamknij"));
    LabelSelekcja = new QLabel(QStringLiteral("Bieżąca selekcja obejmuje:  "), bar);
    LabelZad = new QLabel(bar);
    LabelZad->setObjectName(QStringLiteral("LabelZad"));
    QFont bold = LabelZad->font();
    bold.setBold(true);
    LabelZad->setFont(bold);
    // Wide enough for a six-digit count and its word, plus 8 pixels, so the toolbar keeps its
    // layout as the count changes.
    LabelZad->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("000000 zadania")) + 8);
    for (QWidget *w : {static_cast<QWidget *>(ToolButton3), static_cast<QWidget *>(ToolButton4),
                       static_cast<QWidget *>(ToolButOdtworz), static_cast<QWidget *>(ToolButton7)})
        row->addWidget(w);
    row->addSpacing(16);
    row->addWidget(LabelSelekcja);
    row->addWidget(LabelZad);
    row->addStretch(1);
    row->addWidget(ToolButton2);
    row->addWidget(ToolButton1);
    return bar;
}

QWidget *TFrmBazSel::buildIndicator()
{
    // PanelAkt lies exactly over PanelOK: both in one cell, one of them shown.
    auto *holder = new QWidget(this);
    auto *cell = new QGridLayout(holder);
    cell->setContentsMargins(0, 0, 0, 0);
    // Builds one raised panel with an icon and a bold coloured label, hands the icon and label
    // back through the reference parameters, and filters the events of all three.
    auto make = [&](const char *name, const char *image, const char *label, const QString &text, QStyle::StandardPixmap icon,
                    const QString &colour, QLabel *&img, QLabel *&lbl) {
        auto *p = new QFrame(holder);
        p->setObjectName(QLatin1String(name));
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Raised);
        p->setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(p);
        row->setContentsMargins(6, 3, 6, 3);
        img = new QLabel(p);
        img->setObjectName(QLatin1String(image));
        img->setPixmap(style()->standardIcon(icon).pixmap(24, 24));
        lbl = new QLabel(text, p);
        lbl->setObjectName(QLatin1String(label));
        lbl->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(colour));
        row->addWidget(img);
        row->addWidget(lbl, 1);
        for (QWidget *w : {static_cast<QWidget *>(p), static_cast<QWidget *>(img), static_cast<QWidget *>(lbl)})
            w->installEventFilter(this);
        cell->addWidget(p, 0, 0);
        return p;
    };
    PanelOK = make("PanelOK", "Image2", "Label7", QStringLiteral("Selekcja aktualna"), QStyle::SP_DialogApplyButton,
                   QStringLiteral("#006400"), Image2, Label7);
    PanelAkt = make("PanelAkt", "Image1", "Label5", QStringLiteral("Selekcja nieaktualna"), QStyle::SP_MessageBoxWarning,
                    QStringLiteral("#b00000"), Image1, Label5);
    PanelAkt->setToolTip(QStringLiteral("Aktualizuj selekcję"));
    // The window opens showing the selection as current; showUpdatePanel switches to this panel
    // through syncIndicator.
    PanelAkt->hide();
    return holder;
}

QWidget *TFrmBazSel::buildLists()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    // Each list lets several items be picked by plain clicks, and every list's events pass through
    // the window's filter.
    auto list = [&](const char *name, const QString &caption) {
        col->addWidget(new QLabel(caption, w));
        auto *l = new QListWidget(w);
        l->setObjectName(QLatin1String(name));
        l->setSelectionMode(QAbstractItemView::MultiSelection);
        l->installEventFilter(this);
        col->addWidget(l, 1);
        return l;
    };
    ListTemat = list("ListTemat", QStringLiteral("Tematy"));
    Button1 = new QPushButton(QStringLiteral("Zaznacz wszystkie"), w);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Zaznacz wszystkie tematy z listy tematów"));
    col->addWidget(Button1);
    ListGrupy = list("ListGrupy", QStringLiteral("Grupy zadań"));
    return w;
}

QWidget *TFrmBazSel::buildCriteria()
{
    GroupKryteria = new QGroupBox(this);
    GroupKryteria->setObjectName(QStringLiteral("GroupKryteria"));
    GroupKryteria->installEventFilter(this);
    auto *col = new QVBoxLayout(GroupKryteria);
    col->setSpacing(3);
    const QStringList yesNo{QStringLiteral("wszystkie"), QStringLiteral("tak"), QStringLiteral("nie")};
    RadioGWar = new TSelRadioGroup(QStringLiteral("RadioGWar"), QStringLiteral("Możliwość zmiany kolejności wariantów odp."), yesNo,
                                   GroupKryteria, true);
    RadioBMP = new TSelRadioGroup(QStringLiteral("RadioBMP"), QStringLiteral("Dołączona ilustracja"), yesNo, GroupKryteria, true);
    // Both yes/no groups start at item 0, "wszystkie".
    RadioGWar->setItemIndex(0);
    RadioBMP->setItemIndex(0);
    col->addWidget(RadioGWar);
    col->addWidget(RadioBMP);

    auto *combos = new QHBoxLayout;
    auto combo = [&](const char *group, const char *name, const QString &caption, TCheckCombo *&c) {
        auto *g = new QGroupBox(caption, GroupKryteria);
        g->setObjectName(QLatin1String(group));
        auto *l = new QHBoxLayout(g);
        l->setContentsMargins(6, 2, 6, 4);
        c = new TCheckCombo(QLatin1String(name), g);
        l->addWidget(c);
        combos->addWidget(g);
        return g;
    };
    GroupPoziom = combo("GroupPoziom", "ComboPoziom", QStringLiteral("Poziom"), ComboPoziom);
    GroupStandard = combo("GroupStandard", "ComboStandard", QStringLiteral("Standard"), ComboStandard);
    col->addLayout(combos);

    // A range: its box, then the fields (with calendar buttons for dates) in a panel of their own.
    auto range = [&](const QString &caption, QCheckBox *check, QWidget *fields, QLineEdit *od, QToolButton *calOd, QLineEdit *do_,
                     QToolButton *calDo, QWidget *radios = nullptr) {
        auto *g = new QGroupBox(radios ? QString() : caption, GroupKryteria);
        auto *row = new QHBoxLayout(g);
        row->setContentsMargins(6, 2, 6, 2);
        if (radios)
            row->addWidget(radios);
        row->addWidget(check);
        auto *f = new QHBoxLayout(fields);
        f->setContentsMargins(0, 0, 0, 0);
        f->addWidget(new QLabel(QStringLiteral("od:"), fields));
        f->addWidget(od);
        if (calOd)
            f->addWidget(calOd);
        f->addSpacing(8);
        f->addWidget(new QLabel(QStringLiteral("do:"), fields));
        f->addWidget(do_);
        if (calDo)
            f->addWidget(calDo);
        f->addStretch(1);
        row->addWidget(fields, 1);
        col->addWidget(g);
    };
    // Calendar buttons shrink toolButton's 24-pixel icon to 16.
    auto cal = [&](const char *name) {
        QToolButton *b = toolButton(GroupKryteria, name, QStyle::SP_FileDialogDetailedView, QStringLiteral("Kalendarz"));
        b->setIconSize(QSize(16, 16));
        return b;
    };
    CheckData = allBox(GroupKryteria, "CheckData");
    GroupData = panel(GroupKryteria, "GroupData");
    EditOd = field(GroupData, "EditOd", 90);
    EditDo = field(GroupData, "EditDo", 90);
    SpeedKalendarzOd = cal("SpeedKalendarzOd");
    SpeedKalendarzDo = cal("SpeedKalendarzDo");
    range(QStringLiteral("Data utworzenia zadania"), CheckData, GroupData, EditOd, SpeedKalendarzOd, EditDo, SpeedKalendarzDo);
    CheckRazy = allBox(GroupKryteria, "CheckRazy");
    GroupRazy = panel(GroupKryteria, "GroupRazy");
    SpinEdOd = field(GroupRazy, "SpinEdOd", 60);
    SpinEdDo = field(GroupRazy, "SpinEdDo", 60);
    range(QStringLiteral("Ile razy zadanie było użyte"), CheckRazy, GroupRazy, SpinEdOd, nullptr, SpinEdDo, nullptr);
    CheckUDo = allBox(GroupKryteria, "CheckUDo");
    GroupUData = panel(GroupKryteria, "GroupUData");
    EditUOd = field(GroupUData, "EditUOd", 90);
    EditUDo = field(GroupUData, "EditUDo", 90);
    SpeedKalendarzUOd = cal("SpeedKalendarzUOd");
    SpeedKalendarzUDo = cal("SpeedKalendarzUDo");
    range(QStringLiteral("Data ostatniego użycia zadania"), CheckUDo, GroupUData, EditUOd, SpeedKalendarzUOd, EditUDo,
          SpeedKalendarzUDo);

    // One statistics range: a radio group offering the two listed choices, its box, and a panel
    // with two 60-pixel fields, placed by range with the radio group in front.
    auto stat = [&](const char *radio, const QString &caption, const QStringList &items, const char *check, const char *panelName,
                    const char *od, const char *do_, TSelRadioGroup *&r, QCheckBox *&c, QWidget *&p, QLineEdit *&o, QLineEdit *&d) {
        r = new TSelRadioGroup(QLatin1String(radio), caption, items, GroupKryteria, true);
        r->setMinimumWidth(190);
        c = allBox(GroupKryteria, check);
        p = panel(GroupKryteria, panelName);
        o = field(p, od, 60);
        d = field(p, do_, 60);
        range(caption, c, p, o, nullptr, d, nullptr, r);
    };
    stat("RadioLatw", QStringLiteral("Łatwość zadania [%]"), {QStringLiteral("Ostatnia"), QStringLiteral("Średnia")}, "CheckLatwo",
         "PanelLatw", "SpinEdLaOd", "SpinEdLaDo", RadioLatw, CheckLatwo, PanelLatw, SpinEdLaOd, SpinEdLaDo);
    stat("RadioMoc", QStringLiteral("Moc różnicująca"), {QStringLiteral("Ostatnia"), QStringLiteral("Średnia")}, "CheckMoc",
         "PanelMoc", "EdMOd", "EdMDo", RadioMoc, CheckMoc, PanelMoc, EdMOd, EdMDo);
    stat("RadioOpu", QStringLiteral("Opuszczenia [%]"), {QStringLiteral("Ostatnie"), QStringLiteral("Średnio")}, "CheckOpu",
         "PanelOpu", "EdOpOd", "EdOpDo", RadioOpu, CheckOpu, PanelOpu, EdOpOd, EdOpDo);
    // As designed: every range off, its fields disabled.
    for (QWidget *w : {GroupData, GroupRazy, GroupUData, PanelLatw, PanelMoc, PanelOpu,
                       static_cast<QWidget *>(RadioLatw), static_cast<QWidget *>(RadioMoc), static_cast<QWidget *>(RadioOpu)})
        w->setEnabled(false);
    for (TSelRadioGroup *r : {RadioLatw, RadioMoc, RadioOpu})
        r->setItemIndex(-1);
    col->addStretch(1);
    return GroupKryteria;
}

void TFrmBazSel::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore after minimizing; FormShow
    // runs only on the first show the program itself causes, once per window.
    if (!e->spontaneous() && !m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

// ---- the grids as the data module re-marks them ----

bank::Dataset *TFrmBazSel::gridDataset(const QString &gridName)
{
    for (TMarkGrid *g : {DBGridA, DBGridD, DBGridT})
        if (g->objectName() == gridName)
            return g->dataset();
    return nullptr;
}

void TFrmBazSel::tickCurrentRow(const QString &gridName)
{
    for (TMarkGrid *g : {DBGridA, DBGridD, DBGridT})
        if (g->objectName() == gridName) {
            // removeAll returns how many entries it removed. A grid waiting in m_remarking
            // therefore has its marks cleared once before its first tick, and later ticks add to
            // them. The row ticked is the dataset's current ID.
            if (m_remarking.removeAll(gridName))
                g->clearMarks();
            g->markId(g->dataset()->value(QStringLiteral("ID")).toInt());
        }
}

void TFrmBazSel::tickAllRows(const QString &gridName)
{
    for (TMarkGrid *g : {DBGridA, DBGridD, DBGridT})
        if (g->objectName() == gridName) {
            // Dropping the grid from m_remarking keeps a following tickCurrentRow from clearing
            // the marks just set.
            m_remarking.removeAll(gridName);
            g->markAll();
        }
}

void TFrmBazSel::showUpdatePanel()
{
    // Sets the flag and redraws the indicator at once.
    m_state.PanelAkt = true;
    syncIndicator();
}

void TFrmBazSel::KopiaTMP()
{
    // Passes the call on to the host given at the first open; without a host it does nothing.
    if (m_host)
        m_host->KopiaTMP();
}
