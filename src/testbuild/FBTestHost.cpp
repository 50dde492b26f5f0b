// The window "Bieżący test" as the current test's host: the count of chosen tasks, the progress
// and waiting windows, pausing the views, the rows after a change, and the test files.
#include "FBTest.h"
#include "FPostep.h"
#include "TestGridModel.h"
#include "bank/FData.h"
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>

using namespace pyt;
using namespace pyt::testbuild;

// --- The current test's host ------------------------------------------------------------------

void TFrmBTest::PokazLiczbeWybranych(const QString &count)
{
    LabelPobrane->setText(count);
    QPalette p = LabelPobrane->palette();
    // Above the limit, the label turns yellow and gets the limit's tooltip. Otherwise it goes back
    // to the application's button colour with no tooltip.
    const bool over = overOcenixLimit(count);
    p.setColor(QPalette::Window, over ? QColor(Qt::yellow) : QApplication::palette().color(QPalette::Button));
    LabelPobrane->setPalette(p);
    LabelPobrane->setToolTip(over ? QString::fromUtf8(testmsg::kOcenixLimit) : QString());
}

void TFrmBTest::PokazPostep(const QString &caption, int maximum)
{
    // An open progress window is reused. The stop flag is cleared only when a new window is made,
    // so a stop asked for earlier still holds on reuse.
    if (!FrmPostep) {
        m_test->PrzerwijPostep = false;
        FrmPostep = TFrmPostep::show(this, caption, false, [this] { m_test->PrzerwijPostep = true; });
    }
    FrmPostep->setWindowTitle(caption);
    FrmPostep->Label1->setText(caption);
    // The minimum is 1 and reset puts the bar before it, so nothing shows as done until the first
    // setProgress. A maximum of 0 gives 1 … 1.
    FrmPostep->ProgressBar2->setRange(1, std::max(1, maximum));
    FrmPostep->ProgressBar2->reset();
}

void TFrmBTest::setProgress(int position)
{
    if (FrmPostep)
        FrmPostep->ProgressBar2->setValue(position);
    // Lets the window repaint and lets "Przerwij" be pressed during the long run.
    QCoreApplication::processEvents();
}

bool TFrmBTest::stopRequested() const
{
    return m_test->PrzerwijPostep;
}

void TFrmBTest::closeProgress()
{
    delete FrmPostep;
}

void TFrmBTest::WstrzymajWidoki()
{
    // Pauses nest. Only the first pause disables the three datasets' controls, and the counter
    // records the depth.
    if (m_paused++ == 0)
        for (bank::Dataset *d : {m_data.QueryZB, m_data.IBDataSet_S, m_data.IBDataSet_T})
            d->disableControls();
}

void TFrmBTest::WznowWidoki()
{
    // Controls come back only when the last pause ends. For example, pause, pause, resume leaves
    // them disabled; the second resume enables them. A resume with no pause is ignored.
    if (m_paused > 0 && --m_paused == 0)
        for (bank::Dataset *d : {m_data.QueryZB, m_data.IBDataSet_S, m_data.IBDataSet_T})
            d->enableControls();
}

void TFrmBTest::rowsChanged(int current)
{
    // m_changing stays true across the refresh and the selection, and is cleared before chooseRow
    // runs.
    m_changing = true;
    m_model->refresh();
    // current is a 1-based grid row, so the model row is current − 1, in column 1.
    if (current > 0 && current <= m_test->rowCount()) {
        GridTest->setCurrentIndex(m_model->index(current - 1, 1));
        // If more rows lie below current than fit in the grid, and current > 3, the grid scrolls
        // to show the row above current at the top. For example, a 200 px grid with 20 px rows
        // shows 10. With 30 rows and current 12, 18 > 10, so row 11 goes to the top.
        if (GridTest->height() / std::max(1, GridTest->verticalHeader()->defaultSectionSize()) < m_test->rowCount() - current
            && current > 3)
            GridTest->scrollTo(m_model->index(current - 2, 1), QAbstractItemView::PositionAtTop);
    }
    m_changing = false;
    if (current > 0)
        chooseRow(current);
}

void TFrmBTest::testCleared()
{
    GroupPodobne->hide();
    setWindowTitle(QString::fromUtf8(testmsg::kWindowCaption));
}

bool TFrmBTest::selectionWindowOpen() const
{
    return m_host->selectionWindowOpen();
}

void TFrmBTest::showWaiting()
{
    showWaitingText(QString::fromUtf8(testmsg::kWaitingCaption), QString::fromUtf8(testmsg::kWaitingText));
}

void TFrmBTest::showWaitingText(const QString &caption, const QString &message)
{
    // Replaces any earlier waiting window. The new one is a small, yellow, always-on-top tool
    // window placed at this window's top-left corner.
    delete FormCzekaj;
    auto *w = new QWidget(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    w->setObjectName(QStringLiteral("FormCzekaj"));
    w->setWindowTitle(caption);
    w->setFixedSize(200, 50);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::yellow);
    w->setPalette(p);
    auto *text = new QLabel(message, w);
    text->move(10, 5);
    text->adjustSize();
    w->move(frameGeometry().topLeft());
    w->show();
    FormCzekaj = w;
    // Paints the waiting window at once, while user input stays queued until the work ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmBTest::closeWaiting()
{
    delete FormCzekaj;
}

void TFrmBTest::processEvents()
{
    QCoreApplication::processEvents();
}

// --- The data module's link -------------------------------------------------------------------

bool TFrmBTest::interleaveComputed() const
{
    return m_test->versions().PrzeplotAktualny();
}

void TFrmBTest::PrzeplotNieaktualny()
{
    // Marks the interleave out of date, then redraws the step colours and the bars so they show
    // it.
    m_test->versions().PrzeplotNieaktualny();
    UpdateStepColours();
    RysujSlupki(1);
}

// --- Test files -------------------------------------------------------------------------------

TestDialogs &TFrmBTest::dialogs()
{
    // A single function-local static, shared by every call. The writer, the special outputs and
    // the file commands therefore use the same dialogs.
    static TestDialogs d;
    return d;
}

TestFileCommands TFrmBTest::fileCommands()
{
    return TestFileCommands(*m_test, [this]() -> fb::Transaction & { return m_data.database().transaction(); }, dialogs(),
                            [this](const QString &folder) { return m_host->InicjujDialog(folder); }, this);
}

void TFrmBTest::setSpinWersji(int versions)
{
    SpinWersji->setValue(versions);
}

void TFrmBTest::setSpinTest(int tasks)
{
    SpinTest->setValue(tasks);
    // The test's planned number of tasks follows the spin box.
    m_test->ZalozonaLiczba = tasks;
}

void TFrmBTest::testFileRead(const QString &file)
{
    GroupPodobne->hide();
    setWindowTitle(QString::fromUtf8(testmsg::kWindowCaption) + QStringLiteral(": ") + file);
    m_model->refresh();
    // Selects the first row only when the test read has tasks.
    if (m_test->ilewGridzie() > 0)
        GridTest->setCurrentIndex(m_model->index(0, 1));
}
