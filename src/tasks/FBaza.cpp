// The task editor's controls; FBazaShow.cpp shows the current task in them.
#include "FBaza.h"
#include "platform/BringForward.h"
#include "FBazaLink.h"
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
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include "tasks/RichTextMenu.h"
#include <tuple>
#include "app/Settings.h"
#include <QToolBar>
#include <QVBoxLayout>

using namespace pyt;
using pyt::bank::Dataset;

namespace {

QPointer<TFrmBaza> g_editor;

RichEdit *richField(QWidget *parent, const QString &name)
{
    auto *e = new RichEdit(parent);
    e->setObjectName(name);
    e->setAcceptRichText(true);
    e->setTabChangesFocus(true);
    return e;
}

QPushButton *listButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *b = new QPushButton(QStringLiteral("…"), parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setFixedWidth(26);
    return b;
}

QComboBox *lookup(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumContentsLength(12);
    return c;
}

}

TFrmBaza *TFrmBaza::open(bank::TFrData &data, QWidget *parent)
{
    if (!g_editor)
        g_editor = new TFrmBaza(data, parent);
    pyt::bringForward(g_editor);
    return g_editor;
}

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
    m_link = std::make_unique<Link>(*this);
    m_listHost = std::make_unique<ListHost>(*this);
    m_import = std::make_unique<tasks::TaskImport>(taskData(), *m_link, *m_host);
    m_data.setTaskEditor(m_link.get());
    connect(m_view.get(), &tasks::KeyBoxModel::changed, this, &TFrmBaza::showKeyBoxes);
    connect(&m_data, &bank::TFrData::taskCountsChanged, this, &TFrmBaza::showTaskCounts);
    connectCommands();
    applyRights();
    showImportButtons();
    // The zoom chosen last time, as its item's index; anything else is 100 %.
    bool ok = false;
    const int zoomItem = readSetting(setting::Zoom).toInt(&ok);
    if (ok && zoomItem >= 0 && zoomItem < PopupPowiekszenie->actions().size()) {
        PopupPowiekszenie->actions().at(zoomItem)->setChecked(true);
        m_zoom = 100 + 25 * zoomItem;
    }
    fillLookups();
    // The names the bank gives its levels and standards.
    for (auto [box, button, key] : {std::tuple{GroupPoziom, SpeedListaPoziomy, setting::NAZWApoziomy},
                                    std::tuple{GroupStandard, SpeedListaStandardy, setting::NAZWAstandardy}}) {
        const QString name = readSetting(key);
        if (!name.isEmpty()) {
            box->setTitle(name);
            button->setToolTip(QStringLiteral("Lista - ") + name);
        }
    }
    if (!m_data.QueryZB->isOpen() && m_data.database().connected())
        m_data.OtworzBazy();
    startSpellMarks();
    m_link->taskShown();  // the key boxes marked, the type checked, the window filled
    showTaskCounts();
    resize(1000, 720);
    growToShowSide();
}

TFrmBaza::~TFrmBaza()
{
    releaseSpell();  // the check window goes before the speller it uses
    if (m_data.taskEditor() == m_link.get())
        m_data.setTaskEditor(nullptr);
}

tasks::TaskData TFrmBaza::taskData()
{
    return {*m_data.QueryZB, *m_data.IBDataSet_T, m_data.switches()};
}

void TFrmBaza::build()
{
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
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
    m_left->installEventFilter(this);
    m_questionLabel = new QLabel(QStringLiteral("Treść zadania"), m_left);
    m_questionLabel->move(0, 0);
    MemoT = richField(m_left, QStringLiteral("MemoT"));
    CheckKlucz = new QGroupBox(m_left);
    CheckKlucz->setObjectName(QStringLiteral("CheckKlucz"));
    CheckKlucz->setToolTip(QStringLiteral("Klucz"));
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
    SpeedButton2 = listButton(nullptr, QStringLiteral("SpeedButton2"), QStringLiteral("Edytuj treść schematu odpowiedzi"));
    SpeedButton2->setText(QStringLiteral(">>"));
    PageCtrlSchemat_Koment->addTab(withEditButton(new QWidget, DBRichOpis, SpeedButton2), QStringLiteral("Schemat odpowiedzi"));
    PageCtrlSchemat_Koment->addTab(DBRichKoment, QStringLiteral("Komentarz"));
    SpeedWstepEd = listButton(nullptr, QStringLiteral("SpeedWstepEd"), QStringLiteral("Edytuj treść wstępu"));
    SpeedWstepEd->setText(QStringLiteral(">>"));
    PanelWstep = withEditButton(new QWidget, DBRichWstep, SpeedWstepEd);
    PanelWstep->setObjectName(QStringLiteral("PanelWstep"));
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
    Splitter->setStretchFactor(0, 3);
    Splitter->setStretchFactor(1, 2);
    top->addWidget(Splitter, 1);
}

void TFrmBaza::growToShowSide()
{
    layout()->activate();
    const int around = height() - m_sideScroll->height();  // the toolbar
    const int needed = m_sideScroll->widget()->minimumSizeHint().height() + around;
    if (height() >= needed)
        return;
    const int frame = isVisible() ? frameGeometry().height() - height() : 40;  // the title bar, once known
    const int room = screen() ? screen()->availableGeometry().height() - frame : needed;
    resize(width(), std::max(minimumHeight(), std::min(needed, room)));
}

void TFrmBaza::buildSide(QWidget *side)
{
    auto *v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);
    DBNavigator1 = new QToolBar(QStringLiteral("DBNavigator1"), side);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto nav = [this](const QString &name, const QString &text, const QString &hint) {
        QAction *a = DBNavigator1->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint);
        return a;
    };
    NavFirst = nav(QStringLiteral("nbFirst"), QStringLiteral("|◀"), QStringLiteral("Pierwszy rekord"));
    NavPrior = nav(QStringLiteral("nbPrior"), QStringLiteral("◀"), QStringLiteral("Poprzedni rekord"));
    NavNext = nav(QStringLiteral("nbNext"), QStringLiteral("▶"), QStringLiteral("Następny rekord"));
    NavLast = nav(QStringLiteral("nbLast"), QStringLiteral("▶|"), QStringLiteral("Ostatni rekord"));
    NavInsert = nav(QStringLiteral("nbInsert"), QStringLiteral("+"), QStringLiteral("Wstaw rekord"));
    NavDelete = nav(QStringLiteral("nbDelete"), QStringLiteral("−"), QStringLiteral("Usuń rekord"));
    NavEdit = nav(QStringLiteral("nbEdit"), QStringLiteral("▲"), QStringLiteral("Edytuj rekord"));
    NavPost = nav(QStringLiteral("nbPost"), QStringLiteral("✓"), QStringLiteral("Zapisz zmiany"));
    NavCancel = nav(QStringLiteral("nbCancel"), QStringLiteral("✗"), QStringLiteral("Cofnij zmiany"));
    NavRefresh = nav(QStringLiteral("nbRefresh"), QStringLiteral("↻"), QStringLiteral("Odśwież dane"));
    v->addWidget(DBNavigator1);
    auto *idRow = new QHBoxLayout;
    idRow->addWidget(new QLabel(QStringLiteral("Identyfikator rekordu danych:"), side));
    DBText1 = new QLabel(side);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    idRow->addWidget(DBText1);
    Shape1 = new QLabel(QStringLiteral("●"), side);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("color: red"));
    Shape1->setToolTip(QStringLiteral("Inny użytkownik zmodyfikował bazę"));
    Shape1->hide();
    idRow->addWidget(Shape1);
    idRow->addStretch();
    v->addLayout(idRow);

    GroupBox1 = new QGroupBox(QStringLiteral("Typ zadania"), side);
    auto *type = new QGridLayout(GroupBox1);
    DBLookupComboBoxT = lookup(GroupBox1, QStringLiteral("DBLookupComboBoxT"));
    SpeedTypy = listButton(GroupBox1, QStringLiteral("SpeedTypy"), QStringLiteral("Lista typów zadań"));
    SpinWar = new QSpinBox(GroupBox1);
    SpinWar->setObjectName(QStringLiteral("SpinWar"));
    SpinWar->setReadOnly(true);
    SpinWar->setButtonSymbols(QAbstractSpinBox::NoButtons);
    LabelW = new QLabel(GroupBox1);
    LabelO = new QLabel(GroupBox1);
    DBCheckKolejnosc = new QCheckBox(QStringLiteral("Kolejność wariantów odp. może być zmieniana"), GroupBox1);
    DBCheckKolejnosc->setObjectName(QStringLiteral("DBCheckKolejnosc"));
    type->addWidget(DBLookupComboBoxT, 0, 0);
    type->addWidget(SpeedTypy, 0, 1);
    type->addWidget(new QLabel(QStringLiteral("Liczba wariantów"), GroupBox1), 0, 2);
    type->addWidget(SpinWar, 0, 3);
    type->addWidget(LabelW, 1, 0, 1, 4);
    type->addWidget(LabelO, 2, 0, 1, 4);
    type->addWidget(DBCheckKolejnosc, 3, 0, 1, 4);
    v->addWidget(GroupBox1);

    auto *classes = new QHBoxLayout;
    auto group = [&](QGroupBox *&box, QComboBox *&combo, QPushButton *&button, const QString &title, const QString &comboName,
                     const QString &buttonName, const QString &hint) {
        box = new QGroupBox(title, side);
        auto *l = new QHBoxLayout(box);
        combo = lookup(box, comboName);
        button = listButton(box, buttonName, hint);
        l->addWidget(combo, 1);
        l->addWidget(button);
        classes->addWidget(box);
    };
    group(GroupPoziom, DBLookComboPoziom, SpeedListaPoziomy, QStringLiteral("Poziom"), QStringLiteral("DBLookComboPoziom"),
          QStringLiteral("SpeedListaPoziomy"), QStringLiteral("Lista Poziomów"));
    group(GroupStandard, DBLookComboStandard, SpeedListaStandardy, QStringLiteral("Standard"),
          QStringLiteral("DBLookComboStandard"), QStringLiteral("SpeedListaStandardy"), QStringLiteral("Lista Standardów"));
    v->addLayout(classes);

    auto *form = new QFormLayout;
    auto row = [&](const QString &label, QWidget *field, QPushButton *button) {
        auto *h = new QHBoxLayout;
        h->addWidget(field, 1);
        h->addWidget(button);
        form->addRow(label, h);
    };
    DBLookupComboBoxA = lookup(side, QStringLiteral("DBLookupComboBoxA"));
    row(QStringLiteral("Autor zadania"), DBLookupComboBoxA,
        SpeedAutorzy = listButton(side, QStringLiteral("SpeedAutorzy"), QStringLiteral("Lista autorów")));
    EdDataZadania = new QLineEdit(side);
    EdDataZadania->setObjectName(QStringLiteral("EdDataZadania"));
    row(QStringLiteral("Data utworzenia"), EdDataZadania,
        SpeedKalendarz = listButton(side, QStringLiteral("SpeedKalendarz"), QStringLiteral("Kalendarz")));
    DBLookupComboBoxD = lookup(side, QStringLiteral("DBLookupComboBoxD"));
    row(QStringLiteral("Dział"), DBLookupComboBoxD,
        SpeedDzialy = listButton(side, QStringLiteral("SpeedDzialy"), QStringLiteral("Lista działów tematycznych")));
    DBLookupComboBoxY = lookup(side, QStringLiteral("DBLookupComboBoxY"));
    row(QStringLiteral("Temat (opcja)"), DBLookupComboBoxY,
        SpeedDD = listButton(side, QStringLiteral("SpeedDD"), QStringLiteral("Lista tematów zadań")));
    DBLookupComboBoxG = lookup(side, QStringLiteral("DBLookupComboBoxG"));
    DBLookupComboBoxG->setToolTip(QStringLiteral("Opcjonalna przynależność do grupy zadań"));
    row(QStringLiteral("Grupa zadań"), DBLookupComboBoxG,
        SpeedGrupa = listButton(side, QStringLiteral("SpeedGrupa"), QStringLiteral("Lista grup zadań")));
    v->addLayout(form);

    GroupBMP = new QGroupBox(QStringLiteral("Dołączone ilustracje: 0"), side);
    GroupBMP->setObjectName(QStringLiteral("GroupBMP"));
    auto *pics = new QGridLayout(GroupBMP);
    Image1 = new QLabel(GroupBMP);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumHeight(90);
    Image1->setAlignment(Qt::AlignCenter);
    ScrollBMP = new QScrollBar(Qt::Vertical, GroupBMP);
    ScrollBMP->setObjectName(QStringLiteral("ScrollBMP"));
    ScrollBMP->setToolTip(QStringLiteral("Pokaż inne obrazy dołączone do zadania"));
    ButtonDodajBMP = new QPushButton(QStringLiteral("Dodaj ilustrację"), GroupBMP);
    ButtonUsunBMP = new QPushButton(QStringLiteral("Usuń ilustrację"), GroupBMP);
    SpeedZapiszBMP = listButton(GroupBMP, QStringLiteral("SpeedZapiszBMP"), QStringLiteral("Eksport ilustracji"));
    SpeedZapiszBMP->setText(QStringLiteral("Eksport"));
    SpeedZapiszBMP->setFixedWidth(QWIDGETSIZE_MAX);
    SpeedPodglad = listButton(GroupBMP, QStringLiteral("SpeedPodglad"), QStringLiteral("Podgląd ilustracji"));
    SpeedPodglad->setText(QStringLiteral("Podgląd"));
    SpeedPodglad->setFixedWidth(QWIDGETSIZE_MAX);
    pics->addWidget(Image1, 0, 0, 3, 1);
    pics->addWidget(ScrollBMP, 0, 1, 3, 1);
    pics->addWidget(ButtonDodajBMP, 0, 2, 1, 2);
    pics->addWidget(ButtonUsunBMP, 1, 2, 1, 2);
    pics->addWidget(SpeedZapiszBMP, 2, 2);
    pics->addWidget(SpeedPodglad, 2, 3);
    pics->setColumnStretch(0, 1);
    v->addWidget(GroupBMP);

    GroupBoxH = new QGroupBox(QStringLiteral("Historia użycia zadania"), side);
    GroupBoxH->setObjectName(QStringLiteral("GroupBoxH"));
    auto *hist = new QGridLayout(GroupBoxH);
    DBGrid1 = new QTableWidget(0, 4, GroupBoxH);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Data Użycia"), QStringLiteral("Łatw."), QStringLiteral("Moc różn."),
                                        QStringLiteral("Opuszcz.")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    Button3 = new QPushButton(QStringLiteral("Dodaj wpis historii"), GroupBoxH);
    ButUsH = new QPushButton(QStringLiteral("Usuń wpis historii"), GroupBoxH);
    LabelIle = new QLabel(GroupBoxH);
    LabelSL = new QLabel(GroupBoxH);
    LabelSM = new QLabel(GroupBoxH);
    LabelOp = new QLabel(GroupBoxH);
    hist->addWidget(DBGrid1, 0, 0, 1, 4);
    hist->addWidget(new QLabel(QStringLiteral("Ile razy zadanie zostało użyte:"), GroupBoxH), 1, 0);
    hist->addWidget(LabelIle, 1, 1);
    hist->addWidget(new QLabel(QStringLiteral("Średnia łatwość:"), GroupBoxH), 1, 2);
    hist->addWidget(LabelSL, 1, 3);
    hist->addWidget(new QLabel(QStringLiteral("Średnia moc różnicująca:"), GroupBoxH), 2, 0);
    hist->addWidget(LabelSM, 2, 1);
    hist->addWidget(new QLabel(QStringLiteral("Średnie opuszczenia [%]:"), GroupBoxH), 2, 2);
    hist->addWidget(LabelOp, 2, 3);
    hist->addWidget(Button3, 3, 0, 1, 2);
    hist->addWidget(ButUsH, 3, 2, 1, 2);
    v->addWidget(GroupBoxH, 1);
}
