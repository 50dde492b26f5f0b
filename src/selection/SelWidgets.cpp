/*
 * Provides three widgets for the selection window. TMarkGrid shows one dataset column as a table
 * and keeps its own list of marked task IDs, m_marks, which outlives a reopened dataset. showMarks
 * mirrors m_marks onto the view's selection, and a user's selection changes flow back into it;
 * m_programMarks keeps the mirroring from being read back as user input. TCheckCombo puts a check
 * box on each item, toggles them in the open list without closing it, and paints the checked names
 * as its text. TSelRadioGroup is a group box of radio buttons whose index is the button's id.
 */
#include "selection/SelWidgets.h"
#include "bank/Dataset.h"
#include "bank/DatasetModel.h"
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QToolTip>

using pyt::bank::Dataset;
using pyt::bank::DatasetModel;

namespace {

// The grid's own caption over the dataset's column ("Autor" over NAZWISKO).
class CaptionModel : public QIdentityProxyModel {
public:
    // Replaces every horizontal header's display text with one caption; all other roles and
    // orientations pass through.
    CaptionModel(const QString &caption, QObject *parent) : QIdentityProxyModel(parent), m_caption(caption) {}
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return m_caption;
        return QIdentityProxyModel::headerData(section, o, role);
    }

private:
    QString m_caption;
};

}

// ---- TMarkGrid ----

TMarkGrid::TMarkGrid(const QString &name, Dataset *ds, const QString &field, const QString &caption, QWidget *parent)
    : QTableView(parent), m_ds(ds), m_model(new DatasetModel(ds, this))
{
    // Data flows from the dataset through a one-field DatasetModel and the caption proxy to the
    // view. Selection indexes therefore refer to the proxy, whose rows match the dataset's rows.
    setObjectName(name);
    m_model->setFields({field});
    auto *captioned = new CaptionModel(caption, this);
    captioned->setSourceModel(m_model);
    setModel(captioned);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    // Rows are 22 px high, the same figure TFrmBazSel::enlarge allows per row.
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);
    setToolTip(QStringLiteral("kliknięcie nazwy tabeli zaznacza wszystkie wiersze"));
    // A click on the column header is passed on as fillerClicked, like a press below the last row.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TMarkGrid::fillerClicked);
    connect(this, &QAbstractItemView::clicked, this, &TMarkGrid::cellClicked);
    // Selection changes made by showMarks are ignored here; only the user's changes update
    // m_marks.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_programMarks)
            selectionByUser();
    });
    // A reopened dataset shows the marks kept until the program marks anew.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TMarkGrid::showMarks);
}


int TMarkGrid::idAt(int row) const
{
    // Reads the ID field of the given dataset row.
    return m_ds->valueAt(row, m_ds->fieldIndex(QStringLiteral("ID"))).toInt();
}

int TMarkGrid::rowTotal() const
{
    if (!m_ds->isOpen())
        return 0;
    // All records are fetched first, so the count covers the whole dataset and not just the rows
    // loaded so far.
    m_ds->fetchAll();
    return m_ds->recordCount();
}

int TMarkGrid::rowOfId(int id) const
{
    // Linear search over the loaded records; -1 when the ID is absent.
    for (int r = 0; r < m_ds->recordCount(); ++r)
        if (idAt(r) == id)
            return r;
    return -1;
}

void TMarkGrid::markAll()
{
    m_marks.clear();
    const int n = rowTotal();
    for (int r = 0; r < n; ++r)
        m_marks << idAt(r);
    showMarks();
}

void TMarkGrid::clearMarks()
{
    m_marks.clear();
    showMarks();
}

void TMarkGrid::markId(int id)
{
    // Marks hold no duplicate IDs.
    if (!m_marks.contains(id))
        m_marks << id;
    showMarks();
}

void TMarkGrid::showMarks()
{
    m_programMarks = true;
    QItemSelection sel;
    if (m_ds->isOpen()) {
        // Both the dataset and the model are fully fetched, so a marked row beyond the first
        // loaded batch can still be selected.
        m_ds->fetchAll();
        while (m_model->canFetchMore({}))
            m_model->fetchMore({});
    }
    for (int id : m_marks) {
        // While the dataset is closed nothing is selected, but m_marks is kept for the next reset.
        const int r = m_ds->isOpen() ? rowOfId(id) : -1;
        if (r >= 0 && r < m_model->rowCount())
            sel.select(model()->index(r, 0), model()->index(r, model()->columnCount() - 1));
    }
    // ClearAndSelect makes the view's selection exactly the marked rows.
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_programMarks = false;
}

void TMarkGrid::selectionByUser()
{
    // Rebuilds the marks from the user's selection. IDs still selected keep their old order, and
    // new ones follow in row order: marks [7,3] with selected IDs 3, 7, 9 become [7,3,9].
    QList<int> rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    QList<int> now;
    for (int r : rows)
        now << idAt(r);
    QList<int> kept;
    for (int id : std::as_const(m_marks))
        if (now.contains(id))
            kept << id;
    for (int id : std::as_const(now))
        if (!kept.contains(id))
            kept << id;
    m_marks = kept;
}

bool TMarkGrid::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        // A press on the empty area below the rows is reported as fillerClicked and consumed, so
        // it does not clear the selection.
        if (!indexAt(m->position().toPoint()).isValid()) {
            Q_EMIT fillerClicked();
            return true;
        }
    } else if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        // Over the empty area, a hint replaces the widget's own tooltip.
        if (!indexAt(h->pos()).isValid()) {
            QToolTip::showText(h->globalPos(), QStringLiteral("Zaznacz wszystkie wiersze"), viewport());
            return true;
        }
    }
    return QTableView::viewportEvent(e);
}

// ---- TCheckCombo ----

TCheckCombo::TCheckCombo(const QString &name, QWidget *parent) : QComboBox(parent)
{
    setObjectName(name);
    // A QStandardItemModel lets each item hold a check state. The filter on the list's viewport
    // catches clicks on items.
    setModel(new QStandardItemModel(this));
    view()->viewport()->installEventFilter(this);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
}

void TCheckCombo::setItems(const QStringList &items)
{
    auto *m = static_cast<QStandardItemModel *>(model());
    m->clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *it = new QStandardItem(items.at(i));
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Every new list starts with item 0 checked and the rest unchecked.
        it->setData(i == 0 ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        m->appendRow(it);
    }
    setToolTip(checkedText());
    update();
}

QStringList TCheckCombo::items() const
{
    QStringList r;
    for (int i = 0; i < count(); ++i)
        r << itemText(i);
    return r;
}

QList<bool> TCheckCombo::checked() const
{
    QList<bool> r;
    for (int i = 0; i < count(); ++i)
        r << (itemData(i, Qt::CheckStateRole).toInt() == Qt::Checked);
    return r;
}

void TCheckCombo::setChecked(const QList<bool> &checked)
{
    // Flags beyond the item count are ignored, and so are items beyond the list's length.
    for (int i = 0; i < count() && i < checked.size(); ++i)
        setItemData(i, checked.at(i) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    update();
}

void TCheckCombo::toggleItem(int index)
{
    if (index < 0 || index >= count())
        return;
    QList<bool> c = checked();
    c[index] = !c.at(index);
    setChecked(c);
    // changed is emitted after the new check state is stored, so its handlers read the updated
    // state.
    Q_EMIT changed(index);
}

QString TCheckCombo::checkedText() const
{
    QStringList names;
    const QList<bool> c = checked();
    for (int i = 0; i < c.size(); ++i)
        if (c.at(i))
            names << itemText(i);
    return names.join(QStringLiteral(", "));
}

void TCheckCombo::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The label shows the checked names, such as "A, B", instead of the current item.
    opt.currentText = checkedText();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

bool TCheckCombo::eventFilter(QObject *o, QEvent *e)
{
    if (o == view()->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const QModelIndex i = view()->indexAt(static_cast<QMouseEvent *>(e)->position().toPoint());
        if (i.isValid())
            toggleItem(i.row());
        // Releases are consumed even off an item, so QComboBox never gets them and keeps the list
        // open.
        return true;  // the list stays open for more boxes
    }
    return QComboBox::eventFilter(o, e);
}

void TCheckCombo::leaveEvent(QEvent *e)
{
    QComboBox::leaveEvent(e);
    Q_EMIT mouseLeft();
}

void TCheckCombo::hidePopup()
{
    QComboBox::hidePopup();
    // Repainted after closing so the label shows the checked names as they now are.
    update();
}

// ---- TSelRadioGroup ----

TSelRadioGroup::TSelRadioGroup(const QString &name, const QString &caption, const QStringList &items, QWidget *parent,
                               bool horizontal)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(name);
    auto *box = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    box->setContentsMargins(6, 2, 6, 2);
    box->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        // Each button's id is its position in items, which is what itemIndex and setItemIndex use.
        m_buttons->addButton(b, i);
        box->addWidget(b);
    }
    // idClicked fires only on clicks, so setItemIndex does not emit clicked.
    connect(m_buttons, &QButtonGroup::idClicked, this, &TSelRadioGroup::clicked);
}

int TSelRadioGroup::itemIndex() const
{
    // Returns -1 when no button is checked.
    return m_buttons->checkedId();
}

void TSelRadioGroup::setItemIndex(int index)
{
    if (index < 0) {
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // lifted while all are cleared.
        m_buttons->setExclusive(false);
        for (QAbstractButton *b : m_buttons->buttons())
            b->setChecked(false);
        m_buttons->setExclusive(true);
    } else if (QAbstractButton *b = m_buttons->button(index)) {
        b->setChecked(true);
    }
}
