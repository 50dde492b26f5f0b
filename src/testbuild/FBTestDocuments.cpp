// The window "Bieżący test", step 6 and the summary: "Wygeneruj pliki testu" with its special
// outputs, the print schema's preview of the test, "Podsumowanie bieżącego testu". The rules are
// TestWriter, SpecialOutputs and TestSummary; this file only connects them to the window.
#include "FBTest.h"
#include "FPodsumowanie.h"
#include "FPostep.h"
#include "TestGridModel.h"
#include "bank/FData.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "testbuild/KeyFiles.h"
#include "testbuild/SpecialOutputs.h"
#include "testbuild/TestDocuments.h"
#include "testbuild/TestSummary.h"
#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <QToolButton>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

// What a run of the test writer asks of the window: the progress window with two bars, the
// paused views, the task row stored, the schema and the calendar through the program's host.
class WindowWriterHost : public TestWriterHost {
public:
    // Holds references only. Each instance lives on the stack of one click handler, so the window,
    // the host and the data module outlive it.
    WindowWriterHost(TFrmBTest &w, TestBuilderHost &host, bank::TFrData &data) : m_w(w), m_host(host), m_data(data) {}
    // Any earlier progress window is deleted first. The stop flag is cleared before the new window
    // opens, so a stop left over from an earlier run cannot end this one at once.
    void PokazPostepDwa(const QString &caption, int documents) override
    {
        delete m_w.FrmPostep;
        m_w.test().PrzerwijPostep = false;
        m_w.FrmPostep = TFrmPostep::show(&m_w, caption, true, [this] { m_w.test().PrzerwijPostep = true; });
        // The range is 0 … documents, and documentDone adds one per document. With zero documents,
        // std::max still gives a range of 0 … 1.
        m_w.FrmPostep->ProgressBar2->setRange(0, std::max(1, documents));
        m_w.FrmPostep->ProgressBar2->setValue(0);
    }
    void startDocument(const QString &label, int tasks) override
    {
        if (m_w.FrmPostep) {
            m_w.FrmPostep->Label1->setText(label);
            // Positions given to setProgress are zero-based task indexes. For example, 5 tasks
            // give 0 … 4. With 0 tasks, std::max(0, -1) leaves the range at 0 … 0.
            m_w.FrmPostep->ProgressBar1->setRange(0, std::max(0, tasks - 1));
        }
        // Keeps the window painted and lets a press of "Przerwij" set the stop flag while the run
        // is still going.
        QCoreApplication::processEvents();
    }
    void setProgress(int position) override
    {
        if (m_w.FrmPostep)
            m_w.FrmPostep->ProgressBar1->setValue(position);
        QCoreApplication::processEvents();
    }
    void documentDone() override
    {
        if (m_w.FrmPostep)
            m_w.FrmPostep->ProgressBar2->setValue(m_w.FrmPostep->ProgressBar2->value() + 1);
    }
    // The flag read here is the one set by the progress window's stop callback, from "Przerwij" or
    // from closing the window.
    bool stopRequested() const override { return m_w.test().PrzerwijPostep; }
    void closeProgress() override { delete m_w.FrmPostep; }
    void WstrzymajWidoki() override { m_w.WstrzymajWidoki(); }
    void WznowWidoki() override { m_w.WznowWidoki(); }
    void storeTaskRow() override
    {
        // Posts an edit in progress on the task dataset, so the writer reads the stored row and
        // not a half-edited one.
        if (m_data.QueryZB->editing())
            m_data.QueryZB->post();
    }
    std::optional<print::UstawieniaWydruku> printSchema() override { return m_host.printSchema(); }
    void testWritten(const QString &file) override
    {
        m_w.setWindowTitle(QString::fromUtf8(testmsg::kWindowCaption) + QStringLiteral(": ") + file);
    }
    void openDocument(const QString &path) override { m_host.openDocument(path); }
    // LibreOffice on a thread of its own; the window answers and "Przerwij" stops it.
    print::PdfResult convertToPdf(const print::PdfExport &pdf, const QStringList &rtfs, const QString &outDir) override
    {
        // Shared between the GUI thread and the worker. The window's stop callback sets stop and
        // pdf.run polls it. pdf.run's progress callback writes done, and the GUI loop shows it.
        std::atomic_bool stop = false;
        std::atomic_int done = 0;
        // A QPointer because the progress window deletes itself when closed, which the stop
        // callback also triggers. After that the pointer reads null, and the bar update and the
        // final delete become no-ops.
        QPointer<TFrmPostep> progress = TFrmPostep::show(&m_w, QStringLiteral("Zapisywanie plików PDF"), false,
                                                         [&stop] { stop = true; });
        progress->Label1->setText(outDir);
        progress->ProgressBar2->setRange(0, int(rtfs.size()));
        print::PdfResult result;
        // The lambda captures locals by reference. This is sound only because this function waits
        // for the thread to finish before returning.
        QThread *worker = QThread::create([&] {
            result = pdf.run(rtfs, outDir, [&done](int n) { done = n; }, [&stop] { return bool(stop); });
        });
        worker->start();
        // The window's events as the other long runs take them, between looks at the worker.
        while (!worker->wait(50)) {
            if (progress)
                progress->ProgressBar2->setValue(done);
            QCoreApplication::processEvents();
        }
        worker->wait();
        // The thread has finished by now, so it can be freed.
        delete worker;
        delete progress;
        return result;
    }
    std::optional<QDate> chooseDate(const QDate &day) override { return m_host.chooseDate(day); }

private:
    TFrmBTest &m_w;
    TestBuilderHost &m_host;
    bank::TFrData &m_data;
};

}

// The transaction source asks the data module for its current transaction on each call, rather
// than holding one. The key lists are read from the data module now, once per writer.
TestWriter TFrmBTest::writer(TestWriterHost &host)
{
    TestWriter w(*m_test, [this]() -> fb::Transaction & { return m_data.database().transaction(); }, dialogs(),
                 [this](const QString &folder) { return m_host->InicjujDialog(folder); }, keyListsOf(m_data), &host);
    // Starts from the options kept after the last run, which the run itself may have changed. The
    // four controls of the window then override their own fields.
    w.options = writerOptions;
    w.options.SpinWersji = SpinWersji->value();
    w.options.SpinAutorskich = SpinAutorskich->value();
    w.options.Komentarze = CheckAutorKoment->isChecked();
    w.options.ZapiszPdf = CheckPdf->isChecked();
    return w;
}

void TFrmBTest::connectDocuments()
{
    // Binds a button's click to a member function run inside guarded, so each handler runs under
    // the same wrapper.
    auto guardedClick = [this](QAbstractButton *b, void (TFrmBTest::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { guarded([this, f] { (this->*f)(); }); });
    };
    guardedClick(SpeedPliki, &TFrmBTest::SpeedPlikiClick);
    guardedClick(SpeedSchemat, &TFrmBTest::SpeedSchematClick);
    // ToolButton9 is a QAction, so its triggered signal is connected here instead of clicked.
    connect(ToolButton9, &QAction::triggered, this, [this] { guarded([this] { ToolButton9Click(); }); });
    // Lets eventFilter see presses on the button before the button turns them into a click.
    SpeedPliki->installEventFilter(this);
}

bool TFrmBTest::eventFilter(QObject *watched, QEvent *e)
{
    // Ctrl+Shift and the left mouse button on "Wygeneruj pliki testu": the special outputs, and
    // no click after them.
    if (watched == SpeedPliki && e->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ControlModifier) && (m->modifiers() & Qt::ShiftModifier)) {
            // Deferred through a zero timer, so the long run, with its own event processing,
            // starts after the press has been handled and not inside the filter.
            QTimer::singleShot(0, this, [this] { guarded([this] { SpeedPlikiSpecial(); }); });
            return true;
        }
    }
    // Every other event, and every other press, goes on to the base class as usual.
    return QWidget::eventFilter(watched, e);
}

// Runs the writer for the normal test files. The options the run leaves in w.options are copied
// back into writerOptions, whether the run ends normally or throws, so the next run starts from
// them.
void TFrmBTest::SpeedPlikiClick()
{
    WindowWriterHost host(*this, *m_host, m_data);
    TestWriter w = writer(host);
    const auto keep = [&] { writerOptions = w.options; };
    try {
        pyt::testbuild::SpeedPlikiClick(w);
    } catch (...) {
        keep();
        throw;
    }
    keep();
    // Only on success: the window's stored last file name takes the test's, and the grid is
    // refreshed.
    OstatniPlikTestu() = m_test->OstatniPlikTestu;
    m_model->refresh();
}

void TFrmBTest::SpeedPlikiSpecial()
{
    WindowWriterHost host(*this, *m_host, m_data);
    TestWriter w = writer(host);
    const auto keep = [&] { writerOptions = w.options; };
    try {
        // The callback builds a request over every task the task dataset selects, using its
        // current statement and the print schema. With no schema it throws UserError, which passes
        // through keep() and up to guarded.
        SpecjalneWydruki(w, [&] {
            AllTasksRequest req;
            req.taskStatement = m_data.QueryZB->selectSQL();
            const auto schema = m_host->printSchema();
            if (!schema)
                throw UserError(QString::fromUtf8(writermsg::kNoSchema));
            req.settings = *schema;
            // The test counts as saved only when WszystkieDoRTF reports success.
            if (WszystkieDoRTF([this]() -> fb::Transaction & { return m_data.database().transaction(); }, req, dialogs(),
                               [this](const QString &folder) { return m_host->InicjujDialog(folder); }, host))
                m_test->setTestZapisany(true);
        });
    } catch (...) {
        keep();
        throw;
    }
    keep();
    m_model->refresh();
}

void TFrmBTest::SpeedSchematClick()
{
    // The schema window may outlive this window and call the preview later. Through the QPointer,
    // the callback then returns false instead of using a freed window.
    QPointer<TFrmBTest> self(this);
    m_host->openSchemaWindow([self](rtf::Document &preview, const print::UstawieniaWydruku &s) {
        if (!self)
            return false;
        return NarysujPodgladTestu(self->m_data.database().transaction(), self->m_test->ids(), preview, s);
    });
    UpdateStepColours();
}

void TFrmBTest::ToolButton9Click()
{
    // Any earlier summary window goes first. A test with no tasks therefore ends with no summary
    // open at all.
    delete FrmPodsumowanie;
    if (m_test->ilewGridzie() == 0)
        return;
    const QStringList lines = podsumowanieTestu(m_data.database().transaction(), m_test->ids(), m_host->levelsLabel(),
                                                m_host->standardsLabel());
    FrmPodsumowanie = TFrmPodsumowanie::show(this, lines);
    // A negative bottom means no position is given, and the summary stays where it opened.
    // Otherwise it moves to one pixel below the main window, keeping its x.
    if (m_host->mainWindowBottom() >= 0)
        FrmPodsumowanie->move(FrmPodsumowanie->x(), m_host->mainWindowBottom() + 1);
}
