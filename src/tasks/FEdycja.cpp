/*
 * Implements the list editor dialog. The constructor builds the toolbar, the ID row, the grid and
 * the panels, and opens the shared dataset if it is closed. The grid is a DatasetModel over that
 * dataset, and ListCellDelegate decides which cells may be edited. rowChanged and the grid's
 * selection handler keep the dataset's current row and the grid's current index in step, with
 * m_syncing stopping them from feeding back into each other. Every command runs through guarded,
 * which turns exceptions into messages, and first calls commitControls so that the text in an open
 * cell reaches the dataset before m_rules stores anything.
 */
#include "FEdycja.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::tasks;

// A null editor does nothing; since m_cellEditor is a QPointer, this covers an editor that has
// already closed. NoHint closes the editor without moving to another cell.
void ListGrid::commitEditor(QWidget *editor)
{
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Cells are edited in place only with the update privilege (a row being added is always open),
// never beyond the column's length; a refusal is shown and the row stays as typed.
class ListCellDelegate : public QStyledItemDelegate {
public:
    explicit ListCellDelegate(TFrmEdBaz &w) : QStyledItemDelegate(&w), m_w(w) {}

    // Returning nullptr opens no editor. A QLineEdit is limited to the length of the field behind
    // its column. The editor is remembered in m_cellEditor so commitControls can push its text.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        Dataset &l = m_w.m_list;
        const bool adding = l.state() == DatasetState::Insert && index.row() == l.currentRow();
        if (!m_w.m_rules.canEdit() && !adding)
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, o, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(columnLength(l.fieldNames().value(m_w.m_model->fieldOfColumn(index.column()))));
        m_w.m_cellEditor = editor;
        return editor;
    }

    // A failure to store the cell is caught here. It is shown only when no commitControls call is
    // running.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        try {
            QStyledItemDelegate::setModelData(editor, model, index);
        } catch (const std::exception &e) {
            if (!m_w.m_quietCommit)  // a command that stores the row reports the refusal itself
                m_w.showFailure(e);
        }
    }

private:
    TFrmEdBaz &m_w;
};

TFrmEdBaz::TFrmEdBaz(TFrData &data, ListKind list, ListEditorHost &host, QWidget *parent, bool mainEditor)
    : QDialog(parent), m_data(data), m_host(host),
      m_rules(list, {*data.dataset(listInfo(list).component), data.database(), data.IBDataSet_BG},
              data.session().BankPrivileges),
      m_list(*data.dataset(listInfo(list).component)), m_mainEditor(mainEditor)
{
    setObjectName(QStringLiteral("FrmEdBaz"));
    setWindowTitle(QStringLiteral("Edycja list"));
    auto *layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The tooltip copies the long text before the shorter captions are set below, so Usuń, Dodaj
    // and Czcionka keep their long descriptions as tooltips.
    auto tool = [this](const char *text) {
        QAction *a = ToolBar1->addAction(QString::fromUtf8(text));
        a->setToolTip(a->text());
        return a;
    };
    ToolButZamknij = tool("Zamknij");
    ToolButPomoc = tool("Pomoc");
    ToolButUsun = tool("Usuń zaznaczony wiersz");
    ToolButDodaj = tool("Dodaj nowy wpis");
    ToolButTematy = tool("Edycja tematów");
    ToolButtonC = tool("Zmień czcionkę");
    ToolButtonD = tool("Indeks dolny");
    ToolButtonG = tool("Indeks górny");
    ToolButUsun->setText(QStringLiteral("Usuń"));
    ToolButDodaj->setText(QStringLiteral("Dodaj"));
    ToolButtonC->setText(QStringLiteral("Czcionka"));
    ToolButtonD->setText(QStringLiteral("x₂"));
    ToolButtonG->setText(QStringLiteral("x²"));
    layout->addWidget(ToolBar1);
    auto *idRow = new QHBoxLayout;
    idRow->setSpacing(5);
    LabelID = new QLabel(QString::fromUtf8(listmsg::kLabelPrefix) + m_rules.info().labelSuffix, this);
    if (m_rules.info().labelSuffix.isEmpty())  // levels and standards: what this program calls them
        LabelID->setText(LabelID->text()
                         + (list == ListKind::Levels ? data.session().NAZWApoziomy : data.session().NAZWAstandardy));
    DBTextID = new QLabel(this);
    idRow->addWidget(LabelID);
    idRow->addWidget(DBTextID);
    idRow->addStretch();
    layout->addLayout(idRow);
    buildGrid();
    layout->addWidget(DBGridBazy, 1);
    buildSchemaPanel();
    layout->addWidget(PanelSchemat);
    buildIntroductionPanel();
    layout->addWidget(PanelWstep, 1);
    buildTextMenu();
    JvBalloonHint1 = new QLabel(this, Qt::ToolTip);
    JvBalloonHint1->setObjectName(QStringLiteral("JvBalloonHint1"));
    JvBalloonHint1->setMargin(6);

    const bool rich = list == ListKind::Types || list == ListKind::Groups;
    // The font and subscript/superscript buttons are shown only for types and groups.
    for (QAction *a : {ToolButtonC, ToolButtonD, ToolButtonG})
        a->setVisible(rich);
    connect(ToolButZamknij, &QAction::triggered, this, &TFrmEdBaz::ZamknijClick);
    connect(ToolButPomoc, &QAction::triggered, this, [this] { m_host.showHelp(800); });
    connect(ToolButDodaj, &QAction::triggered, this, [this] { guarded([this] { SpeedDodajClick(); }); });
    connect(ToolButUsun, &QAction::triggered, this, [this] { guarded([this] { SpeedUsunClick(); }); });
    connect(ToolButTematy, &QAction::triggered, this, [this] { guarded([this] { ToolButTematyClick(); }); });
    // A new current row or a reset resyncs the grid. A change to the current row's data only
    // refreshes the commands, and not while m_loading is set.
    connect(&m_list, &Dataset::currentRowChanged, this, &TFrmEdBaz::rowChanged);
    connect(&m_list, &Dataset::wasReset, this, &TFrmEdBaz::rowChanged);
    connect(&m_list, &Dataset::rowChanged, this, [this](int row) {
        if (row == m_list.currentRow() && !m_loading)
            updateCommands();
    });
    // Topics are ordered later, by setTopicSection.
    if (m_rules.info().orderLine.size() && list != ListKind::Topics)
        setListOrder(m_list, m_rules.info().orderLine.mid(9));
    // A dataset that is already open keeps its rows and position.
    if (!m_list.isOpen()) {
        m_list.open();
        m_list.fetchAll();
    }
    resize(list == ListKind::Types || list == ListKind::Groups ? QSize(520, 520) : QSize(380, 340));
}

TFrmEdBaz::~TFrmEdBaz() = default;

// Only std::exception is caught and shown; anything else propagates.
void TFrmEdBaz::guarded(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        showFailure(e);
    }
}

void TFrmEdBaz::showFailure(const std::exception &e)
{
    // A UserError shows its own caption as an error box, an fb::Error shows its text, and any
    // other exception shows what() decoded as UTF-8.
    if (const auto *u = dynamic_cast<const UserError *>(&e))
        Prompter::current().show({u->caption(), u->text(), Icon::Error, Ok, Ok, true});
    else if (const auto *f = dynamic_cast<const fb::Error *>(&e))
        Prompter::current().error(f->text());
    else
        Prompter::current().error(QString::fromUtf8(e.what()));
}

void TFrmEdBaz::buildGrid()
{
    DBGridBazy = new ListGrid(this);
    DBGridBazy->setObjectName(QStringLiteral("DBGridBazy"));
    m_model = new DatasetModel(&m_list, this);
    m_model->setFields(m_rules.info().gridFields);
    DBGridBazy->setModel(m_model);
    DBGridBazy->setItemDelegate(new ListCellDelegate(*this));
    DBGridBazy->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridBazy->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridBazy->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    DBGridBazy->verticalHeader()->hide();
    DBGridBazy->horizontalHeader()->setStretchLastSection(true);
    DBGridBazy->horizontalHeader()->setSectionsClickable(true);
    connect(DBGridBazy->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { guarded([this, c] { sortBy(c); }); });
    // This handler moves the dataset to follow the grid. It does nothing during a resync, for an
    // invalid index, or when the rows already match. If moveTo fails, rowChanged still runs and
    // puts the grid back on the dataset's actual row.
    connect(DBGridBazy->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) {
                if (m_syncing || !now.isValid() || now.row() == m_list.currentRow())
                    return;
                try {
                    m_list.moveTo(now.row());
                } catch (const std::exception &e) {
                    showFailure(e);
                }
                rowChanged();
            });
    connect(DBGridBazy, &QTableView::clicked, this, [this] {
        if (m_rules.kind() == ListKind::Sections)
            guarded([this] { PokazLiczbeTematow(); });
    });
}

// m_syncing keeps the grid's selection handler from moving the dataset back. The column is kept,
// and -1 becomes 0. A row outside the model, such as -1 on an empty list, leaves the grid's index
// as it is.
void TFrmEdBaz::rowChanged()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const int row = m_list.currentRow();
    const int col = std::max(0, DBGridBazy->currentIndex().column());
    if (row >= 0 && row < m_model->rowCount())
        DBGridBazy->setCurrentIndex(m_model->index(row, col));
    m_syncing = false;
    loadRow();
    updateCommands();
}

void TFrmEdBaz::updateCommands()
{
    const bool empty = m_list.isEmpty();
    ToolButDodaj->setEnabled(m_rules.canAdd());
    ToolButUsun->setEnabled(m_rules.canDelete() && !empty);
    ToolButTematy->setVisible(m_rules.kind() == ListKind::Sections && !empty);
    DBTextID->setText(m_list.value(QStringLiteral("ID")).toString());
    // A row being inserted is writable even without the edit privilege. An empty list disables
    // deletion, hides the topics button and disables the row's controls.
    const bool writable = m_rules.canEdit() || m_list.state() == DatasetState::Insert;
    for (QWidget *w : std::initializer_list<QWidget *>{DBCheckJeden, DBCheckWypis, DBEdit1})
        w->setEnabled(writable && !empty);
    DBRichSchemat->setReadOnly(!writable);
    DBRichEdWstep->setReadOnly(!writable);
    GroupBMP->setEnabled(!empty);
    ButtonDodajBMP->setEnabled(m_rules.canAdd());
}

void TFrmEdBaz::commitControls()
{
    // Cell refusals are not shown while committing, because the command that stores the row
    // reports them. The guard resets the flag even when a commit throws.
    m_quietCommit = true;
    const ScopeGuard loud([this] { m_quietCommit = false; });
    DBGridBazy->commitEditor(m_cellEditor);
    if (m_rules.kind() == ListKind::Types && DBEdit1->isModified())
        applyVariantCount();
}

// ---- showing and closing ----

void TFrmEdBaz::setTopicSection(const QVariant &sectionId, const QString &sectionName)
{
    // m_rules receives the section so new topics belong to it. The list is then filtered to that
    // section and ordered by TEMAT.
    m_rules.setTopicSection(sectionId);
    filterTopics(m_list, sectionId);
    setListOrder(m_list, QStringLiteral("TEMAT"));
    setWindowTitle(QString::fromUtf8(listmsg::kTopicsCaption) + sectionName);
}

void TFrmEdBaz::showIntroductionOnly()
{
    gridTag = 0;
    // With a maximum height of 1, the grid effectively vanishes, leaving the introduction panel.
    DBGridBazy->setMaximumHeight(1);
}

void TFrmEdBaz::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the main editor restores the stored geometry, and only if it is valid.
    if (m_mainEditor)
        if (const QRect g = m_host.listEditorGeometry(); g.isValid())
            setGeometry(g);
    // Clearing the flag means that any way of closing other than Zamknij drops a refused entry.
    blokuj_przy_bledach_wpisu = false;
    const ListKind k = m_rules.kind();
    PanelSchemat->setVisible(k == ListKind::Types);
    PanelWstep->setVisible(k == ListKind::Groups);
    if (k == ListKind::Types || k == ListKind::Groups)  // the panels never clip their controls
        resize(size().expandedTo(minimumSizeHint()));
    bool offered = false;
    // If a first row was offered, its first column opens for typing, after rowChanged has synced
    // the grid.
    guarded([&] { offered = m_rules.offerFirstRow(); });
    rowChanged();
    if (ToolButTematy->isVisible())
        guarded([this] { PokazLiczbeTematow(); });
    if (offered) {
        const QModelIndex name = m_model->index(m_list.currentRow(), 0);
        DBGridBazy->setFocus();
        DBGridBazy->setCurrentIndex(name);
        DBGridBazy->edit(name);
    }
}

void TFrmEdBaz::ZamknijClick()
{
    // closeEvent reads this flag to keep the window open after a refusal.
    blokuj_przy_bledach_wpisu = true;
    close();
}

// Escape goes through close, so closeEvent still stores the row or refuses it.
void TFrmEdBaz::reject()
{
    close();
}

void TFrmEdBaz::closeEvent(QCloseEvent *e)
{
    commitControls();
    bool allowed = true;
    // An empty reason means the row was stored. For example, with a refused row, Zamknij gives
    // allowed = false and the window stays open, while Escape closes it after the message.
    const QString reason = m_rules.storePending();
    if (!reason.isEmpty()) {
        // The close button keeps the window for a correction; any other way out drops the entry.
        allowed = !blokuj_przy_bledach_wpisu;
        Prompter::current().error(QString::fromUtf8(listmsg::kLastEntryRefused) + reason);
    }
    blokuj_przy_bledach_wpisu = false;
    if (!allowed) {
        e->ignore();
        return;
    }
    // Only the main editor saves its geometry, which showEvent later restores.
    if (m_mainEditor)
        m_host.storeListEditorGeometry(geometry());
    JvBalloonHint1->hide();
    e->accept();
    QDialog::done(QDialog::Accepted);
}

// ---- commands ----

void TFrmEdBaz::SpeedDodajClick()
{
    commitControls();
    // If appendRow refuses, nothing changes. Otherwise DBEdit1 is marked yellow, and the name cell
    // opens for editing.
    if (!m_rules.appendRow())
        return;
    rowChanged();
    DBEdit1->setStyleSheet(QStringLiteral("background: yellow"));
    const QModelIndex name = m_model->index(m_list.currentRow(), 0);
    DBGridBazy->setFocus();
    DBGridBazy->setCurrentIndex(name);
    DBGridBazy->edit(name);
}

void TFrmEdBaz::SpeedUsunClick()
{
    commitControls();
    if (m_list.isEmpty())
        return;
    // The question defaults to No.
    const Message ask{QStringLiteral("Pytalnik"), QString::fromUtf8(listmsg::kDeleteQuestion), Icon::Question, Yes | No, No, true};
    if (Prompter::current().show(ask) != Yes)
        return;
    // The guard resyncs the grid even when removeCurrent throws; guarded then shows the error.
    const ScopeGuard after([this] { rowChanged(); });
    m_rules.removeCurrent();
}

void TFrmEdBaz::ToolButTematyClick()
{
    commitControls();
    // A section not yet stored has no ID for the topics' filter.
    if (const QString reason = m_rules.storePending(); !reason.isEmpty())
        throw UserError(reason);
    const QVariant section = m_list.value(QStringLiteral("ID"));
    if (section.isNull())
        return;
    // The nested editor is modal and not a main editor, so it neither restores nor saves geometry.
    // The data module's topics are filtered again after it closes.
    TFrmEdBaz topics(m_data, ListKind::Topics, m_host, this, false);
    topics.setTopicSection(section, m_list.text(QStringLiteral("NAZWA")));
    topics.move(pos() + QPoint(20, 20));
    topics.exec();
    m_data.FiltrujTematy();
}

void TFrmEdBaz::PokazLiczbeTematow()
{
    // The hint appears only for a section with an ID. It shows the section name (HTML-escaped) and
    // the topic count below the topics button, or at the dialog's top left if that button has no
    // widget. It hides itself after 5 s.
    const QVariant section = m_list.value(QStringLiteral("ID"));
    if (m_rules.kind() != ListKind::Sections || section.isNull())
        return;
    const int count = topicCount(m_data.database(), section);
    JvBalloonHint1->setText(QStringLiteral("<b>%1</b><br>%2%3")
                                .arg(m_list.text(QStringLiteral("NAZWA")).toHtmlEscaped(),
                                     QString::fromUtf8(listmsg::kTopicCount))
                                .arg(count));
    JvBalloonHint1->adjustSize();
    const QWidget *button = ToolBar1->widgetForAction(ToolButTematy);
    JvBalloonHint1->move(button ? button->mapToGlobal(QPoint(0, button->height())) : mapToGlobal(QPoint(0, 0)));
    JvBalloonHint1->show();
    QTimer::singleShot(5000, JvBalloonHint1, &QWidget::hide);
}

void TFrmEdBaz::sortBy(int column)
{
    commitControls();
    // A row still in editing would be lost when the list is read in its new order.
    if (const QString reason = m_rules.storePending(); !reason.isEmpty())
        throw UserError(reason);
    // Clicking the same column toggles the direction; a new column starts ascending. For example,
    // two clicks on column 2 give ascending, then descending.
    m_descending = column == m_sortColumn ? !m_descending : false;
    m_sortColumn = column;
    const QString field = m_list.fieldNames().value(m_model->fieldOfColumn(column));
    // The grid stays hidden while the list is reordered, and the guard shows it again even if the
    // reorder throws.
    DBGridBazy->hide();
    const ScopeGuard show([this] { DBGridBazy->show(); });
    setListOrder(m_list, field, m_descending);
    DBGridBazy->horizontalHeader()->setSortIndicatorShown(true);
    DBGridBazy->horizontalHeader()->setSortIndicator(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // When the task editor is open, its host is told whether the current type and group rows match
    // the task's NR_TYPU and NR_GRUPY.
    if (m_data.taskEditor() && m_data.QueryZB->isOpen()) {
        Dataset &task = *m_data.QueryZB;
        auto same = [&task](Dataset &l, const char *field) {
            return l.isOpen() && l.currentRow() >= 0 && sameValue(l.value(QStringLiteral("ID")), task.value(QString::fromLatin1(field)));
        };
        m_host.showTaskEditorTexts(same(*m_data.IBDataSet_T, "NR_TYPU"), same(*m_data.IBDataSet_G, "NR_GRUPY"));
    }
}
