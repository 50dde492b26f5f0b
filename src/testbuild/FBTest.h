#pragma once
// The window "Bieżący test": the six steps of building a test on the left, the current test's
// tasks in GridTest on the right. The test itself is a CurrentTest the window owns; the grid is a
// view of its rows, the chart shows its versions' correct-answer letters.
//
//   TFrmBTest *w = TFrmBTest::open(data, mainWindow, &host);   // one instance, not modal
//   w->test().DodajZadanie({id, topic, question});             // the task editor's add-to-test
//
// The window is the versions engine's host (progress window, chart, paused views) and the data
// module's test-builder link while it is open.
#include "bank/WindowLinks.h"
#include "testbuild/CurrentTest.h"
#include "testbuild/TestBuilderHost.h"
#include "testbuild/TestFileCommands.h"
#include "testbuild/TestWriter.h"
#include <QPointer>
#include <QWidget>
#include <memory>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QRadioButton;
class QSpinBox;
class QTableView;
class QToolBar;
class QToolButton;
class TFrmPostep;
class TestGridModel;

namespace pyt::bank { class TFrData; }

class TFrmBTest : public QWidget, public pyt::testbuild::CurrentTestHost, public pyt::testbuild::TestFileHost,
                  public pyt::bank::TestBuilderLink {
    Q_OBJECT
public:
    static TFrmBTest *open(pyt::bank::TFrData &data, QWidget *parent = nullptr, pyt::testbuild::TestBuilderHost *host = nullptr);
    static TFrmBTest *current();
    ~TFrmBTest() override;

    pyt::testbuild::CurrentTest &test() { return *m_test; }
    // The last test file written or opened, kept while the program runs.
    static QString &OstatniPlikTestu();
    // The main window's OpenDialog1 and SaveDialog1: their folders and names, kept while the
    // program runs.
    static pyt::testbuild::TestDialogs &dialogs();
    // The file commands on this window's test (opening, selection and outline files, the
    // generation's save dialog).
    pyt::testbuild::TestFileCommands fileCommands();

    // Toolbar.
    QToolBar *ToolBar1;
    QAction *ToolButton1, *ToolButton2, *ToolButton3, *ToolButZapiszWybor, *ToolButZapiszKonspekt, *ToolButton6,
        *ToolButton7, *ToolButton8, *ToolButton9, *ToolSpellTest, *ToolButOdstepy;
    QMenu *PopupMenuExportFormat;
    QAction *T1, *EksportAiken, *EksportQuizizz, *EksportMoodle, *EksportGift;
    // Counts and the grid.
    QLabel *Label5, *LabelPobrane;
    QTableView *GridTest;
    QGroupBox *GroupPodobne;
    QListWidget *ListKlonow;
    // Steps.
    QSpinBox *SpinTest, *SpinDodaj, *SpinWersji, *SpinAutorskich;
    QToolButton *SpeedSelekt, *SpeedDodaj, *SpeedSchemat, *SpeedPliki;
    QGroupBox *RadioLosowo;
    QButtonGroup *RadioLosowoItems;
    QCheckBox *CheckTemat, *CheckAutorKoment, *CheckPdf;
    QToolButton *SpeedMieszaj1wer, *SpeedGrupujWgTypu, *SpeedMieszaj, *SpeedRownaj, *SpeedXRozklad;
    QFrame *Panel1;
    QLabel *Label12, *Image1;
    QWidget *JvSpinButton1;
    QToolButton *JvSpinUp, *JvSpinDown;
    // The chart's bars and letters (empty when not drawn).
    QList<QFrame *> Slupek;
    QList<QLabel *> Etykietka;
    QPointer<TFrmPostep> FrmPostep;
    QPointer<QWidget> FormCzekaj;

    // The colours of the step buttons: pale yellow still to do, the button face done.
    static QColor todoColour();
    static bool showsDone(const QAbstractButton *b);

    // Operations of the window.
    void RysujSlupki(int Wer10) override;
    void UsunSlupki();
    void PokazLiczbeWybranych(const QString &count) override;
    void DopasujDoOknaGlownego();
    // The colours of the step buttons from the state of the test.
    void UpdateStepColours();
    // The task editor's add-to-test: the task dataset's current task ([ID, Nr_Tematu, Pytanie]).
    bool addTask(const QVariantList &LookupResults);
    // "Zgromadź wszystkie znalezione zadania jako nowy test": the tasks become a new test (an
    // unsaved list is asked for first), the wanted size raised to hold them; beyond the 200 tasks
    // of a test the rest stay out. The number of tasks added; 0 when the user kept the list.
    int gatherAsTest(const QList<int> &ids);
    // After a similar-task search: the interleave and key set up again, answer changes undone.
    void afterSimilarSearch();
    // "Nowy test" while the window is open: the test cleared (an unsaved one is asked for) and
    // its file forgotten.
    void newTest();

    // Step 6 and the summary (FBTestDocuments.cpp). The choices of the special outputs
    // (TrybSpecjalny, WejsciowkiA5, the presentation's date) live between runs.
    pyt::testbuild::TestWriterOptions writerOptions;
    void SpeedPlikiClick();
    void SpeedPlikiSpecial();   // Ctrl+Shift and the left mouse button
    void SpeedSchematClick();
    void ToolButton9Click();
    QPointer<QWidget> FrmPodsumowanie;

    // CurrentTestHost.
    void PokazPostep(const QString &caption, int maximum) override;
    void setProgress(int position) override;
    bool stopRequested() const override;
    void closeProgress() override;
    void WstrzymajWidoki() override;
    void WznowWidoki() override;
    void rowsChanged(int current) override;
    void testCleared() override;
    bool selectionWindowOpen() const override;
    void showWaiting() override;
    void closeWaiting() override;
    // The small waiting window at the window's top-left corner with text in it.
    void showWaitingText(const QString &caption, const QString &text);
    void processEvents() override;
    void beforeCleaning() override;

    // TestFileHost.
    void setSpinWersji(int versions) override;
    void setSpinTest(int tasks) override;
    void testFileRead(const QString &file) override;
    // TestBuilderLink.
    bool interleaveComputed() const override;
    void PrzeplotNieaktualny() override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    TFrmBTest(pyt::bank::TFrData &data, QWidget *parent);
    void build();
    QWidget *buildSteps();
    void connectCommands();
    void FormShow();
    // Runs a command; a UserError or bank error is shown, not thrown into the event loop.
    void guarded(const std::function<void()> &command);
    void chooseRow(int row);
    void PokazKluczWiersza(int row);
    void ListKlonowChosen(const QString &text);
    void stepButton(QToolButton *b, bool done);
    void SpeedDodajClick();
    // A double click on a task: the key confirmation window for it.
    void GridTestDblClick();
    void ToolButOdstepyClick();
    void SzukajKlonow();
    void notYet();
    void connectDocuments();
    pyt::testbuild::TestWriter writer(pyt::testbuild::TestWriterHost &host);

    pyt::bank::TFrData &m_data;
    pyt::testbuild::TestBuilderHost *m_host;
    std::unique_ptr<pyt::testbuild::CurrentTest> m_test;
    TestGridModel *m_model;
    bool m_changing = false;  // the grid is being rebuilt: row choice does nothing
    int m_paused = 0;
    bool m_pokazac = false;
    bool m_fitting = false;  // DopasujDoOknaGlownego is moving the window
};
