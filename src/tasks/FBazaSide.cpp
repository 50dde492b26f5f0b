// The task editor's side panel: the navigator, the classification, the pictures and the history.
#include "FBaza.h"
#include "FBazaParts.h"
#include "app/Settings.h"
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pyt;
using namespace pyt::tasks::editorparts;

// The widgets are built top to bottom in one vertical layout: the navigator, the record's ID, the
// type, level and standard, the form of lookups, the pictures and the history. The members set
// here are the ones that refresh, showKeyBoxes, showHistory and Link fill and update later.
void TFrmBaza::buildSide(QWidget *side)
{
    auto *v = new QVBoxLayout(side);
    // No margins, so the panel lines up with the edges of its container.
    v->setContentsMargins(0, 0, 0, 0);
    DBNavigator1 = new QToolBar(QStringLiteral("DBNavigator1"), side);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // Each navigator action gets an object name and a tooltip. It is returned so that it can be
    // kept in its member.
    auto nav = [this](const QString &name, const QString &text, const QString &hint) {
        QAction *a = DBNavigator1->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint);
        return a;
    };
    // Ten actions, in the order they appear on the toolbar.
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
    // refresh writes the current task's ID here, or nothing when there is no row.
    DBText1 = new QLabel(side);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    idRow->addWidget(DBText1);
    // A red dot that stays hidden until Link::showChangeMarker shows it. Link::showChangeBalloon
    // anchors its tooltip at the dot's top-left corner.
    Shape1 = new QLabel(QStringLiteral("●"), side);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("color: red"));
    Shape1->setToolTip(QStringLiteral("Inny użytkownik zmodyfikował bazę"));
    Shape1->hide();
    idRow->addWidget(Shape1);
    idRow->addStretch();
    v->addLayout(idRow);

    GroupBox1 = new QGroupBox(QStringLiteral("Typ zadania"), side);
    // The type group is a four-column grid: the combo, its list button, the label and the variant
    // count.
    auto *type = new QGridLayout(GroupBox1);
    DBLookupComboBoxT = lookup(GroupBox1, QStringLiteral("DBLookupComboBoxT"));
    SpeedTypy = listButton(GroupBox1, QStringLiteral("SpeedTypy"), QStringLiteral("Lista typów zadań"));
    // The count can only be read; refresh and Link::typeChanged set it from variantCount.
    SpinWar = new QSpinBox(GroupBox1);
    SpinWar->setObjectName(QStringLiteral("SpinWar"));
    SpinWar->setReadOnly(true);
    SpinWar->setButtonSymbols(QAbstractSpinBox::NoButtons);
    LabelW = new QLabel(GroupBox1);
    LabelO = new QLabel(GroupBox1);
    // refresh ticks this box from PRZEST_WAR, with its signals blocked.
    DBCheckKolejnosc = new QCheckBox(QStringLiteral("Kolejność wariantów odp. może być zmieniana"), GroupBox1);
    DBCheckKolejnosc->setObjectName(QStringLiteral("DBCheckKolejnosc"));
    type->addWidget(DBLookupComboBoxT, 0, 0);
    type->addWidget(SpeedTypy, 0, 1);
    type->addWidget(new QLabel(QStringLiteral("Liczba wariantów"), GroupBox1), 0, 2);
    type->addWidget(SpinWar, 0, 3);
    // The two labels take all four columns and receive the view's LabelW and LabelO texts in
    // showKeyBoxes.
    type->addWidget(LabelW, 1, 0, 1, 4);
    type->addWidget(LabelO, 2, 0, 1, 4);
    type->addWidget(DBCheckKolejnosc, 3, 0, 1, 4);
    v->addWidget(GroupBox1);

    auto *classes = new QHBoxLayout;
    // The group box, combo and button are passed by reference, so the lambda stores the new
    // widgets in the editor's members. The combo stretches and the button keeps its width.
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
    // Level and standard sit side by side in one row.
    group(GroupPoziom, DBLookComboPoziom, SpeedListaPoziomy, QStringLiteral("Poziom"), QStringLiteral("DBLookComboPoziom"),
          QStringLiteral("SpeedListaPoziomy"), QStringLiteral("Lista Poziomów"));
    group(GroupStandard, DBLookComboStandard, SpeedListaStandardy, QStringLiteral("Standard"),
          QStringLiteral("DBLookComboStandard"), QStringLiteral("SpeedListaStandardy"), QStringLiteral("Lista Standardów"));
    v->addLayout(classes);

    auto *form = new QFormLayout;
    // Each form row holds a stretching field with its list button on the right.
    auto row = [&](const QString &label, QWidget *field, QPushButton *button) {
        auto *h = new QHBoxLayout;
        h->addWidget(field, 1);
        h->addWidget(button);
        form->addRow(label, h);
    };
    DBLookupComboBoxA = lookup(side, QStringLiteral("DBLookupComboBoxA"));
    // The button is stored in its member inside the call's arguments, before row puts it into the
    // layout.
    row(QStringLiteral("Autor zadania"), DBLookupComboBoxA,
        SpeedAutorzy = listButton(side, QStringLiteral("SpeedAutorzy"), QStringLiteral("Lista autorów")));
    // A plain line edit, not bound to the dataset. refresh and chooseTaskDate write the short date
    // into it, and SpeedKalendarz opens the picker.
    EdDataZadania = new QLineEdit(side);
    EdDataZadania->setObjectName(QStringLiteral("EdDataZadania"));
    row(QStringLiteral("Data utworzenia"), EdDataZadania,
        SpeedKalendarz = listButton(side, QStringLiteral("SpeedKalendarz"), QStringLiteral("Kalendarz")));
    DBLookupComboBoxD = lookup(side, QStringLiteral("DBLookupComboBoxD"));
    row(QStringLiteral("Dział"), DBLookupComboBoxD,
        SpeedDzialy = listButton(side, QStringLiteral("SpeedDzialy"), QStringLiteral("Lista działów tematycznych")));
    DBLookupComboBoxY = lookup(side, QStringLiteral("DBLookupComboBoxY"));
    // Link::setTopicSelector sets this combo's tooltip and enables or disables SpeedDD.
    row(QStringLiteral("Temat (opcja)"), DBLookupComboBoxY,
        SpeedDD = listButton(side, QStringLiteral("SpeedDD"), QStringLiteral("Lista tematów zadań")));
    DBLookupComboBoxG = lookup(side, QStringLiteral("DBLookupComboBoxG"));
    // This tooltip is fixed. The author and section tooltips are replaced by refresh with their
    // current text.
    DBLookupComboBoxG->setToolTip(QStringLiteral("Opcjonalna przynależność do grupy zadań"));
    row(QStringLiteral("Grupa zadań"), DBLookupComboBoxG,
        SpeedGrupa = listButton(side, QStringLiteral("SpeedGrupa"), QStringLiteral("Lista grup zadań")));
    v->addLayout(form);

    // The caption counts the pictures; Link::setPictureCaption replaces it for each task.
    GroupBMP = new QGroupBox(QStringLiteral("Dołączone ilustracje: 0"), side);
    GroupBMP->setObjectName(QStringLiteral("GroupBMP"));
    auto *pics = new QGridLayout(GroupBMP);
    Image1 = new QLabel(GroupBMP);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Link::setImage scales the picture to this label's size and keeps its proportions, so the
    // label needs some height of its own.
    Image1->setMinimumHeight(90);
    Image1->setAlignment(Qt::AlignCenter);
    // Link::setPictureScrollBar shows the bar and sets its maximum for tasks that have more
    // pictures.
    ScrollBMP = new QScrollBar(Qt::Vertical, GroupBMP);
    ScrollBMP->setObjectName(QStringLiteral("ScrollBMP"));
    ScrollBMP->setToolTip(QStringLiteral("Pokaż inne obrazy dołączone do zadania"));
    ButtonDodajBMP = new QPushButton(QStringLiteral("Dodaj ilustrację"), GroupBMP);
    // Link enables the delete button only with pictures and when the session's bank privileges
    // allow removing.
    ButtonUsunBMP = new QPushButton(QStringLiteral("Usuń ilustrację"), GroupBMP);
    SpeedZapiszBMP = listButton(GroupBMP, QStringLiteral("SpeedZapiszBMP"), QStringLiteral("Eksport ilustracji"));
    SpeedZapiszBMP->setText(QStringLiteral("Eksport"));
    SpeedZapiszBMP->setFixedWidth(QWIDGETSIZE_MAX);
    SpeedPodglad = listButton(GroupBMP, QStringLiteral("SpeedPodglad"), QStringLiteral("Podgląd ilustracji"));
    SpeedPodglad->setText(QStringLiteral("Podgląd"));
    SpeedPodglad->setFixedWidth(QWIDGETSIZE_MAX);
    // The picture takes three rows of column 0 and the scroll bar takes column 1. The buttons fill
    // columns 2 and 3, and only column 0 stretches.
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
    // The grid starts with four columns; showHistory adds a fifth for tags when the session has
    // any.
    DBGrid1 = new QTableWidget(0, 4, GroupBoxH);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Data Użycia"), QStringLiteral("Łatw."), QStringLiteral("Moc różn."),
                                        QStringLiteral("Opuszcz.")});
    // The grid is read-only and selects whole rows. A right click emits customContextMenuRequested
    // instead of showing a default menu.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    Button3 = new QPushButton(QStringLiteral("Dodaj wpis historii"), GroupBoxH);
    ButUsH = new QPushButton(QStringLiteral("Usuń wpis historii"), GroupBoxH);
    // showHistory fills these four labels from the summary that HSrednie computes.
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
    // The history box gets stretch 1, so it takes the panel's spare height.
    v->addWidget(GroupBoxH, 1);
}
