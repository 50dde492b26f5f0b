#pragma once
// The text import window "Wprowadzanie z pliku nowych zadań do bazy": the file line by line in an
// editable text area, the cleaning commands, the structure of a task (question lines, variant
// lines, the Aiken answer line), and the hand-over of the tasks to the task editor one by one.
// The rules are TextImport; the window keeps the text area and the import in step.
//
//   TFrmCzytaj::open(path, editor);   // one instance, created by the task editor
#include "import/TextImport.h"
#include "tasks/TaskImport.h"
#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolBar;
class TFrmBaza;

class TFrmCzytaj : public QWidget, public pyt::tasks::ImportSource {
    Q_OBJECT
public:
    // Creates the window for the file (PlikImportu) and loads it.
    static TFrmCzytaj *open(const QString &file, TFrmBaza *editor, QWidget *parent = nullptr);
    static TFrmCzytaj *current();
    ~TFrmCzytaj() override;

    QToolBar *ToolBar1;
    QAction *ToolButton1, *ToolButton2, *ToolButton4;
    QPushButton *ButSpacje, *ButTab, *ButCofnij, *ButNumery, *ButPobierz;
    QSpinBox *SpinWiersz, *SpinWar;
    QCheckBox *CheckAiken, *CheckAutomatAiken;
    QGroupBox *GroupTypy;
    QRadioButton *RadioABCD, *Radio1234;
    QLabel *LabelPlik;
    QPlainTextEdit *Memo1;

    int KolejnyNumer = 0;
    bool fetching() const { return m_fetching; }  // ButPobierz's tag 1
    const pyt::import::TextImport &text() const { return m_text; }

    // ImportSource: the editor takes the tasks through these.
    bool hasNext() override;
    void fillNext(pyt::tasks::TaskData data, pyt::tasks::TaskRules &rules) override;
    bool automatic() override;
    void stopAutomatic() override;
    void finished() override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    TFrmCzytaj(const QString &file, TFrmBaza *editor, QWidget *parent);
    void build();
    void WczytajPlik();
    void readMemo();   // the text area, as the user may have edited it, into the import
    void showLines();  // the import's lines into the text area
    void usunPuste();
    void usunNumery();
    void startPobierania();
    void zapisz();

    QString m_file;
    QPointer<TFrmBaza> m_editor;
    pyt::import::TextImport m_text;
    bool m_fetching = false;
};
