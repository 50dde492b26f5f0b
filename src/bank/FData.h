#pragma once
// The data module: the one owner of the connection (through its BankDatabase), of the shared
// transaction and of every dataset the windows show and edit. It builds the statements for the
// user's privileges, supplies new-record defaults, translates the server's refusals into Polish,
// locks a task while it is edited, reacts to the events of server banks and handles pictures.
//
// It includes no window header: windows connect to its signals and, while open, register the
// narrow links of WindowLinks.h (the task editor, the test builder, a picture view).
#include "BankSession.h"
#include "Dataset.h"
#include "StoreSwitches.h"
#include "WindowLinks.h"
#include "platform/Prompter.h"
#include <QImage>
#include <QObject>
#include <QPointer>
#include <memory>

namespace fb { class EventListener; }

namespace pyt::bank {

namespace datamsg {
inline const char *const kStoreQuestion = "Zmiany bieżącego zadania nie zapisane. Czy chcesz zapisać?";
inline const char *const kEmptyName = "Wpis nie może pozostać pusty.\nWprowadź nazwę lub usuń wpis.";
inline const char *const kNameUsed = "Wprowadzona nazwa już była wcześniej użyta. Musisz użyć innej nazwy lub usunąć ten wpis.";
inline const char *const kLocked = "Rekord zablokowany przez innego użytkownika!";
inline const char *const kNoPermission = "Nie masz uprawnień do wykonania tej operacji w tej bazie.";
inline const char *const kReconnect = "Utracono połączenie z serwerem baz danych.\nCzy połączyć się ponownie?";
inline const char *const kReconnectAndStore =
    "Utracono połączenie z serwerem baz danych.\nZmiany bieżącego zadania pozostają w oknie.\nCzy połączyć się ponownie i zapisać je?";
inline const char *const kServerUnreachable = "Niedostępny serwer baz danych.";
inline const char *const kChangedWhileAway =
    "W czasie przerwy w połączeniu inny użytkownik zapisał to zadanie.\nCzy zapisać Twoje zmiany w miejsce jego zmian?\n"
    "(Nie: Twoje zmiany zostaną porzucone i zostanie pokazane zadanie zapisane przez niego.)";
inline const char *const kTaskDeleted = "To zadanie zostało usunięte z bazy przez innego użytkownika.\nZmiany nie zostały zapisane.";
inline const char *const kVariants = "Liczba wariantów musi być z zakresu pomiędzy 0 a 10";
inline const char *const kOpenFailed = "We wskazanym katalogu nie ma bazy Pytalnik, lub pliki bazy są uszkodzone.";
inline const char *const kBigPicture =
    "Próbujesz dołączyć do zadania bardzo dużą ilustrację. Może to w przyszłości spowodwać problemy przy tworzeniu testów.\nKontynuować?";
inline const char *const kNotAPicture =
    "Nie można odczytać ilustracji z pliku:\n%1\n\nDołączyć można obraz BMP, JPEG, PNG, GIF lub w innym popularnym formacie.";
inline const char *const kChangedBalloon = " - uaktualnij selekcję.";
inline const char *const kTopicHint = "Delete lub Backspace kasuje wpis";
inline const char *const kTopicNeedsSection = "Przed wyborem Tematu należy wybrać Dział";
// The message shown when a row of the dataset cannot be deleted (empty for none).
QString deleteRefused(const QString &component);
// The message for a refused post of a list dataset.
QString postRefused(const QString &serverText);
}

// "Nowy schemat", made unique against the names already stored (upper-cased LIKE matches).
QString uniqueSchemaName(const QString &base, const QStringList &existing);
// The size question of DodajBMP, on the picture as it is stored: a bitmap over 500000 bytes, a
// JPEG over 50000.
bool pictureNeedsQuestion(const QByteArray &stored);
// A picture file as the bank keeps it. The bank holds Windows bitmaps and JPEG pictures only (the
// documents, the preview and the earlier program read nothing else): BMP and JPEG files are kept
// byte for byte; any other kind Qt reads is converted, a lossless one (PNG, GIF, TIFF, lossless
// WebP, …) to a 24-bit bitmap on white, a photograph (lossy WebP, HEIC, AVIF, JPEG 2000) to JPEG.
// Empty when the bytes hold no picture the program can read.
QByteArray storablePicture(const QByteArray &file);
// A stored picture: first byte "B" is a Windows bitmap, anything else a JPEG.
bool isBitmapPicture(const QByteArray &bytes);
QImage pictureFromBytes(const QByteArray &bytes);
// A task row with no question, no variant text and no comment (or no row at all).
bool PustyRekord(Dataset &tasks);

class TFrData : public QObject {
    Q_OBJECT
public:
    explicit TFrData(BankSession &session, QObject *parent = nullptr);
    ~TFrData() override;

    BankDatabase &IBDatabase1() { return *m_db; }
    BankDatabase &database() { return *m_db; }
    BankSession &session() { return m_session; }

    Dataset *QueryZB, *IBDataSet_A, *IBDataSet_D, *IBDataSet_T, *IBDataSet_Y, *IBDataSet_P, *IBDataSet_R,
        *IBDataSet_G, *IBDataSet_H, *IBDataSet_B, *IBDataSet_BG, *IBDataSet_S, *QueryH, *QueryTMP;
    Dataset *dataset(const QString &component) const;
    QList<Dataset *> datasets() const { return m_all; }

    // The current task has changed since the task dataset was opened (or the marker was cleared).
    bool QueryZB_Zmiany() const { return m_taskChanged; }
    // A post of this program's own is waiting for its "Changed" event, which is then not news.
    bool ToMojEvent() const { return m_ownChange; }
    // The rows marked in the authors', sections' and types' grids at the last selection; they are
    // marked again whenever the lists are reopened.
    const LastSelection &lastSelection() const { return m_lastSelection; }
    void setLastSelection(const LastSelection &marks) { m_lastSelection = marks; }

    // Links of open windows (null while closed).
    void setTaskEditor(TaskEditorLink *editor) { m_editor = editor; }
    TaskEditorLink *taskEditor() const { return m_editor; }
    void setTestBuilder(TestBuilderLink *builder) { m_builder = builder; }
    void setSelectionGrids(SelectionGrids *grids) { m_grids = grids; }
    SelectionGrids *selectionGrids() const { return m_grids; }
    void setSchemaWindowOpen(bool open) { m_schemaWindow = open; }
    // The print schema window's link; the schema list goes back to the schema noted when it closed.
    void setSchemaWindow(SchemaWindowLink *link) { m_schemaLink = link; m_schemaWindow = link != nullptr; }
    SchemaWindowLink *schemaWindow() const { return m_schemaLink; }
    const QString &notedSchema() const { return m_notedSchema; }
    // Set around saves that must not ask (events, idle supervision, the editor's own save, spell check).
    StoreSwitches &switches() { return m_switches; }
    void setSavingWithoutAsking(bool on) { m_switches.setSavingWithoutAsking(on); }
    bool savingWithoutAsking() const { return m_switches.savingWithoutAsking(); }
    bool applyingOtherUsersChange() const { return m_switches.applyingOtherUsersChange(); }

    // Opening and closing the datasets: the last steps of preparing a bank.
    bool OtworzBazy();
    // Commits and closes every dataset. A failed commit throws fb::Error and leaves them open.
    void ZamknijBazy();
    void InneTabeleSQLupdate();
    void ZadaniaSQLupdate();

    bool ZablokujRekord(int id, const QString &table);
    // "Odśwież dane": the current task read again from the bank (unless it is being edited: its
    // lock keeps it as it is) and the lists reopened where they stood, the selection window's
    // marks set again.
    void OdswiezDane();
    // The current task read again when it is not being edited (another user changed the bank).
    void rereadTask();
    // Commit retaining; a task being edited keeps its record lock.
    void commitRetaining();
    void FiltrujTematy();
    void CzyJestDzial(bool hasSection);
    QVariant Ile_Wariantow(const QVariant &typeId);
    QVariant War_Wypisane(const QVariant &typeId);
    bool PustyRekordQueryZB();
    Button CzyZapiszZmianyQQ();
    void Szkodnicy();
    void ZaznaczWybraneRekordy(const QString &gridName, const QList<int> &ids);

    // Pictures.
    void JestBitmapa(PictureWindow &w, const QString &tableAndFilter, const QVariant &id);
    void PokazBitmape(PictureWindow &w, Dataset &pictures);
    bool DodajBMP(Dataset &pictures, Dataset &owner);
    bool ZapiszBMP(Dataset &pictures);

    // The name of a new print schema ("Nowy schemat", "Nowy schemat2", …).
    QString NowySchematNazwa();
    // Appends a print schema with that name (posted at once while the schema window is open).
    bool NowySchemat();

    // Events of a server bank with the table ZU.
    void startEvents();
    void stopEvents();
    void handleEvent(const QString &name);

    // A server error met by a user's command, said in Polish: a lock held by another user, a right
    // the user lacks, a lost connection (the program offers to connect again and then stores the
    // task being edited). False for any other error, which the caller reports.
    bool reportServerFailure(const fb::Error &e);
    // Connects again with the same login after the connection was lost; an edit under way keeps
    // its values and takes its record lock again. False (with the message) when it cannot.
    bool reconnect();

    // Runs a statement that changes bank data on the shared transaction.
    void executeWrite(const QStringList &lines);

Q_SIGNALS:
    void datasetsOpened(const QString &bankName);        // caption, network window, commands
    void userAccountsMenuVisible(bool visible);          // NetUzytkownicy
    void taskCountsChanged();                            // IleZadanWBazie
    void connectedUsers(bool visible, const QString &text);  // Label1 of the main window
    void idleCounterReset();
    void idleCounterSet(int value);
    void endProgram();                                   // "TurnOff!"
    void othersChanged();                                // "Changed" posted by another user
    void listsReread();                                  // OdswiezDane reopened the lists
    void eventsError(const QString &text);
    // Bank data were written (every write, once): the program's backups follow this.
    void bankWritten();

private:
    Dataset *make(const QString &component);
    void wireTasks();
    void wireLists();
    void applyStatements(Dataset *ds);
    void QueryZBBeforePost();
    void QueryZBAfterPost();
    void QueryZBAfterScroll();
    bool serverBank() const;

    BankSession &m_session;
    std::unique_ptr<BankDatabase> m_db;
    QList<Dataset *> m_all;
    TaskEditorLink *m_editor = nullptr;
    TestBuilderLink *m_builder = nullptr;
    SelectionGrids *m_grids = nullptr;
    bool m_schemaWindow = false;
    SchemaWindowLink *m_schemaLink = nullptr;
    QString m_notedSchema;
    StoreSwitches m_switches;
    bool m_taskChanged = false;
    bool m_ownChange = false;
    LastSelection m_lastSelection;
    std::unique_ptr<fb::EventListener> m_events;
};

}
