#pragma once
// The task editor "Baza zadań testowych": the current task of the selection, one at a time, with
// its key boxes, classification, pictures and usage history. The rules of the record are
// TaskRules, the editor's operations TaskEditing; this window binds controls to them.
//
//   TFrmBaza *editor = TFrmBaza::open(data, mainWindow);   // one instance, not modal
//   editor->PokazZadanie(42);                              // UserError with the message for the user
#include "tasks/KeyBoxModel.h"
#include "tasks/TaskEditing.h"
#include "tasks/TaskImport.h"
#include "tasks/RichTextMenu.h"
#include "tasks/TextSearch.h"
#include <QDate>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolBar;
class TFrmAddHist;

namespace pyt::bank { class TFrData; }
namespace pyt::tasks { class ListEditorHost; }
namespace pyt::quality { class SimilarWindowHost; class Speller; class SpellWindowHost; }
class TFrmSpellChk;
class TFrmZnajdz;

class TFrmBaza : public QWidget {
    Q_OBJECT
public:
    // The one editor: created on first use, brought forward afterwards, released when closed.
    static TFrmBaza *open(pyt::bank::TFrData &data, QWidget *parent = nullptr);
    static TFrmBaza *current();
    ~TFrmBaza() override;

    // Operations other windows call.
    void PokazZadanie(int id);
    void UstawZoom(int zoom);  // 100 … 200: the text fields' view, never the text
    // The program's side of editing (selection, current test, the editor's place); the place is
    // taken at once.
    void setEditingHost(pyt::tasks::EditingHost *host);
    // The text import hands its tasks over through these; the two buttons show while it runs.
    bool startImport(pyt::tasks::ImportSource &source);
    void endImport();
    pyt::tasks::TaskImport &importSupport() { return *m_import; }
    // UsunSelekcje before new tasks go in: false when the user keeps the selection.
    bool UsunSelekcje();
    int zoom() const { return m_zoom; }
    // Where the list editors opened from the editor stand (the program keeps it with its settings).
    void setListPlace(pyt::tasks::ListEditorHost *place) { m_listPlace = place; }
    // The program's side of the similar-task search (its place, the test builder).
    void setSimilarHost(pyt::quality::SimilarWindowHost *host) { m_similarHost = host; }

    // Spell checking (FBazaSpell.cpp). PrzygotujSpellChk readies the check window (false when no
    // dictionary could be loaded: the message was shown); SpellChkKolejneZad checks the current
    // task's question and variants (true when it ran to the end).
    void setSpellHost(pyt::quality::SpellWindowHost *host) { m_spellHost = host; }
    bool PrzygotujSpellChk();
    bool SpellChkKolejneZad();
    void ToolSpellCheckClick();
    void chooseSpellDictionary();  // Wybrsownika1
    void editSpellWords();         // Edycjaswdodanych1
    // "Sprawdź pisownię wybranych zadań": every task of the selection with an unknown word, as
    // one run (the ignore and replace lists hold throughout; "Zakończ" ends it).
    void spellCheckSelection();
    TFrmSpellChk *spellWindow() const;

    QToolBar *ToolBar1;
    QAction *ToolZamknij, *ToolPomoc, *ToolCzytaj, *ToolStatystyka, *ToolZnajdz, *ToolZnajdzTekst, *ToolCzcionka,
        *ToolDolny, *ToolGorny, *ToolKlonuj, *ToolPodobne, *ToolZoom, *ToolSpellCheck, *ButtonDodajDoBTestu;
    QMenu *PopupPowiekszenie;
    QPushButton *ButKolejne, *ButWpiszDoBazy;
    RichEdit *MemoT;
    std::array<RichEdit *, 10> Memo;         // MemoA … MemoJ
    std::array<QCheckBox *, 10> Check;       // CheckA … CheckJ
    QGroupBox *CheckKlucz;
    QToolBar *DBNavigator1;
    QAction *NavFirst, *NavPrior, *NavNext, *NavLast, *NavInsert, *NavDelete, *NavEdit, *NavPost, *NavCancel, *NavRefresh;
    QLabel *DBText1, *Shape1;
    QLabel *Panel12;  // the task counts of the bank and of the selection
    QComboBox *DBLookupComboBoxT, *DBLookComboPoziom, *DBLookComboStandard, *DBLookupComboBoxA, *DBLookupComboBoxD,
        *DBLookupComboBoxY, *DBLookupComboBoxG;
    QGroupBox *GroupBox1, *GroupPoziom, *GroupStandard, *GroupBMP, *GroupBoxH;
    QSpinBox *SpinWar;
    QLabel *LabelW, *LabelO;
    QCheckBox *DBCheckKolejnosc;
    QLineEdit *EdDataZadania;
    QPushButton *SpeedKalendarz, *SpeedTypy, *SpeedListaPoziomy, *SpeedListaStandardy, *SpeedAutorzy, *SpeedDzialy,
        *SpeedDD, *SpeedGrupa, *ButtonDodajBMP, *ButtonUsunBMP, *SpeedZapiszBMP, *SpeedPodglad, *Button3, *ButUsH;
    QLabel *Image1;
    QScrollBar *ScrollBMP;
    QTableWidget *DBGrid1;
    QLabel *LabelIle, *LabelSL, *LabelSM, *LabelOp;
    QTabWidget *PageCtrlSchemat_Koment;
    RichEdit *DBRichOpis, *DBRichKoment, *DBRichWstep;
    QPushButton *SpeedButton2, *SpeedWstepEd;  // the types editor; the groups editor on the introduction
    QWidget *PanelWstep;                         // shown while the task has a group,
    QLabel *LabelBezGrupy;                       // else this
    QMenu *PopupWklej;  // the text menu of every text field
    QSplitter *Splitter;
    // The height of the bottom pages (schema, comment, group introduction).
    void setPagesHeight(int height);
    int pagesHeight() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    class Link;
    class ListHost;
    TFrmBaza(pyt::bank::TFrData &data, QWidget *parent);
    void build();          // FBaza.cpp: the controls
    void buildSide(QWidget *side);
    void connectCommands();  // FBazaCommands.cpp
    void applyRights();
    pyt::tasks::TaskData taskData();
    void refresh();        // the whole window from the current task
    void fillLookups();
    void fillTopics();
    void clearLookup(const QString &field);  // Delete or Backspace in the box
    void showKeyBoxes();
    void showTaskCounts();  // IleZadanWBazie: every row of the selection fetched, then counted
    void showPictures();
    void showHistory();
    void RozmiescPola();
    void textEdited(RichEdit *memo, const QString &field);
    QList<RichEdit *> textFields() const;
    QByteArray storedText(const RichEdit *field) const;  // as at 100 %
    void lookupChosen(QComboBox *box, const QString &field);
    bool beginEdit();
    void run(const std::function<void()> &command);  // shows a UserError the way the program does
    void navigatorInsert();
    void searchNumber();
    void searchText();
    void closeWindow();
    void addHistoryEntry();    // FBazaHistory.cpp
    void chooseTaskDate();
    void importStatistics();
    void findSimilar();
    void importCommand(void (pyt::tasks::TaskImport::*command)());
    void openTextImport();  // "Wczytaj zadania z pliku tekstowego": a text file, or a Moodle XML, GIFT or Aiken file
    void importQuizFile(const QString &file, int kind);  // kind: exchange::Format
    void showImportButtons();

    pyt::bank::TFrData &m_data;
    std::unique_ptr<pyt::tasks::KeyBoxModel> m_view;
    std::unique_ptr<Link> m_link;
    std::unique_ptr<ListHost> m_listHost;
    pyt::tasks::ListEditorHost *m_listPlace = nullptr;
    std::unique_ptr<pyt::tasks::TaskImport> m_import;
    QAction *m_kolejneItem = nullptr, *m_wpiszItem = nullptr;  // the two buttons' places in ToolBar1
    pyt::tasks::EditingHost m_noHost;
    pyt::tasks::EditingHost *m_host = &m_noHost;
    std::unique_ptr<pyt::tasks::TextSearch> m_search;  // of the open find dialog
    QPointer<TFrmZnajdz> m_find;
    bool m_searching = false;
    void findNextText(const QString &text, bool matchCase);
    void showTextHit(const pyt::tasks::TextHit &hit, int length);
    pyt::quality::SimilarWindowHost *m_similarHost = nullptr;
    std::unique_ptr<pyt::quality::Speller> m_speller;
    QPointer<TFrmSpellChk> m_spellChk;
    pyt::quality::SpellWindowHost *m_spellHost = nullptr;
    void spellWriteBack(const QString &field, const QByteArray &text);
    void releaseSpell();
    void startSpellMarks();  // the dictionary loads in the background; unknown words get marked
    QList<QObject *> m_spellMarks;
    QPointer<TFrmAddHist> m_addHist;
    QDate m_dataHistorii;  // the date proposed for the next history entry; none when the window opens
    bool m_detached = false;  // the statistics import runs through all lines: the controls wait
    RichTextMenu *m_textMenu = nullptr;
    int m_zoom = 100;
    int m_shownZoom = 100;  // the zoom the fields' documents show now
    int m_picture = 0;
    QSplitter *m_pagesSplit = nullptr;  // the fields over the bottom pages
    QWidget *m_left = nullptr;  // the question, the variants and the key, placed by RozmiescPola
    QScrollArea *m_sideScroll = nullptr;  // the classification, pictures and history
    // A restored height too low for the whole side panel grows to it, as far as the screen allows.
    void growToShowSide();
    QLabel *m_questionLabel = nullptr;
    QImage m_image;  // the picture shown, at its own size
    bool m_loading = false;
    bool m_readAgain = false;  // the edit just begun found a newer copy of the task in the bank
    bool m_active = false;  // the window is the active one
};
