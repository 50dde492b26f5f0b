// The main window's toolbar and menu bar: every command with its caption, hint, access key and
// visibility, and the selection window they open. What the other commands do is in FMain.cpp and
// FMainCommands.cpp.
#include "FMain.h"
#include "platform/BringForward.h"
#include "app/AppState.h"
#include "app/MainWindowParts.h"
#include "app/WindowPlaces.h"
#include "platform/Prompter.h"
#include "print/FSchemat.h"
#include "scoring/FOcena.h"
#include "selection/FBazSel.h"
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace {

// Adds a captioned action to the menu and names it after the member it is stored in. With visible
// false the item is created hidden, and something else must show it later.
QAction *item(QMenu *menu, const char *name, const QString &caption, bool visible = true)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setVisible(visible);
    return a;
}

// Gives the submenu and the action that shows it in the parent menu the same object name, so a
// lookup by that name finds either one.
QMenu *submenu(QMenu *parent, const char *name, const QString &caption)
{
    QMenu *m = parent->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

// The icon comes from the application style's standard pixmaps, so it follows the style in use.
// The hint serves as the action's text, its tooltip and its status-bar tip.
QAction *button(QToolBar *bar, const char *name, QStyle::StandardPixmap icon, const QString &hint, bool visible = true)
{
    QAction *a = bar->addAction(QApplication::style()->standardIcon(icon), hint);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    a->setVisible(visible);
    return a;
}

// The item starts checked as given. Nothing here writes a later toggle back to the settings.
QAction *toggleItem(QMenu *menu, const char *name, const QString &caption, bool checked)
{
    QAction *a = item(menu, name, caption);
    a->setCheckable(true);
    a->setChecked(checked);
    return a;
}

}

// MainMenu1 and ToolBar1 must exist before this runs, because both are used directly. The toolbar
// shows its buttons in the order they are added, which is the order listed in the header. The
// check marks copy the application state as it is at this call, so a setting changed later is not
// reflected here.
void TFrmMain::createActions()
{
    const pyt::AppState &s = pyt::appState();

    sp_koniec = button(ToolBar1, "sp_koniec", QStyle::SP_DialogCloseButton, QStringLiteral("Koniec programu"));
    SpeedPomoc = button(ToolBar1, "SpeedPomoc", QStyle::SP_DialogHelpButton, QStringLiteral("Pomoc"));
    ToolButton1 = ToolBar1->addSeparator();
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    // Created hidden: the toolbar's open-test button is not offered at start.
    Sp_otworz = button(ToolBar1, "Sp_otworz", QStyle::SP_DialogOpenButton, QStringLiteral("Otwórz test"), false);
    Sp_BazSel = button(ToolBar1, "Sp_BazSel", QStyle::SP_FileDialogContentsView, QStringLiteral("Kryteria selekcji zadań"));
    sp_baza = button(ToolBar1, "sp_baza", QStyle::SP_FileDialogDetailedView, QStringLiteral("Treść zadań - baza danych"));
    sp_btest = button(ToolBar1, "sp_btest", QStyle::SP_FileIcon, QStringLiteral("Utwórz nowy test"));
    Sp_Schemat = button(ToolBar1, "Sp_Schemat", QStyle::SP_FileDialogListView, QStringLiteral("Schemat wydruku"));
    // The label itself stays visible. Its toolbar action is what shows or hides it:
    // setDataModule's connectedUsers handler sets the text and the action's visibility together.
    Label1 = new QLabel(QStringLiteral("Użyszkodnicy"), ToolBar1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("QLabel { color: red; background: yellow; padding: 2px; }"));
    Label1Action = ToolBar1->addWidget(Label1);
    // Hidden until a server bank reports connected users.
    Label1Action->setVisible(false);

    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Plik1 = MainMenu1->addMenu(QStringLiteral("&Plik"));
    Plik1->setObjectName(QStringLiteral("Plik1"));
    cmOtwrz = item(Plik1, "cmOtwrz", QStringLiteral("&Otwórz bazę Pytalnik"));
    CmNowa = item(Plik1, "CmNowa", QStringLiteral("&Nowa baza Pytalnik"));
    Sie1 = submenu(Plik1, "Sie1", QStringLiteral("Sieć"));
    PolaczSieciowe = item(Sie1, "PolaczSieciowe", QStringLiteral("Połącz się z bazą w sieci"));
    // Hidden until the data module's userAccountsMenuVisible signal shows it. Zmianahas1 is made
    // visible only for server banks, in Host::bankPrepared.
    NetUzytkownicy = item(Sie1, "NetUzytkownicy", QStringLiteral("Konta użytkowników"), false);
    Zmianahas1 = item(Sie1, "Zmianahas1", QStringLiteral("Zmiana hasła"), false);
    KopiebezpieczestwaTMP = toggleItem(Plik1, "KopiebezpieczestwaTMP", QStringLiteral("&Tymczasowe kopie bezpieczeństwa"), s.KopieTMP);
    cmAutomatycznekopie = toggleItem(Plik1, "cmAutomatycznekopie", QStringLiteral("&Automatyczny Backup bazy danych"), s.Backup);
    cmNapraw = item(Plik1, "cmNapraw", QStringLiteral("Napraw i &spakuj bazy danych"), false);
    cmHaslo = item(Plik1, "cmHaslo", QStringLiteral("&Zabezpiecz bazę hasłem"), false);
    Bazadanych1 = submenu(Plik1, "Bazadanych1", QStringLiteral("&Baza danych"));
    Wykonajkopibazy1 = item(Bazadanych1, "Wykonajkopibazy1", QStringLiteral("&Wykonaj backup Pytalnik"));
    OdtwrzbackupBazyTestu1 = item(Bazadanych1, "OdtwrzbackupBazyTestu1", QStringLiteral("O&dtwórz Pytalnik z pliku  backup"));
    Naprawbazdanych1 = item(Bazadanych1, "Naprawbazdanych1", QStringLiteral("Napraw (zweryfikuj) Bazę danych"), false);
    Cztotliwokopiitymczasowych1 = item(Bazadanych1, "Cztotliwokopiitymczasowych1", QStringLiteral("Częstotliwość kopii tymczasowych"));
    ImportujPytalnikstarejwersji1 =
        item(Bazadanych1, "ImportujPytalnikstarejwersji1", QStringLiteral("&Importuj Pytalnik wersji (1.x i 2.x) "));
    // Separates the exit command from the bank and backup commands above it.
    Plik1->addSeparator();
    cmKoniec = item(Plik1, "cmKoniec", QStringLiteral("Konie&c"));
    WykonajplikiRAWdoredystrybucji1 =
        item(Plik1, "WykonajplikiRAWdoredystrybucji1", QStringLiteral("Wykonaj pliki RAW do redystrybucji"), false);

    Baza1 = MainMenu1->addMenu(QStringLiteral("&Baza"));
    Baza1->setObjectName(QStringLiteral("Baza1"));
    Cm_OknoBazy = submenu(Baza1, "Cm_OknoBazy", QStringLiteral("Treść zadań - &baza danych"));
    Poka1 = item(Cm_OknoBazy, "Poka1", QStringLiteral("&Pokaż"));
    cm_numer = item(Cm_OknoBazy, "cm_numer", QStringLiteral("Znajdź &numer"));
    cm_tekst = item(Cm_OknoBazy, "cm_tekst", QStringLiteral("Znajdź &tekst"));
    cm_zpliku = item(Cm_OknoBazy, "cm_zpliku", QStringLiteral("Wczytaj &zadania z pliku"));
    cm_statystyki = item(Cm_OknoBazy, "cm_statystyki", QStringLiteral("Wczytaj &statystyki"));
    Sprawdpisowni1 = item(Cm_OknoBazy, "Sprawdpisowni1", QStringLiteral("Sprawdź &pisownię"));
    SprawdzWybrane1 = item(Cm_OknoBazy, "SprawdzWybrane1", QStringLiteral("Sprawdź pisownię &wybranych zadań"));
    Szukajpodobnych1 = item(Cm_OknoBazy, "Szukajpodobnych1", QStringLiteral("Sz&ukaj podobnych"));
    UsunPusteWiersze = item(Cm_OknoBazy, "UsunPusteWiersze", QStringLiteral("Usuń z treści zadań zbędne odstępy"));
    Cm_Selekcja = item(Baza1, "Cm_Selekcja", QStringLiteral("&Kryteria selekcji zadań"));

    Test1 = MainMenu1->addMenu(QStringLiteral("&Test"));
    Test1->setObjectName(QStringLiteral("Test1"));
    cm_Przygotowanie = item(Test1, "cm_Przygotowanie", QStringLiteral("&Otwórz test"));
    Nowytest1 = item(Test1, "Nowytest1", QStringLiteral("&Nowy test"));
    cm_SchematD = item(Test1, "cm_SchematD", QStringLiteral("&Schemat wydruku"));
    // This item is kept in no member, so the lambda is its only wiring. It reads m_data at the
    // moment the item is triggered rather than when the menu is built, so a data module attached
    // after createActions still counts.
    connect(item(Test1, "cm_Ocena", QStringLiteral("Ocena &testu")), &QAction::triggered, this,
            [this] { pyt::scoring::TFrmOcena::open(m_data, this); });

    Edycjalist1 = MainMenu1->addMenu(QStringLiteral("Edycja &list"));
    Edycjalist1->setObjectName(QStringLiteral("Edycjalist1"));
    Autorzy1 = item(Edycjalist1, "Autorzy1", QStringLiteral("Autorzy"));
    Dziay1 = item(Edycjalist1, "Dziay1", QStringLiteral("Działy"));
    Poziomy1 = item(Edycjalist1, "Poziomy1", QStringLiteral("Poziomy"));
    Standardy1 = item(Edycjalist1, "Standardy1", QStringLiteral("Standardy"));
    ypy1 = item(Edycjalist1, "ypy1", QStringLiteral("Typy"));
    GrupyZada1 = item(Edycjalist1, "GrupyZada1", QStringLiteral("Grupy Zadań"));
    ematy1 = item(Edycjalist1, "ematy1", QStringLiteral("Tematy"));

    Sprawdzaniepisowni1 = MainMenu1->addMenu(QStringLiteral("P&isownia"));
    Sprawdzaniepisowni1->setObjectName(QStringLiteral("Sprawdzaniepisowni1"));
    // Names the top-level menu's action as well, the same way the submenu helper does.
    Sprawdzaniepisowni1->menuAction()->setObjectName(QStringLiteral("Sprawdzaniepisowni1"));
    Wybrsownika1 = item(Sprawdzaniepisowni1, "Wybrsownika1", QStringLiteral("&Wybór słownika"));
    Edycjaswdodanych1 = item(Sprawdzaniepisowni1, "Edycjaswdodanych1", QStringLiteral("&Edycja słów dodanych"));
    // Starts checked from AutoUsuwaniePustych. SpellHost::setAutoCleanUp changes the setting by
    // triggering this action, so the flag, the check mark and the stored setting stay in step.
    Automatycznieusuwajwielokrotnespacjeikocowewiersze1 =
        toggleItem(Sprawdzaniepisowni1, "Automatycznieusuwajwielokrotnespacjeikocowewiersze1",
                   QStringLiteral("Usuwaj wielokrotne spacje i końcowe wiersze"), s.AutoUsuwaniePustych);

    Pomoc1 = MainMenu1->addMenu(QStringLiteral("Pomo&c"));
    Pomoc1->setObjectName(QStringLiteral("Pomoc1"));
    Spistreci1 = item(Pomoc1, "Spistreci1", QStringLiteral("&Spis treści"));
    Sprawddostpnoaktualizacji1 = item(Pomoc1, "Sprawddostpnoaktualizacji1", QStringLiteral("Sprawdź dostępność aktualizacji"));
    Automatyczniesprawdzajdostpnoaktualizacji1 =
        toggleItem(Pomoc1, "Automatyczniesprawdzajdostpnoaktualizacji1",
                   QStringLiteral("Automatycznie sprawdzaj dostępność aktualizacji"), s.AutoUpdateCheck);
    cmOprogramie = item(Pomoc1, "cmOprogramie", QStringLiteral("&O programie"));
}

// The window of "Kryteria selekcji zadań" (toolbar and menu), opened or brought forward.
TFrmBazSel *TFrmMain::openSelection()
{
    // Without a data module the selection window cannot be built, so callers get null.
    if (!m_data)
        return nullptr;
    // After an apply the selection window runs the temporary copy that has come due.
    struct Copies : pyt::selection::SelectionHost {
        TFrmMain *w = nullptr;
        void KopiaTMP() override
        {
            // Guards a host whose window has not been set; the call itself is made through
            // m_parts.
            if (w)
                w->m_parts->KopiaTMP();
        }
    };
    static Copies copies;
    copies.w = this;
    // The selection window is registered only when this call creates it. A window that already
    // exists is just brought forward, so it enters m_windows once.
    const bool fresh = !TFrmBazSel::current();
    TFrmBazSel *window = TFrmBazSel::open(*m_data, this, &copies);
    if (fresh)
        registerWindow(window);
    return window;
}

// m_schemat is a QPointer: it becomes null once the window is destroyed. A window that was only
// hidden by its close box is still returned.
pyt::print::TFrmSchemat *TFrmMain::schemaWindow() const
{
    return m_schemat;
}

pyt::print::TFrmSchemat *TFrmMain::openSchema()
{
    if (!m_data)
        return nullptr;
    // The schema window is built on the first call only. Later calls bring the existing one
    // forward. The place object is static for the same reason as the selection host: the window
    // keeps its address.
    if (!m_schemat) {
        static pyt::SchemaPlace place;
        m_schemat = new pyt::print::TFrmSchemat(*m_data, pyt::Prompter::current(), this, &place);
        // Registered so that ZamknijOkna closes the schema window before the datasets it works on
        // are closed.
        registerWindow(m_schemat);
    }
    // Runs on every call, including the first, so a newly built window comes to the front as well.
    pyt::bringForward(m_schemat);
    return m_schemat;
}
