// The selection window's handlers: applying and undoing, the control events fed to the
// SelectionState, the range fields with their summaries, the calendar, the tag letters.
#include "selection/FBazSel.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "bank/ShowFailure.h"
#include "fb/Error.h"
#include "platform/HelpPages.h"
#include "platform/PolishLocale.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "platform/SettingsStore.h"
#include "selection/KryteriaSprawdzone.h"
#include "selection/SelWidgets.h"
#include "tasks/FKalendarz.h"
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <tuple>

using namespace pyt;
using namespace pyt::selection;

namespace {

// Help context that ToolButton2 opens through showHelpPage.
constexpr int kHelpContext = 300;

// The waiting window of an apply or a summary: yellow, its text at (10, 5).
class TOknoCzekaj : public QWidget {
public:
    // A Qt::Tool window parented to the selection window, so it stays with it; the focus flag and
    // the attribute below keep keyboard focus where it was.
    explicit TOknoCzekaj(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus)
    {
        // It only tells; the selection window keeps the keyboard.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("OknoCzekaj"));
        setWindowTitle(QStringLiteral("Trwa selekcja"));
        setFixedSize(300, 50);
        // If the user closes it, Qt deletes it; m_wait is a QPointer, so it then reads null and
        // the later delete of m_wait does nothing.
        setAttribute(Qt::WA_DeleteOnClose);
    }
    static inline const QString Text = QStringLiteral("CZEKAJ - obliczenia mogą potrwać kilka minut.");

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::yellow);
        p.setPen(Qt::black);
        // The text box runs from (10, 5) to the right and bottom edges, 290 by 45 at the fixed
        // size; without a wrap flag, text too long for the line is cut off.
        p.drawText(QRect(10, 5, width() - 10, height() - 5), Qt::AlignLeft | Qt::AlignTop, Text);
    }
};

// Ticks only the first item, which fillCombos makes "Wszystkie": count 4 gives {true, false,
// false, false}, and count 0 gives an empty list.
QList<bool> onlyWszystkie(int count)
{
    QList<bool> c(count, false);
    if (count > 0)
        c[0] = true;
    return c;
}

// Index 0 is Latest and 1 is Average; any other index, including the -1 that
// ResetujKryteriaHistorii sets, gives None.
StatMode modeOf(const TSelRadioGroup *r)
{
    switch (r->itemIndex()) {
    case 0: return StatMode::Latest;
    case 1: return StatMode::Average;
    default: return StatMode::None;
    }
}

}  // namespace

// Handing the step to bank::runShowingFailures means no caller here catches errors itself; most
// callers ignore the result and go on.
bool TFrmBazSel::run(const std::function<void()> &step)
{
    return bank::runShowingFailures(step);
}

void TFrmBazSel::connectControls()
{
    connect(ToolButton3, &QToolButton::clicked, this, &TFrmBazSel::SpeedSelClick);
    connect(ToolButton4, &QToolButton::clicked, this, &TFrmBazSel::SpeedFullClick);
    connect(ToolButOdtworz, &QToolButton::clicked, this, &TFrmBazSel::ToolButOdtworzClick);
    connect(ToolButton7, &QToolButton::clicked, this, &TFrmBazSel::ToolButton7Click);
    connect(ToolButton2, &QToolButton::clicked, this, [] { showHelpPage(kHelpContext); });
    connect(ToolButton1, &QToolButton::clicked, this, &QWidget::close);

    // The filler click passes the grid's object name, so these names must match the "DBGridA",
    // "DBGridD" and "DBGridT" that ZaznaczWszystkieRekordy compares.
    for (TMarkGrid *g : {DBGridA, DBGridD, DBGridT}) {
        connect(g, &TMarkGrid::cellClicked, this, [this] { react(SelectionEvent::GridClick); });
        connect(g, &TMarkGrid::fillerClicked, this, [this, g] { ZaznaczWszystkieRekordy(g->objectName()); });
    }
    // Clicking row 10 sets the scroll value to 3; any row up to 7 gives 0.
    for (QListWidget *l : {ListTemat, ListGrupy})
        connect(l, &QListWidget::itemClicked, this, [this, l](QListWidgetItem *item) {
            // Seven entries stay in sight above the one clicked.
            l->verticalScrollBar()->setValue(std::max(0, l->row(item) - 7));
            react(SelectionEvent::ListClick);
        });
    // Every topic is selected before the state hears the event, so its reaction sees the full
    // selection.
    connect(Button1, &QPushButton::clicked, this, [this] {
        ListTemat->selectAll();
        react(SelectionEvent::SelectAllTopics);
    });
    for (TSelRadioGroup *r : {RadioGWar, RadioBMP})
        connect(r, &TSelRadioGroup::clicked, this, [this] { react(SelectionEvent::RadioClick); });
    for (TCheckCombo *c : {ComboPoziom, ComboStandard}) {
        connect(c, &TCheckCombo::changed, this, [this, c](int index) { comboChanged(c, index); });
        // This does something only after comboChanged has set the flag; the flag is cleared first,
        // so a later leave without a change does nothing.
        connect(c, &TCheckCombo::mouseLeft, this, [this, c] {
            if (!m_comboChanged)
                return;
            m_comboChanged = false;
            (PanelAkt->isVisible() ? PanelAkt : PanelOK)->setFocus();
            c->hidePopup();
        });
    }
    // Each field reports edits with its side; the filter lets its FocusOut reach rangeLeft through
    // eventFilter, and the box click goes to rangeBoxClicked by kind.
    for (const Range &r : ranges()) {
        for (QLineEdit *e : {r.od, r.do_}) {
            const RangeSide side = e == r.od ? RangeSide::Lower : RangeSide::Upper;
            connect(e, &QLineEdit::textChanged, this, [this, r, side] { rangeEdited(r, side); });
            e->installEventFilter(this);
        }
        connect(r.check, &QCheckBox::clicked, this, [this, k = r.kind] { rangeBoxClicked(k); });
    }
    for (auto [radio, kind] : {std::pair{RadioLatw, RangeKind::Easiness}, std::pair{RadioMoc, RangeKind::Power},
                               std::pair{RadioOpu, RangeKind::Omissions}})
        connect(radio, &TSelRadioGroup::clicked, this, [this, k = kind] { statisticsChosen(k); });
    // The calendar buttons serve only the date fields of the created and last-use ranges.
    for (auto [button, edit] : {std::pair{SpeedKalendarzOd, EditOd}, std::pair{SpeedKalendarzDo, EditDo},
                                std::pair{SpeedKalendarzUOd, EditUOd}, std::pair{SpeedKalendarzUDo, EditUDo}})
        connect(button, &QToolButton::clicked, this, [this, e = edit] { calendar(e); });
    // Needed so that the Leave of the window itself reaches eventFilter and restores enlarged
    // sizes.
    installEventFilter(this);
}

// The six ranges in a fixed order, each pairing a kind with its box and its lower and upper
// fields; connectControls and eventFilter both find fields through it. The list is built anew on
// every call.
QList<TFrmBazSel::Range> TFrmBazSel::ranges() const
{
    return {{RangeKind::Created, CheckData, EditOd, EditDo},      {RangeKind::Uses, CheckRazy, SpinEdOd, SpinEdDo},
            {RangeKind::LastUse, CheckUDo, EditUOd, EditUDo},     {RangeKind::Easiness, CheckLatwo, SpinEdLaOd, SpinEdLaDo},
            {RangeKind::Power, CheckMoc, EdMOd, EdMDo},           {RangeKind::Omissions, CheckOpu, EdOpOd, EdOpDo}};
}

// ---- opening ----

void TFrmBazSel::FormShow()
{
    // The state hears of the opening first; the indicator is set at the end.
    m_state.shown();
    // If opening the dataset fails, the error is shown and the rest of the opening still runs.
    if (!m_data.IBDataSet_D->isOpen())
        run([this] { m_data.IBDataSet_D->open(); });
    ListTemat_Height = ListTemat->height();
    ListGrupy_Height = ListGrupy->height();
    // A saved place is used only when it is valid; otherwise the window keeps its own geometry.
    if (place().isValid())
        setGeometry(place());
    IleZadanWBazie();
    setKryteriaSprawdzone(true);
    markCriteriaInForce();
    ResetujKryteriaHistorii();
    fillCombos();
    // A caption from the settings replaces the box title only when it is not empty.
    for (auto [box, key] : {std::pair{GroupPoziom, "NAZWApoziomy"}, std::pair{GroupStandard, "NAZWAstandardy"}}) {
        const QString caption = SettingsStore::read(QLatin1String(key));
        if (!caption.isEmpty())
            box->setTitle(caption);
    }
    // Both lists fill inside one step; if OdswiezListeGrup returns nothing, the group list keeps
    // what it had.
    run([this] {
        fillList(ListTemat, WszystkieTematy(m_sel), true);
        if (const auto groups = OdswiezListeGrup(m_sel, {}))
            fillList(ListGrupy, *groups, false);
    });
    ZamknijQueryTMP(*m_data.QueryTMP);
    bool tags = false;
    // If the check fails, tags stays false and the tag-letter button stays hidden.
    run([&] { tags = bank::HistoriaMaKolumneTAG(m_data.database()); });
    ToolButton7->setVisible(tags);
    m_state.PanelAkt = false;
    syncIndicator();
}

void TFrmBazSel::markCriteriaInForce()
{
    // The authors, sections and types of the selection in force (none kept: all of them), so that
    // "Zastosuj kryteria" on a window opened again never widens the selection unseen.
    const bank::LastSelection in =
        m_data.QueryZB->selectSQL() == fullStatement() ? bank::LastSelection{} : m_data.lastSelection();
    for (auto [grid, ids] : {std::pair{DBGridA, &in.DBGrid_A_Sel}, std::pair{DBGridD, &in.DBGrid_D_Sel},
                             std::pair{DBGridT, &in.DBGrid_T_Sel}}) {
        if (ids->isEmpty()) {
            grid->markAll();
            continue;
        }
        // Earlier marks are dropped first, so only the kept ids end up marked.
        grid->clearMarks();
        for (int id : *ids)
            grid->markId(id);
    }
}

void TFrmBazSel::ResetujKryteriaHistorii()
{
    // Five boxes are ticked while their fields and radios are disabled; the omissions range is
    // left as it is.
    for (QCheckBox *c : {CheckData, CheckRazy, CheckUDo, CheckLatwo, CheckMoc})
        c->setChecked(true);
    for (QWidget *w : {GroupData, GroupRazy, GroupUData, PanelLatw, PanelMoc, static_cast<QWidget *>(RadioLatw),
                       static_cast<QWidget *>(RadioMoc)})
        w->setEnabled(false);
    // With no item chosen, modeOf reads these groups as None.
    RadioLatw->setItemIndex(-1);
    RadioMoc->setItemIndex(-1);
    // The uses, easiness and power fields are emptied; the date fields keep their text.
    for (QLineEdit *e : {SpinEdOd, SpinEdDo, SpinEdLaOd, SpinEdLaDo, EdMOd, EdMDo})
        e->clear();
    m_state.PanelAkt = false;
    syncIndicator();
}

void TFrmBazSel::fillCombos()
{
    for (auto [combo, ds] : {std::pair{ComboPoziom, m_data.IBDataSet_P}, std::pair{ComboStandard, m_data.IBDataSet_R}}) {
        // "Wszystkie" is always item 0, which criteria and onlyWszystkie rely on.
        QStringList items{QStringLiteral("Wszystkie")};
        run([&, d = ds] {
            if (!d->isOpen())
                d->open();
            // Every record is fetched first, so recordCount covers the whole table and not only
            // the rows already read.
            d->fetchAll();
            const int name = d->fieldIndex(QStringLiteral("NAZWA"));
            for (int r = 0; r < d->recordCount(); ++r)
                items << d->valueAt(r, name).toString();
        });
        // If the step failed, the combo gets "Wszystkie" plus whatever names were read before the
        // failure.
        combo->setItems(items);
    }
}

// ---- waiting window, counts, indicator ----

void TFrmBazSel::PokazOknoCzekaj()
{
    // Any earlier waiting window is dropped, so only one is shown.
    delete m_wait;
    m_wait = new TOknoCzekaj(this);
    m_wait->move(frameGeometry().topLeft());
    m_wait->show();
    // Events are processed so the window paints before the long work blocks the event loop.
    QCoreApplication::processEvents();
}

// This runs from a ScopeGuard, possibly while an exception unwinds, so a close error is only
// logged and never thrown.
void TFrmBazSel::ZamknijOknoCzekaj()
{
    try {
        ZamknijQueryTMP(*m_data.QueryTMP);
    } catch (const fb::Error &e) {
        qWarning("QueryTMP: %s", qPrintable(e.text()));
    }
    // Whether this window was active is read before the waiting window goes; focus comes back if
    // it was active, or if no window is active and this one is visible.
    const bool active = m_wait && isActiveWindow();
    delete m_wait;
    if (active || (QApplication::activeWindow() == nullptr && isVisible()))
        activateWindow();
    IleZadanWBazie();
}

void TFrmBazSel::IleZadanWBazie()
{
    // The counts shown elsewhere are refreshed by whoever listens to the data module's signal.
    Q_EMIT m_data.taskCountsChanged();
}

void TFrmBazSel::syncIndicator()
{
    // Exactly one of the two panels is visible at any time.
    PanelAkt->setVisible(m_state.PanelAkt);
    PanelOK->setVisible(!m_state.PanelAkt);
}

void TFrmBazSel::react(SelectionEvent e)
{
    // The state decides the reaction; this window only empties lists and updates the panels as it
    // says.
    const Reaction r = m_state.on(e);
    if (r.emptyTopics)
        ListTemat->clear();
    if (r.emptyGroups)
        ListGrupy->clear();
    syncIndicator();
}

// ---- lists and criteria ----

void TFrmBazSel::fillList(QListWidget *list, const QStringList &entries, bool topics)
{
    list->clear();
    for (const QString &entry : entries) {
        // A topic entry is "name=ID"; only the name shows.
        auto *item = new QListWidgetItem(topics ? entry.left(entry.lastIndexOf(QLatin1Char('='))) : entry, list);
        // The full entry is kept in the item, and listChoice reads it back from there.
        item->setData(Qt::UserRole, entry);
    }
    // A freshly filled list starts with every entry selected.
    list->selectAll();
    list->scrollToTop();
}

// Returns every stored entry and the selected ones: three items with two selected give three
// entries and two selected. The bool is unused.
ListChoice TFrmBazSel::listChoice(QListWidget *list, bool) const
{
    ListChoice c;
    for (int i = 0; i < list->count(); ++i) {
        const QString entry = list->item(i)->data(Qt::UserRole).toString();
        c.entries << entry;
        if (list->item(i)->isSelected())
            c.selected << entry;
    }
    return c;
}

SelectionCriteria TFrmBazSel::criteria() const
{
    SelectionCriteria c;
    c.authors = {DBGridA->marks(), DBGridA->rowTotal()};
    c.sections = {DBGridD->marks(), DBGridD->rowTotal()};
    c.types = {DBGridT->marks(), DBGridT->rowTotal()};
    c.topics = listChoice(ListTemat, true);
    c.groups = listChoice(ListGrupy, false);
    // An unset radio (-1) is read as index 0.
    c.variantOrder = YesNoAll(std::max(0, RadioGWar->itemIndex()));
    c.pictures = YesNoAll(std::max(0, RadioBMP->itemIndex()));
    for (auto [combo, choice] : {std::pair{ComboPoziom, &c.levels}, std::pair{ComboStandard, &c.standards}}) {
        const QList<bool> checked = combo->checked();
        // value(0) gives false on an empty list; the other ticked items are passed by their text.
        choice->wszystkie = checked.value(0);
        choice->checked.clear();
        for (int i = 1; i < checked.size(); ++i)
            if (checked.at(i))
                choice->checked << combo->itemText(i);
    }
    c.created = {CheckData->isChecked(), EditOd->text(), EditDo->text()};
    c.uses = {CheckRazy->isChecked(), SpinEdOd->text(), SpinEdDo->text()};
    c.lastUse = {CheckUDo->isChecked(), EditUOd->text(), EditUDo->text()};
    c.easiness = {CheckLatwo->isChecked(), modeOf(RadioLatw), SpinEdLaOd->text(), SpinEdLaDo->text()};
    c.power = {CheckMoc->isChecked(), modeOf(RadioMoc), EdMOd->text(), EdMDo->text()};
    c.omissions = {CheckOpu->isChecked(), modeOf(RadioOpu), EdOpOd->text(), EdOpDo->text()};
    c.tags = m_data.session().SelectionTags;
    return c;
}

// ---- applying and undoing ----

void TFrmBazSel::SpeedSelClick()
{
    PokazOknoCzekaj();
    // The guard closes the waiting window on every exit, including a thrown error or a stopped
    // apply.
    const ScopeGuard end([this] { ZamknijOknoCzekaj(); });
    run([this] {
        const SelectionCriteria c = criteria();
        m_remarking = {QStringLiteral("DBGridA"), QStringLiteral("DBGridD"), QStringLiteral("DBGridT")};
        const ScopeGuard remarked([this] { m_remarking.clear(); });
        // Guards run in reverse order: the indicator is synced first, then m_remarking is cleared,
        // whether the step ends normally or fails.
        const ScopeGuard shown([this] { syncIndicator(); });
        // A stopped apply leaves the lists alone and the state not applied.
        if (ZastosujSelekcje(m_sel, m_state, c, this) == ApplyResult::Stopped)
            return;
        if (const auto topics = OdswiezListeTematow(m_sel, c.topics))
            fillList(ListTemat, *topics, true);
        if (const auto groups = OdswiezListeGrup(m_sel, c.groups))
            fillList(ListGrupy, *groups, false);
        IleZadanWBazie();
        // The state is marked applied only after the lists and counts are refreshed.
        m_state.applied();
    });
}

void TFrmBazSel::SpeedFullClick()
{
    // The power and easiness boxes brought in line with their fields; values typed stay.
    for (auto [box, radio, fields, kind] : {std::tuple{CheckMoc, RadioMoc, PanelMoc, RangeKind::Power},
                                            std::tuple{CheckLatwo, RadioLatw, PanelLatw, RangeKind::Easiness}}) {
        // A ticked box, or a statistic not chosen, gets the box's own handling; otherwise the
        // radio and fields are enabled again with their values.
        if (box->isChecked() || radio->itemIndex() < 0) {
            rangeBoxClicked(kind);
        } else {
            radio->setEnabled(true);
            fields->setEnabled(true);
        }
    }
    setKryteriaSprawdzone(true);
    // A failure inside this step skips the rest of the step, but the resets below it still run.
    run([this] {
        m_remarking = {QStringLiteral("DBGridA"), QStringLiteral("DBGridD"), QStringLiteral("DBGridT")};
        const ScopeGuard remarked([this] { m_remarking.clear(); });
        CofnijSelekcje(m_sel, m_state, this);
        for (TMarkGrid *g : {DBGridA, DBGridD, DBGridT})
            g->markAll();
        fillList(ListTemat, WszystkieTematy(m_sel), true);
        ZamknijQueryTMP(*m_data.QueryTMP);
    });
    ListGrupy->clear();
    IleZadanWBazie();
    CheckData->setFocus();
    // Index 0 of the radios is taken as the "all" choice, matching the default that criteria
    // reads.
    RadioGWar->setItemIndex(0);
    RadioBMP->setItemIndex(0);
    for (TCheckCombo *c : {ComboPoziom, ComboStandard}) {
        c->setChecked(onlyWszystkie(c->count()));
        c->setToolTip(c->checkedText());
    }
    QCoreApplication::processEvents();
    // If a task editor is open, it hears of the change only after events have been processed.
    if (bank::TaskEditorLink *editor = m_data.taskEditor())
        editor->typeChanged();
    m_state.undone();
    syncIndicator();
}

bool TFrmBazSel::removeSelection(bank::TFrData &data)
{
    if (TFrmBazSel *w = current()) {
        // The window handles and shows its own errors here, so failure shows up only in the return
        // value.
        w->SpeedFullClick();
    } else {
        // With no window, a throwaway selection and state undo the selection on the data module.
        ModuleSelection sel(data);
        SelectionState state;
        try {
            CofnijSelekcje(sel, state);
        } catch (const fb::Error &e) {
            Prompter::current().error(e.text());
            return false;
        }
        setKryteriaSprawdzone(true);
        Q_EMIT data.taskCountsChanged();
    }
    // True only when QueryZB is open with the full statement, whichever path was taken.
    return data.QueryZB->isOpen() && data.QueryZB->selectSQL() == fullStatement();
}

void TFrmBazSel::ToolButOdtworzClick()
{
    run([this] {
        m_remarking = {QStringLiteral("DBGridA"), QStringLiteral("DBGridD"), QStringLiteral("DBGridT")};
        const ScopeGuard remarked([this] { m_remarking.clear(); });
        if (selection::ToolButOdtworzClick(m_sel, m_state))
            IleZadanWBazie();
    });
}

void TFrmBazSel::ToolButton7Click()
{
    const QString def = QStringLiteral("L");
    const auto letters = Prompter::current().input(QStringLiteral("Selekcja wg litery/liter TAGu historii"),
                                                   QStringLiteral("Jaki wydział: *, A, F, L, S"), def);
    // Cancelling the prompt stores "L", the same as accepting the default.
    m_data.session().SelectionTags = letters.value_or(def);
}

void TFrmBazSel::ZaznaczWszystkieRekordy(const QString &gridName)
{
    for (TMarkGrid *g : {DBGridA, DBGridD, DBGridT}) {
        if (g->objectName() != gridName)
            continue;
        bank::Dataset *ds = g->dataset();
        // With the dataset closed, nothing is marked and the state is not told.
        if (!ds->isOpen())
            return;
        // Every row is fetched with the grid standing still, then the current row comes back.
        const QVariant id = ds->value(QStringLiteral("ID"));
        // The guard re-enables the controls even if fetching or locating throws.
        ds->disableControls();
        {
            const ScopeGuard enabled([ds] { ds->enableControls(); });
            ds->fetchAll();
            // A null ID, as on an empty dataset, skips the locate.
            if (!id.isNull())
                ds->locate(QStringLiteral("ID"), id);
        }
        g->markAll();
        react(SelectionEvent::MarkAllRows);
    }
}

void TFrmBazSel::comboChanged(TCheckCombo *combo, int index)
{
    // comboChecked works out the new ticks from the old ones and the clicked index; the tooltip
    // then lists what is ticked.
    combo->setChecked(comboChecked(combo->checked(), index));
    combo->setToolTip(combo->checkedText());
    combo->update();
    // The flag lets the next mouseLeft move focus away and close the popup.
    m_comboChanged = true;
    react(SelectionEvent::ComboChange);
}

// ---- mouse and focus ----

bool TFrmBazSel::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonRelease:
        // A release on either indicator panel or its images and labels applies the criteria, and
        // the event is consumed.
        for (QObject *w : {static_cast<QObject *>(PanelOK), static_cast<QObject *>(PanelAkt), static_cast<QObject *>(Image1),
                           static_cast<QObject *>(Image2), static_cast<QObject *>(Label5), static_cast<QObject *>(Label7)})
            if (o == w) {
                SpeedSelClick();
                return true;
            }
        break;
    case QEvent::FocusOut:
        // Leaving a range field goes to rangeLeft with the field's side.
        for (const Range &r : ranges())
            if (o == r.od || o == r.do_)
                rangeLeft(r, o == r.od ? RangeSide::Lower : RangeSide::Upper);
        break;
    case QEvent::Enter:
        // Entering a grid or list enlarges it; entering the criteria box or the toolbar restores
        // designed sizes.
        if (o == DBGridA || o == DBGridD || o == DBGridT || o == ListTemat || o == ListGrupy)
            enlarge(static_cast<QWidget *>(o));
        else if (o == GroupKryteria || o->objectName() == QLatin1String("ToolBar1"))
            restoreSizes();
        break;
    case QEvent::Leave:
        if (o == this)
            restoreSizes();
        break;
    default:
        break;
    }
    // Every event not consumed above is passed on to QWidget's own filter.
    return QWidget::eventFilter(o, e);
}
