/*
 * Copies an old-format bank into a new file on a worker thread while a modal progress window runs
 * in the GUI thread. ThreadProgress, handed to importOldBank, posts bar updates to that window as
 * queued calls. Closing the window sets a shared atomic flag, and the worker's next step then
 * throws a UserError with empty text. ImportujStareBazy waits in a local event loop until the
 * thread ends, deletes the thread and window, then reports a failure or the count of skipped
 * records.
 */
#include "StatImportBDE.h"
#include "platform/FileFilters.h"
#include "OldBankImport.h"
#include "statstop.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QThread>
#include <atomic>

using namespace pyt;
using namespace pyt::import;

namespace {

// Worker side: the bar is told at most every 50 ms; the window closed stops the import.
class ThreadProgress : public OldImportProgress {
public:
    ThreadProgress(QPointer<TFormstop> window, std::atomic<bool> &stop) : m_window(window), m_stop(stop) { m_clock.start(); }

    void startTable(const QString &, int records) override
    {
        m_done = 0;
        post([records](TFormstop *w) {
            // A maximum of at least 1 keeps an empty table from setting both range ends to 0.
            w->ProgressBar1->setMaximum(std::max(records, 1));
            w->ProgressBar1->setValue(0);
        });
    }

    void step() override
    {
        // The empty text unwinds importOldBank, and the worker lambda turns it into failed with no
        // message to show.
        if (m_stop)
            throw UserError(QString());
        ++m_done;
        if (m_clock.elapsed() >= 50) {
            m_clock.restart();
            // m_done is copied because the lambda runs later in the window's thread.
            const int done = m_done;
            post([done](TFormstop *w) { w->ProgressBar1->setValue(std::min(done, w->ProgressBar1->maximum())); });
        }
    }

private:
    template <class F> void post(F f)
    {
        QPointer<TFormstop> w = m_window;
        if (w)
            QMetaObject::invokeMethod(w, [w, f] { if (w) f(w.data()); }, Qt::QueuedConnection);
    }

    QPointer<TFormstop> m_window;
    std::atomic<bool> &m_stop;
    QElapsedTimer m_clock;
    int m_done = 0;
};

}

QString TFrmImport_BDE::ImportujStareBazy(const QString &baza, const QString &currentBank)
{
    Prompter &p = Prompter::current();
    const QString startFolder = QFileInfo(currentBank).absolutePath();
    QString marker = baza;
    if (marker.isEmpty()) {
        FileDialog d;
        d.mode = FileDialog::Open;
        d.caption = QString::fromUtf8(oldmsg::kOpenCaption);
        d.filter = filters::OldBankOpen;
        d.folder = startFolder;
        marker = p.chooseFile(d);
        if (marker.isEmpty()) {
            p.notice(QString::fromUtf8(oldmsg::kNoSource));
            return {};
        }
    }
    const QFileInfo source(marker);
    FileDialog save;
    save.mode = FileDialog::Save;
    save.caption = QString::fromUtf8(oldmsg::kSaveCaption);
    save.filter = filters::OldBankSave;
    save.defaultSuffix = QStringLiteral("FDB");
    // A marker "stary.db" proposes "stary.FDB". completeBaseName keeps every part but the last
    // suffix.
    save.fileName = source.completeBaseName() + QStringLiteral(".FDB");
    save.folder = startFolder;
    save.confirmOverwrite = true;
    const QString target = p.chooseFile(save);
    if (target.isEmpty())
        return {};

    QPointer<TFormstop> bar = new TFormstop(m_parent);
    // The window must outlive its closing: closing only emits finished, which sets stop, and the
    // window is deleted explicitly after the thread ends.
    bar->setAttribute(Qt::WA_DeleteOnClose, false);
    bar->setWindowTitle(SettingsStore::mainSection());
    bar->Label1->setText(QString::fromUtf8(oldmsg::kCopying));
    bar->Button1->hide();
    bar->setWindowModality(Qt::ApplicationModal);
    bar->show();
    // The window is painted before the worker starts.
    QCoreApplication::processEvents();

    // The copy runs off the window's thread; the window stays alive and shows the bar.
    std::atomic<bool> stop{false};
    QObject::connect(bar, &QDialog::finished, bar, [&stop] { stop = true; });
    OldImportResult result;
    QString failure;
    bool failed = false;
    QEventLoop loop;
    QThread *worker = QThread::create([&] {
        ThreadProgress progress(bar, stop);
        try {
            // The folder holding the marker is passed, not the marker file itself.
            result = importOldBank(source.absolutePath(), target, progress);
        } catch (const UserError &e) {
            failed = true;
            failure = e.text();
        } catch (const std::exception &e) {
            failed = true;
            failure = QString::fromUtf8(e.what());
        }
    });
    // The worker emits finished from its own thread, so the quit is queued and still reaches the
    // loop if the thread ends before exec starts.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // wait makes sure the thread has fully returned before it is deleted, and before stop, result
    // and failure go out of scope.
    worker->wait();
    delete worker;
    delete bar;
    if (failed) {  // the window closed before the end stops the import too, without a message
        if (!failure.isEmpty())
            p.error(failure);
        return {};
    }
    p.notice(oldmsg::done(result.skipped));
    return QFileInfo(target).absoluteFilePath();
}
