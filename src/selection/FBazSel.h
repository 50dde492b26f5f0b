#pragma once
// The window "Selekcja zadań" (TFrmBazSel): the criteria of the selection with the three grids,
// the topic and group lists, the radio groups, the level and standard combos and the six ranges,
// the indicator PanelAkt over PanelOK and the count of the selected tasks. It reads its controls
// into SelectionCriteria and calls the selection rules; SelectionState says what each control
// event does to the indicator and the lists.
//
//   TFrmBazSel *w = TFrmBazSel::open(data, parent, &host);   // one instance, not modal
//   w->SpeedSelClick();                                        // also at start-up with tag letters
#include "bank/WindowLinks.h"
#include "selection/RangeFields.h"
#include "selection/SelectionApply.h"
#include "selection/SelectionState.h"
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class TCheckCombo;
class TMarkGrid;
class TSelRadioGroup;

namespace pyt::bank { class TFrData; }

class TFrmBazSel : public QWidget, public pyt::bank::SelectionGrids, public pyt::selection::SelectionHost {
    Q_OBJECT
public:
    // The one window: created on first use, brought forward afterwards, released when closed. The
    // host runs the pending temporary copy after an apply (none: nothing to run).
    static TFrmBazSel *open(pyt::bank::TFrData &data, QWidget *parent = nullptr,
                            pyt::selection::SelectionHost *host = nullptr);
    static TFrmBazSel *current();
    ~TFrmBazSel() override;

    // "Zastosuj kryteria": the criteria become the task statement.
    void SpeedSelClick();
    // "Cofnij selekcję": the whole bank; the task editor calls it before inserting tasks.
    void SpeedFullClick();
    // The task editor's removal of the selection: "Cofnij selekcję" of the open window, or the
    // same on the data module while the window is closed. False when the bank refused it.
    static bool removeSelection(pyt::bank::TFrData &data);
    // "Przywróć ostatnią selekcję": the statement saved in "Query.TMP".
    void ToolButOdtworzClick();
    // The tag letters asked for (SelectionTags).
    void ToolButton7Click();
    // Marks every row of "DBGridA", "DBGridD" or "DBGridT" as a click there would.
    void ZaznaczWszystkieRekordy(const QString &gridName);

    const pyt::selection::SelectionState &state() const { return m_state; }
    // The last balloon shown at a range's lower field.
    QString balloonHeader() const { return m_balloonHeader; }
    QString balloonText() const { return m_balloonText; }
    // The waiting window while it is shown.
    QWidget *waitingWindow() const { return m_wait; }

    // Controls, named as in the window.
    QToolButton *ToolButton3, *ToolButton4, *ToolButOdtworz, *ToolButton7, *ToolButton2, *ToolButton1;
    QLabel *LabelSelekcja, *LabelZad;
    QFrame *PanelAkt, *PanelOK;
    QLabel *Image1, *Image2, *Label5, *Label7;
    TMarkGrid *DBGridA, *DBGridD, *DBGridT;
    QListWidget *ListTemat, *ListGrupy;
    QPushButton *Button1;
    TSelRadioGroup *RadioGWar, *RadioBMP;
    QGroupBox *GroupPoziom, *GroupStandard;
    TCheckCombo *ComboPoziom, *ComboStandard;
    QGroupBox *GroupKryteria;
    QCheckBox *CheckData, *CheckRazy, *CheckUDo, *CheckLatwo, *CheckMoc, *CheckOpu;
    QWidget *GroupData, *GroupRazy, *GroupUData, *PanelLatw, *PanelMoc, *PanelOpu;
    QLineEdit *EditOd, *EditDo, *SpinEdOd, *SpinEdDo, *EditUOd, *EditUDo;
    QLineEdit *SpinEdLaOd, *SpinEdLaDo, *EdMOd, *EdMDo, *EdOpOd, *EdOpDo;
    QToolButton *SpeedKalendarzOd, *SpeedKalendarzDo, *SpeedKalendarzUOd, *SpeedKalendarzUDo;
    TSelRadioGroup *RadioLatw, *RadioMoc, *RadioOpu;

    // SelectionGrids: the data module re-marks the grids through these.
    pyt::bank::Dataset *gridDataset(const QString &gridName) override;
    void tickCurrentRow(const QString &gridName) override;
    void tickAllRows(const QString &gridName) override;
    void showUpdatePanel() override;
    // SelectionHost: the pending temporary copy, through the host given.
    void KopiaTMP() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    TFrmBazSel(pyt::bank::TFrData &data, QWidget *parent);
    static QRect &place();
    void build();
    QWidget *buildToolbar();
    QWidget *buildIndicator();
    QWidget *buildLists();
    QWidget *buildCriteria();
    void connectControls();

    // Opening (FormShow) and its parts.
    void FormShow();
    void markCriteriaInForce();
    void ResetujKryteriaHistorii();
    void fillCombos();
    // The waiting window; ZamknijOknoCzekaj is step 6 of the apply, run on every exit.
    void PokazOknoCzekaj();
    void ZamknijOknoCzekaj();
    void IleZadanWBazie();
    void syncIndicator();
    void react(pyt::selection::SelectionEvent e);
    void fillList(QListWidget *list, const QStringList &entries, bool topics);
    pyt::selection::ListChoice listChoice(QListWidget *list, bool topics) const;
    pyt::selection::SelectionCriteria criteria() const;
    // Runs a step; its refusal or the bank's error is shown. False when it failed.
    bool run(const std::function<void()> &step);

    // Range fields.
    struct Range {
        pyt::selection::RangeKind kind;
        QCheckBox *check;
        QLineEdit *od, *do_;
    };
    QList<Range> ranges() const;
    void rangeEdited(const Range &r, pyt::selection::RangeSide side);
    void rangeLeft(const Range &r, pyt::selection::RangeSide side);
    void rangeBoxClicked(pyt::selection::RangeKind kind);
    void statisticsChosen(pyt::selection::RangeKind kind);
    void summary(pyt::selection::SummaryOp op, const Range &r);
    void calendar(QLineEdit *field);
    void comboChanged(TCheckCombo *combo, int index);

    pyt::bank::TFrData &m_data;
    pyt::selection::ModuleSelection m_sel;
    pyt::selection::SelectionState m_state;
    pyt::selection::SelectionHost *m_host = nullptr;
    QPointer<QWidget> m_wait;
    QString m_balloonHeader, m_balloonText;
    int ListTemat_Height = 0, ListGrupy_Height = 0;
    QStringList m_remarking;  // grids whose marks the next tick replaces
    bool m_comboChanged = false;
    // The hover enlargement: the grid or list grown, and its designed place.
    void enlarge(QWidget *w);
    void restoreSizes();
    QPointer<QWidget> m_enlarged;
    QRect m_designed;
    bool m_shownOnce = false;
};
