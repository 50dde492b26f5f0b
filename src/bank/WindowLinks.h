#pragma once
// The narrow links through which the data module reaches the windows that are open: each window
// registers its link with TFrData while it is open (setTaskEditor, setTestBuilder,
// setSelectionGrids) and removes it when it closes. The data module never sees a window class.
#include <QImage>
#include <QList>
#include <QString>

namespace pyt::bank {

class Dataset;

// A window that shows pictures (the task editor, the list editor for groups).
class PictureWindow {
public:
    virtual ~PictureWindow() = default;
    virtual void clearImage() = 0;                                  // Image1
    virtual void setImage(const QImage &image) = 0;
    virtual void setPictureButtonsEnabled(bool enabled) = 0;        // SpeedPodglad, SpeedZapiszBMP, ButtonUsunBMP
    virtual void setPictureScrollBar(bool visible, int maximum) = 0; // ScrollBMP
    virtual void setPictureCaption(const QString &caption) = 0;     // GroupBMP
};

// What the data module asks of the task editor while it is open.
class TaskEditorLink {
public:
    virtual ~TaskEditorLink() = default;
    virtual bool isVisible() const { return true; }
    virtual void markSaveButtons() {}                 // a new task: the save buttons light up
    virtual void resetMarks() {}                      // after a post
    virtual void markNavigatorEdited() {}             // after an edit starts
    virtual bool DanePoprawne() { return true; }      // the task validation
    virtual void ZapiszKlucz() {}                     // answer boxes into KLUCZ
    virtual void showChangeMarker(bool visible) { Q_UNUSED(visible); }  // Shape1
    virtual void showChangeBalloon(const QString &text) { Q_UNUSED(text); }
    virtual void setTopicSelector(const QString &hint, bool enabled) { Q_UNUSED(hint); Q_UNUSED(enabled); }
    // The current task changed: selector hints, history averages, type layout, answer boxes, key.
    virtual void taskShown() {}
    virtual void typeChanged() {}
    // The record lock was refused: answer boxes cleared and the stored key shown again.
    virtual void lockRefused() {}
    virtual PictureWindow *pictureWindow() { return nullptr; }
};

// What the data module asks of the test builder while it is open.
class TestBuilderLink {
public:
    virtual ~TestBuilderLink() = default;
    virtual bool interleaveComputed() const { return false; }
    virtual void PrzeplotNieaktualny() {}
};

// What the data module asks of the print schema window while it exists (the schema dataset's
// handlers): the window's settings go into the row before it is stored, a changed schema is
// stored before the row moves or the list closes, and the moved-to row is loaded.
class SchemaWindowLink {
public:
    virtual ~SchemaWindowLink() = default;
    virtual void schemaBeforePost() {}
    virtual void schemaBeforeScroll() {}
    virtual void schemaAfterScroll() {}
    virtual void schemaBeforeClose() {}
    virtual void schemaAfterOpen() {}
};

// Grids of the selection window, ticked by ZaznaczWybraneRekordy.
class SelectionGrids {
public:
    virtual ~SelectionGrids() = default;
    virtual Dataset *gridDataset(const QString &gridName) = 0;
    virtual void tickCurrentRow(const QString &gridName) = 0;
    virtual void tickAllRows(const QString &gridName) = 0;
    // Around the re-marking after a list editor closed: the window is being brought up to date,
    // then offers PanelAkt ("Aktualizuj selekcję").
    virtual void beginRefresh() {}
    virtual void showUpdatePanel() {}
    virtual void endRefresh() {}
};

// The rows marked in the selection window's grids at the last selection (IDs).
struct LastSelection {
    QList<int> DBGrid_A_Sel, DBGrid_D_Sel, DBGrid_T_Sel;
};

}
