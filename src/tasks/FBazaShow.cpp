// How the task editor shows the current task: the texts, the lookups, the key boxes and their
// colours, the fields placed by RozmiescPola, its pictures and its history panel.
#include "FBaza.h"
#include "FBazaLink.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "tasks/TaskEditing.h"
#include "rtf/Reader.h"
#include "rtf/TextDocumentBridge.h"
#include "tasks/History.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <algorithm>

using namespace pyt;
using pyt::bank::Dataset;

namespace {

// Lime and Yellow are fixed colours, ButtonFace is the palette's button colour, and Window (and
// any other value) is the palette's base colour.
QColor colourOf(tasks::Shade s, const QPalette &p)
{
    switch (s) {
    case tasks::Shade::Lime: return QColor(0x00, 0xFF, 0x00);
    case tasks::Shade::Yellow: return QColor(Qt::yellow);
    case tasks::Shade::ButtonFace: return p.color(QPalette::Button);
    case tasks::Shade::Window: break;
    }
    return p.color(QPalette::Base);
}

void paint(QWidget *w, tasks::Shade s)
{
    // The system colours come from the application's palette: the widget's own may be green still.
    const QPalette system = QApplication::palette(w);
    // Only the Base and Button roles change, and both get the same colour, so the shade shows on
    // fields as well as on check boxes and combo boxes.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colourOf(s, system));
    p.setColor(QPalette::Button, colourOf(s, system));
    w->setPalette(p);
}

// A lookup box over its list: an empty entry first (no value), then the list's names in order.
void fillLookup(QComboBox *box, Dataset &list, const char *name)
{
    // With the box's signals blocked, clearing and refilling it does not report a change of
    // choice.
    const QSignalBlocker block(box);
    box->clear();
    // The entry with no data is what refresh picks when the field is NULL or its ID is not in the
    // list.
    box->addItem(QString(), QVariant());
    if (!list.isOpen())
        return;
    // All rows are fetched first, so recordCount covers the whole list and not just the rows read
    // so far.
    list.fetchAll();
    for (int r = 0; r < list.recordCount(); ++r)
        box->addItem(list.valueAt(r, list.fieldIndex(QLatin1String(name))).toString(),
                     list.valueAt(r, list.fieldIndex(QStringLiteral("ID"))));
    // The entries end up sorted by their shown text, whatever order the dataset had. The empty
    // entry is the smallest text, so it stays on top.
    box->model()->sort(0);
}

}

void TFrmBaza::fillLookups()
{
    // Each list shows its own column; the authors show NAZWISKO, the others NAZWA.
    fillLookup(DBLookupComboBoxT, *m_data.IBDataSet_T, "NAZWA");
    fillLookup(DBLookComboPoziom, *m_data.IBDataSet_P, "NAZWA");
    fillLookup(DBLookComboStandard, *m_data.IBDataSet_R, "NAZWA");
    fillLookup(DBLookupComboBoxA, *m_data.IBDataSet_A, "NAZWISKO");
    fillLookup(DBLookupComboBoxD, *m_data.IBDataSet_D, "NAZWA");
    fillLookup(DBLookupComboBoxG, *m_data.IBDataSet_G, "NAZWA");
    fillTopics();
}

// The topic list holds the topics of the task's section; it follows every change of the section.
void TFrmBaza::fillTopics()
{
    // The topics show their TEMAT column.
    fillLookup(DBLookupComboBoxY, *m_data.IBDataSet_Y, "TEMAT");
}

void TFrmBaza::refresh()
{
    Dataset &q = *m_data.QueryZB;
    const bool row = q.isOpen() && q.currentRow() >= 0;
    // m_loading stays set while the widgets are filled with the task's values, and it is cleared
    // before the zoom is applied.
    m_loading = true;
    auto load = [&](QTextEdit *e, const QVariant &v) {
        // A NULL value, or no current row, gives an empty document, so the field is cleared.
        rtf::Document doc = v.isNull() ? rtf::Document() : rtf::read(v.toByteArray());
        rtf::toTextDocument(doc, *e->document());
    };
    load(MemoT, row ? q.value(QStringLiteral("PYTANIE")) : QVariant());
    // The ten variant columns W1 to W10 go into Memo[0] to Memo[9].
    for (int k = 0; k < 10; ++k)
        load(Memo[size_t(k)], row ? q.value(QStringLiteral("W%1").arg(k + 1)) : QVariant());
    load(DBRichKoment, row ? q.value(QStringLiteral("KOMENTARZ")) : QVariant());
    const QVariant type = row ? q.value(QStringLiteral("NR_TYPU")) : QVariant();
    // The type's SCHEMAT and the group's WSTEP are looked up through the task's IDs; a NULL ID
    // clears the field.
    load(DBRichOpis, type.isNull() ? QVariant() : m_data.IBDataSet_T->lookup(QStringLiteral("ID"), type, QStringLiteral("SCHEMAT")));
    const QVariant group = row ? q.value(QStringLiteral("NR_GRUPY")) : QVariant();
    load(DBRichWstep, group.isNull() ? QVariant() : m_data.IBDataSet_G->lookup(QStringLiteral("ID"), group, QStringLiteral("WSTEP")));
    m_shownZoom = 100;
    // The topic list is filled again before the choices below, so the task's NR_TEMATU can be
    // found in it.
    fillTopics();
    DBText1->setText(row && !q.isNull(QStringLiteral("ID")) ? q.value(QStringLiteral("ID")).toString() : QString());
    auto choose = [&](QComboBox *box, const char *field) {
        const QSignalBlocker block(box);
        // The entry whose data equals the field's ID is chosen. With no row or no match, index 0
        // is chosen, which is the empty entry.
        const int at = row ? box->findData(q.value(QLatin1String(field))) : -1;
        box->setCurrentIndex(at < 0 ? 0 : at);
    };
    choose(DBLookupComboBoxT, "NR_TYPU");
    choose(DBLookComboPoziom, "POZIOM");
    choose(DBLookComboStandard, "STANDARD");
    choose(DBLookupComboBoxA, "NR_AUTORA");
    choose(DBLookupComboBoxD, "NR_DZIALU");
    choose(DBLookupComboBoxY, "NR_TEMATU");
    choose(DBLookupComboBoxG, "NR_GRUPY");
    DBLookupComboBoxA->setToolTip(DBLookupComboBoxA->currentText());
    DBLookupComboBoxD->setToolTip(DBLookupComboBoxD->currentText());
    {
        const QSignalBlocker block(DBCheckKolejnosc);
        // The box is checked only when PRZEST_WAR is exactly 1.
        DBCheckKolejnosc->setChecked(row && q.value(QStringLiteral("PRZEST_WAR")).toInt() == 1);
    }
    const QDate date = row ? q.value(QStringLiteral("DATA")).toDate() : QDate();
    EdDataZadania->setText(date.isValid() ? tasks::shortDate(date) : QString());
    SpinWar->setValue(m_link->variantCount());
    m_loading = false;
    // The zoom is set after m_shownZoom was put back to 100 and the texts were loaded, so the zoom
    // is applied to the new documents.
    UstawZoom(m_zoom);
    m_link->JestWstep();  // the group's introduction, or the word that there is none
    // The key boxes come first, then the pictures and the history, each read for the same current
    // row.
    showKeyBoxes();
    showPictures();
    showHistory();
}

void TFrmBaza::showKeyBoxes()
{
    for (int k = 0; k < 10; ++k) {
        const tasks::KeyBox &b = m_view->boxes[size_t(k)];
        // Signals are blocked so that setting the check state here is not taken as the user
        // ticking the box.
        const QSignalBlocker block(Check[size_t(k)]);
        Check[size_t(k)]->setChecked(b.checked);
        Check[size_t(k)]->setVisible(b.visible);
        // The hint is shown only when the view says so; otherwise the tooltip is emptied.
        Check[size_t(k)]->setToolTip(b.showHint ? b.hint : QString());
        paint(Check[size_t(k)], b.colour);
        Memo[size_t(k)]->setVisible(m_view->variants[size_t(k)].visible);
        paint(Memo[size_t(k)], m_view->variants[size_t(k)].colour);
    }
    LabelW->setText(m_view->LabelW);
    LabelO->setText(m_view->LabelO);
    paint(DBLookupComboBoxT, m_view->DBLookupComboBoxT);
    paint(DBLookupComboBoxA, m_view->DBLookupComboBoxA);
    paint(DBLookupComboBoxD, m_view->DBLookupComboBoxD);
    paint(EdDataZadania, m_view->EdDataZadania);
    PanelWstep->setVisible(m_view->PanelWstep);
    // The group's introduction panel and the label saying there is no group are never shown
    // together.
    LabelBezGrupy->setVisible(!m_view->PanelWstep);
    // The fields are placed after their visibility is set, because the layout depends on which
    // variants are visible.
    RozmiescPola();
}

void TFrmBaza::setPagesHeight(int height)
{
    // The split is counted as at least 720 px tall, and the upper pane keeps at least 300 px. For
    // example, a 600 px split with height 200 gives 720 − 200 = 520 above and 200 below.
    const int total = std::max(m_pagesSplit->height(), 720);
    m_pagesSplit->setSizes({std::max(300, total - height), height});
}

int TFrmBaza::pagesHeight() const
{
    // The lower pane's size is returned; value gives 0 when the splitter has fewer than two panes.
    return m_pagesSplit->sizes().value(1);
}

void TFrmBaza::RozmiescPola()
{
    // Before the view exists there is nothing to place.
    if (!m_view)
        return;
    const int n = m_view->n;
    const int labelHeight = m_questionLabel->sizeHint().height();
    m_questionLabel->resize(m_left->width(), labelHeight);
    const int boxHeight = Check[0]->sizeHint().height();
    // The layout fills the left pane below the question label. The key column is the check box's
    // width plus 12 px, and each row is one check box high.
    const tasks::FieldLayout l = tasks::RozmiescPola(m_left->size(), QPoint(0, labelHeight), 0, n,
                                                     m_view->variants[0].visible,
                                                     Check[0]->sizeHint().width() + 12, boxHeight);
    MemoT->setGeometry(l.question);
    CheckKlucz->setVisible(n > 0);
    CheckKlucz->setGeometry(l.keyGroup);
    for (int k = 0; k < n; ++k) {
        // A variant field is placed only when the layout returned a rectangle for it. Its box is
        // placed in any case, 6 px in from the key group's edge.
        if (k < l.variants.size())
            Memo[size_t(k)]->setGeometry(l.variants[k]);
        Check[size_t(k)]->setGeometry(6, l.boxTops[k], CheckKlucz->width() - 6, boxHeight);
    }
}

void TFrmBaza::showPictures()
{
    Dataset &q = *m_data.QueryZB;
    // The pictures are read with this WHERE fragment and the task's ID; without a row the picture
    // is cleared.
    if (q.isOpen() && q.currentRow() >= 0)
        m_data.JestBitmapa(*m_link, QStringLiteral("BITMAPY WHERE NR_ZADANIA = "), q.value(QStringLiteral("ID")));
    else
        m_link->clearImage();
}

void TFrmBaza::showHistory()
{
    Dataset &q = *m_data.QueryZB;
    // Without a current row the summary is asked for ID 0.
    const int id = q.isOpen() && q.currentRow() >= 0 ? q.value(QStringLiteral("ID")).toInt() : 0;
    const tasks::HistorySummary s = tasks::HSrednie(m_data.database().transaction(), id, m_data.session().HistoryTags);
    LabelIle->setText(s.LabelIle);
    LabelSL->setText(s.LabelSL);
    LabelSM->setText(s.LabelSM);
    LabelOp->setText(s.LabelOp);
    const bool tags = !m_data.session().HistoryTags.isEmpty();
    // The fifth column, for the tag, exists only when the session has history tags.
    DBGrid1->setColumnCount(tags ? 5 : 4);
    if (tags)
        DBGrid1->setHorizontalHeaderItem(4, new QTableWidgetItem(QStringLiteral("Tag")));
    DBGrid1->setRowCount(int(s.rows.size()));
    for (int r = 0; r < s.rows.size(); ++r) {
        const tasks::HistoryRow &h = s.rows[r];
        const QStringList cells{tasks::shortDate(h.date), h.latwosc.toString(),
                                h.moc.isNull() ? QString() : tasks::powerText(h.moc.toDouble()), h.opuszczenia.toString(), h.tag};
        for (int c = 0; c < DBGrid1->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(cells.value(c));
            // Every cell of a row carries that history entry's ID.
            item->setData(Qt::UserRole, h.id);
            DBGrid1->setItem(r, c, item);
        }
    }
}

void TFrmBaza::showTaskCounts()
{
    bank::BankDatabase &db = m_data.database();
    // Without a connection the counts are left as they were.
    if (!db.connected())
        return;
    Dataset &q = *m_data.QueryZB;
    // All rows are fetched so that recordCount is the selection's full size.
    if (q.isOpen())
        q.fetchAll();
    Panel12->setText(tasks::editmsg::taskCounts(bank::IleZadanWBazie(db), q.isOpen() ? q.recordCount() : 0));
}
