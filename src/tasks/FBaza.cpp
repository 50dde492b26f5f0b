// The task editor's controls; FBazaShow.cpp shows the current task in them.
#include "FBaza.h"
#include "platform/BringForward.h"
#include "FBazaLink.h"
#include "FBazaParts.h"
#include "bank/FData.h"
#include "tasks/History.h"
#include "rtf/Reader.h"
#include "rtf/TextDocumentBridge.h"
#include "quality/Speller.h"
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include "tasks/RichTextMenu.h"
#include <tuple>
#include "app/Settings.h"
#include <QToolBar>
#include <QVBoxLayout>

using namespace pyt;
using pyt::bank::Dataset;
using namespace pyt::tasks::editorparts;

namespace {

// The single editor window; QPointer turns null when the window, deleted on close, is destroyed,
// so the next open creates a new one.
QPointer<TFrmBaza> g_editor;

}

// Creates the editor on the first call or after it was closed and otherwise reuses it; parent
// matters only on creation, and the window is brought forward in both cases.
TFrmBaza *TFrmBaza::open(bank::TFrData &data, QWidget *parent)
{
    if (!g_editor)
        g_editor = new TFrmBaza(data, parent);
    pyt::bringForward(g_editor);
    return g_editor;
}

// Null while no editor window exists.
TFrmBaza *TFrmBaza::current()
{
    return g_editor;
}

TFrmBaza::TFrmBaza(bank::TFrData &data, QWidget *parent)
    : QWidget(parent, Qt::Window), m_data(data), m_view(std::make_unique<tasks::KeyBoxModel>())
{
    setObjectName(QStringLiteral("FrmBaza"));
    setWindowTitle(QStringLiteral("Baza zadań testowych"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    // Link and ListHost come after build() because they are given the whole window; TaskImport is
    // built from the Link, so it follows it.
    m_link = std::make_unique<Link>(*this);
    m_listHost = std::make_unique<ListHost>(*this);
    m_import = std::make_unique<tasks::TaskImport>(taskData(), *m_link, *m_host);
    // The bank data reaches the editor through this Link; the destructor clears it only if it
    // still points to this Link.
    m_data.setTaskEditor(m_link.get());
    connect(m_view.get(), &tasks::KeyBoxModel::changed, this, &TFrmBaza::showKeyBoxes);
    connect(&m_data, &bank::TFrData::taskCountsChanged, this, &TFrmBaza::showTaskCounts);
    connectCommands();
    applyRights();
    showImportButtons();
    // The zoom chosen last time, as its item's index; anything else is 100 %.
    bool ok = false;
    const int zoomItem = readSetting(setting::Zoom).toInt(&ok);
    // A stored "2" checks the third item and sets m_zoom to 150; a value that does not parse or
    // lies outside the menu's five items leaves the first item checked and m_zoom unchanged.
    if (ok && zoomItem >= 0 && zoomItem < PopupPowiekszenie->actions().size()) {
        PopupPowiekszenie->actions().at(zoomItem)->setChecked(true);
        m_zoom = 100 + 25 * zoomItem;
    }
    fillLookups();
    // The names the bank gives its levels and standards.
    for (auto [box, button, key] : {std::tuple{GroupPoziom, SpeedListaPoziomy, setting::NAZWApoziomy},
                                    std::tuple{GroupStandard, SpeedListaStandardy, setting::NAZWAstandardy}}) {
        const QString name = readSetting(key);
        // An empty setting keeps the built-in group title and gives the button no tooltip here.
        if (!name.isEmpty()) {
            box->setTitle(name);
            button->setToolTip(QStringLiteral("Lista - ") + name);
        }
    }
    // The bank's datasets are opened only when connected and QueryZB is not open yet, so datasets
    // already open are left as they are.
    if (!m_data.QueryZB->isOpen() && m_data.database().connected())
        m_data.OtworzBazy();
    startSpellMarks();
    m_link->taskShown();  // the key boxes marked, the type checked, the window filled
    showTaskCounts();
    resize(1000, 720);
    // The default size comes first; the height may then grow so the side column is not cut.
    growToShowSide();
}

TFrmBaza::~TFrmBaza()
{
    releaseSpell();  // the check window goes before the speller it uses
    // Only this editor's own Link is unregistered, so a pointer set by another owner stays.
    if (m_data.taskEditor() == m_link.get())
        m_data.setTaskEditor(nullptr);
}

tasks::TaskData TFrmBaza::taskData()
{
    // Built anew on each call from the bank's task query, task dataset and switches.
    return {*m_data.QueryZB, *m_data.IBDataSet_T, m_data.switches()};
}

void TFrmBaza::build()
{
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets an object name, the text shown and a tooltip; it is returned so build can
    // keep it in its member.
    auto tool = [this](const QString &name, const QString &text, const QString &hint) {
        QAction *a = ToolBar1->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint);
        return a;
    };
    ToolZamknij = tool(QStringLiteral("ToolZamknij"), QStringLiteral("Zamknij"), QStringLiteral("Zamknij"));
    ToolPomoc = tool(QStringLiteral("ToolPomoc"), QStringLiteral("?"), QStringLiteral("Pomoc"));
    ToolCzytaj = tool(QStringLiteral("ToolCzytaj"), QStringLiteral("Import"), QStringLiteral("Wczytaj zadania z pliku tekstowego"));
    ToolStatystyka = tool(QStringLiteral("ToolStatystyka"), QStringLiteral("Statystyka"), QStringLiteral("Wczytaj statystykę testu"));
    ToolBar1->addSeparator();
    ToolZnajdz = tool(QStringLiteral("ToolZnajdz"), QStringLiteral("Nr"), QStringLiteral("Znajdź zadanie"));
    ToolZnajdzTekst = tool(QStringLiteral("ToolZnajdzTekst"), QStringLiteral("Tekst"), QStringLiteral("Znajdź zadanie z tekstem..."));
    ToolBar1->addSeparator();
    ToolCzcionka = tool(QStringLiteral("ToolCzcionka"), QStringLiteral("Aa"), QStringLiteral("Zmień czcionkę"));
    ToolDolny = tool(QStringLiteral("ToolDolny"), QStringLiteral("x₂"), QStringLiteral("Indeks dolny"));
    ToolGorny = tool(QStringLiteral("ToolGorny"), QStringLiteral("x²"), QStringLiteral("Indeks górny"));
    ToolBar1->addSeparator();
    ToolKlonuj = tool(QStringLiteral("ToolKlonuj"), QStringLiteral("Klonuj"), QStringLiteral("Klonuj zadanie"));
    ToolPodobne = tool(QStringLiteral("ToolPodobne"), QStringLiteral("Podobne"), QStringLiteral("Szukaj podobnych zadań"));
    ToolZoom = tool(QStringLiteral("ToolZoom"), QStringLiteral("100%"), QStringLiteral("Stopień powiększenia widoku tekstu"));
    PopupPowiekszenie = new QMenu(this);
    PopupPowiekszenie->setObjectName(QStringLiteral("PopupPowiekszenie"));
    auto *zooms = new QActionGroup(PopupPowiekszenie);
    // Five zoom items, 100 % to 200 % in steps of 25; the index i is what setting::Zoom stores and
    // what the constructor reads back, and the action group makes the items exclusive.
    for (int i = 0; i < 5; ++i) {
        QAction *z = PopupPowiekszenie->addAction(QStringLiteral("%1%").arg(100 + 25 * i));
        z->setCheckable(true);
        z->setChecked(i == 0);
        zooms->addAction(z);
        connect(z, &QAction::triggered, this, [this, i] {
            writeSetting(setting::Zoom, QString::number(i));
            UstawZoom(100 + 25 * i);
        });
    }
    ToolZoom->setMenu(PopupPowiekszenie);
    ToolSpellCheck = tool(QStringLiteral("ToolSpellCheck"), QStringLiteral("ABC"), QStringLiteral("Sprawdź pisownię"));
    ToolBar1->addSeparator();
    ButtonDodajDoBTestu = tool(QStringLiteral("ButtonDodajDoBTestu"), QStringLiteral("Do testu"),
                               QStringLiteral("Dodaj zadanie do bieżącego testu"));
    // The two buttons are toolbar widgets; addWidget returns the action that governs their
    // visibility on the toolbar, kept in m_kolejneItem and m_wpiszItem.
    ButKolejne = new QPushButton(QStringLiteral("Nowe Zadanie"), ToolBar1);
    ButKolejne->setObjectName(QStringLiteral("ButKolejne"));
    ButKolejne->setToolTip(QStringLiteral("Pobierz / Nowe"));
    m_kolejneItem = ToolBar1->addWidget(ButKolejne);
    ButWpiszDoBazy = new QPushButton(QStringLiteral("Wpisz do bazy"), ToolBar1);
    ButWpiszDoBazy->setObjectName(QStringLiteral("ButWpiszDoBazy"));
    ButWpiszDoBazy->setToolTip(QStringLiteral("Wpisz do bazy"));
    m_wpiszItem = ToolBar1->addWidget(ButWpiszDoBazy);
    top->addWidget(ToolBar1);

    Splitter = new QSplitter(Qt::Horizontal, this);
    // Left: the task's fields, laid out by RozmiescPola on every resize, over the bottom pages,
    // whose height the user sets with the splitter handle.
    m_pagesSplit = new QSplitter(Qt::Vertical, Splitter);
    m_left = new QWidget(m_pagesSplit);
    // The fields in m_left are placed by position rather than by a layout, starting with the label
    // at the top left corner.
    m_left->installEventFilter(this);
    m_questionLabel = new QLabel(QStringLiteral("Treść zadania"), m_left);
    m_questionLabel->move(0, 0);
    MemoT = richField(m_left, QStringLiteral("MemoT"));
    CheckKlucz = new QGroupBox(m_left);
    CheckKlucz->setObjectName(QStringLiteral("CheckKlucz"));
    CheckKlucz->setToolTip(QStringLiteral("Klucz"));
    // Ten key boxes and ten answer fields, for indexes 0..9; Check[k] and Memo[k] are named after
    // the same letter.
    for (int k = 0; k < 10; ++k) {
        Check[size_t(k)] = new QCheckBox(QString(tasks::KeyBoxModel::letter(k)), CheckKlucz);
        Check[size_t(k)]->setObjectName(QStringLiteral("Check") + tasks::KeyBoxModel::letter(k));
        Memo[size_t(k)] = richField(m_left, QStringLiteral("Memo") + tasks::KeyBoxModel::letter(k));
    }
    PageCtrlSchemat_Koment = new QTabWidget(m_pagesSplit);
    PageCtrlSchemat_Koment->setObjectName(QStringLiteral("PageCtrlSchemat_Koment"));
    DBRichOpis = richField(PageCtrlSchemat_Koment, QStringLiteral("DBRichOpis"));
    DBRichOpis->setReadOnly(true);
    DBRichOpis->setToolTip(QStringLiteral("Edycja schematu odpowiedzi - przycisk z prawej strony >>"));
    DBRichKoment = richField(PageCtrlSchemat_Koment, QStringLiteral("DBRichKoment"));
    DBRichWstep = richField(PageCtrlSchemat_Koment, QStringLiteral("DBRichWstep"));
    DBRichWstep->setReadOnly(true);
    DBRichWstep->setToolTip(QStringLiteral("Edycja wstępu grupy zadań - przycisk z prawej strony >>"));
    // The answer schema and the group's introduction are edited in the list editors, opened by the
    // button on their right.
    auto withEditButton = [](QWidget *page, RichEdit *field, QPushButton *button) {
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(field, 1);
        row->addWidget(button, 0, Qt::AlignTop);
        return page;
    };
    // Created without a parent; adding it to the row layout in withEditButton gives it the page as
    // parent.
    SpeedButton2 = listButton(nullptr, QStringLiteral("SpeedButton2"), QStringLiteral("Edytuj treść schematu odpowiedzi"));
    SpeedButton2->setText(QStringLiteral(">>"));
    PageCtrlSchemat_Koment->addTab(withEditButton(new QWidget, DBRichOpis, SpeedButton2), QStringLiteral("Schemat odpowiedzi"));
    PageCtrlSchemat_Koment->addTab(DBRichKoment, QStringLiteral("Komentarz"));
    SpeedWstepEd = listButton(nullptr, QStringLiteral("SpeedWstepEd"), QStringLiteral("Edytuj treść wstępu"));
    SpeedWstepEd->setText(QStringLiteral(">>"));
    PanelWstep = withEditButton(new QWidget, DBRichWstep, SpeedWstepEd);
    PanelWstep->setObjectName(QStringLiteral("PanelWstep"));
    // The third tab shows LabelBezGrupy at the top, above PanelWstep, which takes the remaining
    // height.
    auto *introPage = new QWidget;
    auto *introLayout = new QVBoxLayout(introPage);
    introLayout->setContentsMargins(0, 0, 0, 0);
    LabelBezGrupy = new QLabel(QStringLiteral("To zadanie nie należy do żadnej grupy"), introPage);
    LabelBezGrupy->setObjectName(QStringLiteral("LabelBezGrupy"));
    introLayout->addWidget(LabelBezGrupy, 0, Qt::AlignTop);
    introLayout->addWidget(PanelWstep, 1);
    PageCtrlSchemat_Koment->addTab(introPage, QStringLiteral("Wstęp grupy zadań"));
    m_left->setMinimumSize(200, 300);
    m_pagesSplit->addWidget(m_left);
    m_pagesSplit->addWidget(PageCtrlSchemat_Koment);
    // Extra height goes only to the fields, so the pages keep the height set by setPagesHeight or
    // the handle; neither part can be collapsed to nothing.
    m_pagesSplit->setStretchFactor(0, 1);
    m_pagesSplit->setStretchFactor(1, 0);
    m_pagesSplit->setChildrenCollapsible(false);
    setPagesHeight(110);

    // The classification, pictures and history scroll when the window is lower than they are, so
    // the editor fits a 768-pixel screen.
    m_sideScroll = new QScrollArea(Splitter);
    m_sideScroll->setObjectName(QStringLiteral("SideScroll"));
    m_sideScroll->setWidgetResizable(true);
    m_sideScroll->setFrameShape(QFrame::NoFrame);
    m_sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *side = new QWidget(m_sideScroll);
    buildSide(side);
    m_sideScroll->setWidget(side);
    // The minimum width includes the vertical scroll bar's width, so the bar appearing never
    // covers part of the side column, which never scrolls sideways.
    m_sideScroll->setMinimumWidth(side->minimumSizeHint().width() + m_sideScroll->verticalScrollBar()->sizeHint().width());
    // The task counts under the task's fields, where the height is the fields' to give.
    auto *leftColumn = new QWidget(Splitter);
    auto *column = new QVBoxLayout(leftColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_pagesSplit, 1);
    Panel12 = new QLabel(leftColumn);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    Panel12->setFrameShape(QFrame::StyledPanel);
    Panel12->setFrameShadow(QFrame::Sunken);
    Panel12->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // never widens the column
    column->addWidget(Panel12);
    Splitter->addWidget(leftColumn);
    Splitter->addWidget(m_sideScroll);
    // Extra width is shared roughly 3 : 2 between the task column and the side column, e.g. 500
    // more pixels give about 300 and 200.
    Splitter->setStretchFactor(0, 3);
    Splitter->setStretchFactor(1, 2);
    top->addWidget(Splitter, 1);
}

void TFrmBaza::growToShowSide()
{
    // activate() makes the layout set its children's geometry now, so the heights read below are
    // current even before the first show.
    layout()->activate();
    const int around = height() - m_sideScroll->height();  // the toolbar
    const int needed = m_sideScroll->widget()->minimumSizeHint().height() + around;
    // Nothing changes when the window is already tall enough for the side column at its minimum
    // height.
    if (height() >= needed)
        return;
    const int frame = isVisible() ? frameGeometry().height() - height() : 40;  // the title bar, once known
    // Without a screen, room equals needed. For needed 800, screen height 768 and frame 40, the
    // height becomes min(800, 728) = 728, but never less than minimumHeight.
    const int room = screen() ? screen()->availableGeometry().height() - frame : needed;
    resize(width(), std::max(minimumHeight(), std::min(needed, room)));
}
