#pragma once
// TFrmEdBaz, the list editor: one list of the data module (authors, sections, topics, types,
// levels, standards or groups) in an editable grid, with the answer-schema panel of a type and the
// introduction and pictures of a group. Opened modally through openListEditor (FSlowniki.h); the
// sections editor opens a second one for the topics of its section.
#include "bank/DatasetModel.h"
#include "bank/FData.h"
#include "tasks/ListEditorHost.h"
#include "tasks/ListRules.h"
#include "tasks/ListText.h"
#include "tasks/RichTextMenu.h"
#include <QDialog>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QToolBar;

// The grid, able to hand its open cell editor's text to the dataset before a command runs.
class ListGrid : public QTableView {
public:
    using QTableView::QTableView;
    void commitEditor(QWidget *editor);
};

class TFrmEdBaz : public QDialog, public pyt::bank::PictureWindow {
    Q_OBJECT
public:
    TFrmEdBaz(pyt::bank::TFrData &data, pyt::tasks::ListKind list, pyt::tasks::ListEditorHost &host,
              QWidget *parent = nullptr, bool mainEditor = true);
    ~TFrmEdBaz() override;

    pyt::tasks::ListRules &rules() { return m_rules; }
    // Topics: the section whose topics are shown; new topics belong to it.
    void setTopicSection(const QVariant &sectionId, const QString &sectionName);
    // Groups: the introduction alone, the grid shrunk to nothing (grid tag 0).
    void showIntroductionOnly();

    // Controls, by their names.
    QToolBar *ToolBar1;
    QAction *ToolButZamknij, *ToolButPomoc, *ToolButUsun, *ToolButDodaj, *ToolButTematy, *ToolButtonC, *ToolButtonD,
        *ToolButtonG;
    QLabel *LabelID, *DBTextID;
    ListGrid *DBGridBazy;
    QWidget *PanelSchemat;
    RichEdit *DBRichSchemat;
    QCheckBox *DBCheckJeden, *DBCheckWypis;
    QLineEdit *DBEdit1;
    QWidget *PanelWstep;
    RichEdit *DBRichEdWstep;
    QGroupBox *GroupBMP;
    QLabel *Image1;
    QScrollBar *ScrollBMP;
    QPushButton *SpeedZapiszBMP, *SpeedPodglad, *ButtonDodajBMP, *ButtonUsunBMP;
    QMenu *PopupWklej;
    QList<QAction *> pasteItems;  // the first three items of PopupWklej
    QLabel *JvBalloonHint1;

    bool blokuj_przy_bledach_wpisu = false;
    int gridTag = 1;

    // Commands.
    void ZamknijClick();
    void SpeedDodajClick();
    void SpeedUsunClick();
    void ToolButTematyClick();
    void PokazLiczbeTematow();
    void sortBy(int column);
    void paste(pyt::tasks::PasteMode mode);
    void ButtonDodajBMPClick();
    void ButtonUsunBMPClick();

    // PictureWindow.
    void clearImage() override;
    void setImage(const QImage &image) override;
    void setPictureButtonsEnabled(bool enabled) override;
    void setPictureScrollBar(bool visible, int maximum) override;
    void setPictureCaption(const QString &caption) override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void buildGrid();
    void buildSchemaPanel();
    void buildIntroductionPanel();
    void buildTextMenu();
    void rowChanged();
    void loadRow();
    void updateCommands();
    void commitControls();
    void storeText(RichEdit *edit, const QString &field);
    void applyVariantCount();
    void showFailure(const std::exception &e);
    void guarded(const std::function<void()> &f);

    pyt::bank::TFrData &m_data;
    pyt::tasks::ListEditorHost &m_host;
    pyt::tasks::ListRules m_rules;
    pyt::bank::Dataset &m_list;
    pyt::bank::DatasetModel *m_model;
    QPointer<QWidget> m_cellEditor;
    RichTextMenu *m_textMenu = nullptr;
    QImage m_image;
    bool m_mainEditor;
    bool m_loading = false;
    bool m_syncing = false;
    bool m_quietCommit = false;
    bool m_descending = false;
    int m_sortColumn = -1;
    friend class ListCellDelegate;
};
