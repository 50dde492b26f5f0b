#pragma once
// The main window: a strip with a menu bar and a toolbar from which every other window is opened.
// Creating it loads the settings; its first show opens the bank through the start-up hooks;
// closing it stores its geometry and the settings. With the data module attached it opens and
// creates banks itself, answers show-task requests and cleans task texts.
#include <QMainWindow>
#include <QPointer>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMenuBar;
class TFrmPostep;
class QTimer;
class QToolBar;
class TFrmBaza;
class TFrmBTest;
class TFrmBazSel;
namespace pyt::print { class TFrmSchemat; }

namespace pyt { class MainWindowParts; class RequestChannel; }
namespace pyt::bank { class TFrData; }
namespace pyt::maintenance { class IdleSupervision; }

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Runs ReadSettings and prepares the geometry of the first show.
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    QMenuBar *MainMenu1;
    QToolBar *ToolBar1;
    QTimer *TimerBackup;  // temporary copies

    // Toolbar, in order (ToolButton1 is the separator).
    QAction *sp_koniec, *SpeedPomoc, *ToolButton1, *Sp_otworz, *Sp_BazSel, *sp_baza, *sp_btest, *Sp_Schemat;
    QLabel *Label1;  // connected users of a server bank
    QAction *Label1Action;
    // Menus.
    QMenu *Plik1, *Sie1, *Bazadanych1, *Baza1, *Cm_OknoBazy, *Test1, *Edycjalist1, *Sprawdzaniepisowni1, *Pomoc1;
    QAction *cmOtwrz, *CmNowa, *PolaczSieciowe, *NetUzytkownicy, *Zmianahas1, *KopiebezpieczestwaTMP,
        *cmAutomatycznekopie, *cmNapraw, *cmHaslo, *Wykonajkopibazy1, *OdtwrzbackupBazyTestu1, *Naprawbazdanych1,
        *Cztotliwokopiitymczasowych1, *ImportujPytalnikstarejwersji1, *cmKoniec, *WykonajplikiRAWdoredystrybucji1;
    QAction *Poka1, *cm_numer, *cm_tekst, *cm_zpliku, *cm_statystyki, *Sprawdpisowni1, *Szukajpodobnych1,
        *UsunPusteWiersze, *Cm_Selekcja;
    QAction *cm_Przygotowanie, *Nowytest1, *cm_SchematD;
    QAction *Autorzy1, *Dziay1, *Poziomy1, *Standardy1, *ypy1, *GrupyZada1, *ematy1;
    QAction *SprawdzWybrane1;  // the spell check of the whole selection
    QAction *Wybrsownika1, *Edycjaswdodanych1, *Automatycznieusuwajwielokrotnespacjeikocowewiersze1;
    QAction *Spistreci1, *Sprawddostpnoaktualizacji1, *Automatyczniesprawdzajdostpnoaktualizacji1, *cmOprogramie;

    // The data module the window opens banks with (set once, before the window shows).
    void setDataModule(pyt::bank::TFrData *data);
    // The other parts of the program the window calls on (none: every call does nothing).
    void setParts(pyt::MainWindowParts *parts);
    pyt::bank::TFrData *FrData() const { return m_data; }

    // The splash window closed at the end of the first show.
    void setSplash(QWidget *splash) { m_splash = splash; }
    bool firstShowDone() const { return m_firstShowDone; }
    // Set when the first show ended the program because another instance holds a local bank.
    bool endedAtStart() const { return m_endedAtStart; }

    // The client area lies below the menu bar; its height is always the toolbar's top + height.
    int menuHeight() const;
    int toolbarBottom() const;
    int clientHeight() const { return height() - menuHeight(); }

    // Enabling of the commands that need a bank, and of the open and new-bank commands.
    void ZablokujReszteButtons(bool enabled);
    void ZablokujOpenSave(bool enabled);
    // Locks the window after a failed check: disconnects and shows the message (empty: the
    // missing-bank message, and the open and new-bank commands stay enabled).
    void ZablokujMain(const QString &bankName, const QString &message);
    // The small waiting window with a red bold message; the caller closes it.
    void PokazFormCzekaj(const QString &text);
    QPointer<QDialog> FormCzekaj;

    // Bank commands.
    void cmOtwrzClick();
    void CmNowaClick();
    void OtworzBank(const QString &file);
    // The bank steps of the first show and of the bank commands, through the data module.
    virtual void buildStatements();
    virtual bool checkBank(const QString &name);  // ustaw_konfiguracje
    virtual void openDatasets();                  // OtworzBazy
    // An old-format bank converted into a new one, which is then opened (the marker file, or
    // nothing to ask for it); and the RAW files of the print schemas and types beside the program.
    void ConvertOldBank(const QString &markerFile = {});
    void WykonajplikiRAWdoredystrybucji1Click();
    // Files dropped from the desktop (only the first counts).
    void WMDropFiles(const QStringList &files);

    // The task editor, opened (or brought forward) on the current task; null without a data module.
    TFrmBaza *openTaskEditor();
    // The test builder "Bieżący test", opened or brought forward; null without a data module.
    TFrmBTest *openTestBuilder();
    // "&Otwórz test": the test builder's open command.
    void openTestFile();
    // The selection window, opened or brought forward; null without a data module.
    TFrmBazSel *openSelection();
    // "Schemat wydruku" (toolbar and menu): the print schema window, created once, then shown.
    pyt::print::TFrmSchemat *openSchema();
    // The print schema window when it was made (shown or hidden by its close box), else null.
    pyt::print::TFrmSchemat *schemaWindow() const;
    // "&Nowy test": the test builder with an empty test (an unsaved one is asked for first).
    void newTest();

    // A request to show a task (the local channel's poke).
    void ddeiserwerPokeData(const QString &text);
    // Listens on the local request channel (its name: the executable's unless given).
    bool startRequestChannel(const QString &name = {});
    bool ddeRetryPending() const;

    // The bulk clean-up of the selection, and the pieces the spell check and test builder use.
    void UsunPusteWierszeClick();
    void KontrolkiDoAutoCzyszczenia();
    bool CzyszczenieTekstu();
    void FreeKontrolkiDoAutoCzyszczenia();

    // Closing. Secondary windows register here; each may refuse to close.
    void registerWindow(QWidget *window);
    // true when every window closed and the datasets were then closed; a failure is shown, false.
    bool ZamknijOkna();
    void ZamknijProgram();

    void openHelp(int context);

    // Server banks (FMainNetwork.cpp): the network window from the menu, the accounts and password
    // windows, the idle supervision with its timer TimerIPConnect (null without a data module).
    void openNetworkWindow();
    void openUserAccounts();
    void openPasswordChange();
    pyt::maintenance::IdleSupervision *idleSupervision() const { return m_idle; }
    // "TurnOff!" and the idle end: the bank is stored and closed already, the program ends
    // without its closing steps.
    void endWithoutClosingSteps();

Q_SIGNALS:
    void firstShown();
    void taskShown(int id);  // a show-task request was carried out

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    class Host;
    void createActions();  // FMainMenus.cpp
    void connectCommands();
    void connectNetworkCommands();  // FMainNetwork.cpp
    void setUpIdleSupervision();
    void FormShow();  // the first show, after the window has been placed
    void FormResize();
    void closeSplash();
    void toggle(QAction *item, bool &flag, const QString &setting);
    void datasetsOpened(const QString &bankName);
    bool switchBank();  // closes windows and datasets before another bank is opened
    QString openBankName() const;  // empty when no bank is open
    void reopenAfterFailure(const QString &previous);
    void storeGeometryAndSettings();
    void runClosingHousekeeping();
    // An error that ended a closing step, shown: a refusal with its caption, a database error in Polish.
    void showFailure(const std::exception &e, const QString &databaseHead = {});

    pyt::bank::TFrData *m_data = nullptr;
    pyt::MainWindowParts *m_parts = nullptr;
    pyt::maintenance::IdleSupervision *m_idle = nullptr;
    std::unique_ptr<Host> m_host;
    pyt::RequestChannel *m_channel = nullptr;
    QTimer *m_ddeRetry;
    QString m_ddeText;
    QList<QPointer<QWidget>> m_windows;
    QPointer<pyt::print::TFrmSchemat> m_schemat;
    QPointer<TFrmPostep> m_progress;
    QPointer<QWidget> m_splash;
    bool m_placed = false;
    bool m_firstShowDone = false;
    bool m_endedAtStart = false;
    bool m_closingDone = false;
};
