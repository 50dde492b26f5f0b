/*
 * Runs the program's update check from fetch to announcement. StartUpdateCheck has a Downloader
 * fetch the information file into memory, and decideUpdate turns the answer into a TFormUpdate
 * window, a message or nothing. A download request from the window starts a PackageDownload, and
 * its verified result becomes the pending installer. When a check ends, or a download ends or is
 * dropped, the poll starts. The poll waits until neither transfer is busy, deletes both, announces
 * a ready package, closes the program for it and emits idle.
 */
#include "UpdateCheck.h"
#include "platform/BringForward.h"
#include "maintenance/FUpdate.h"
#include "maintenance/PackageDownload.h"
#include "maintenance/UpdateHost.h"
#include "platform/Downloader.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcUpdate, "pytalnik.update")

namespace pyt::maintenance {

UpdateCheck::UpdateCheck(UpdateHost &host, QWidget *mainWindow) : m_host(host), m_main(mainWindow), m_poll(new QTimer(this))
{
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &UpdateCheck::TimerJvHttpUrlGrabber1Timer);
}

UpdateCheck::~UpdateCheck()
{
    if (m_package)
        m_package->abort();
    if (m_window) {
        // The window is disconnected before the delete, so its signals no longer reach this object
        // while it is being destroyed.
        m_window->disconnect(this);
        delete m_window;
    }
}

TFormUpdate *UpdateCheck::FormUpdate() const
{
    return m_window;
}

bool UpdateCheck::busy() const
{
    // An active poll counts as busy: the downloaders may still need deleting, and a ready package
    // may still need announcing.
    return (m_grabber && m_grabber->busy()) || (m_package && m_package->busy()) || m_poll->isActive();
}

void UpdateCheck::ZbudujGrabera()
{
    if (m_grabber)
        return;
    // The downloader is built on first use and kept until the poll deletes it.
    m_grabber = new Downloader(this);
    connect(m_grabber, &Downloader::doneStream, this, &UpdateCheck::JvHttpUrlGrabber1DoneStream);
    connect(m_grabber, &Downloader::failed, this, &UpdateCheck::infoFailed);
}

void UpdateCheck::StartUpdateCheck(CheckMode mode)
{
    if (m_window) {
        bringForward(m_window);
        return;
    }
    if (m_grabber && m_grabber->busy()) {
        // The check under way answers as the user's own: its outcome is shown whatever it is.
        if (mode == CheckMode::Manual) {
            m_mode = mode;
            m_grabber->tag = int(mode);
        }
        return;
    }
    m_mode = mode;
    ZbudujGrabera();
    m_grabber->tag = int(mode);
    // An empty list, not nullopt, marks a check under way. It is reset on failure, or when no
    // window follows.
    m_lines = QStringList();
    if (!m_grabber->getToMemory(updateInfoUrl(), MaxInfoFileSize)) {
        m_lines.reset();
        // A transfer that cannot start is reported whatever the mode, and the poll then frees the
        // downloader.
        Prompter::current().error(updmsg::InfoFailed);
        m_poll->start();
    }
}

void UpdateCheck::JvHttpUrlGrabber1DoneStream(const QByteArray &data)
{
    m_lines = infoLines(data);
    CheckResult r;
    // An exception from the decision is logged. For a manual check it becomes InfoFailed, and the
    // check still ends through the poll.
    try {
        r = decideUpdate({*m_lines, m_mode, m_host.programVersion(), m_host.engineVersion(),
                          SettingsStore::read(VersionMsgSetting), SettingsStore::read(FBVersionMsgSetting), m_window != nullptr});
    } catch (const std::exception &e) {
        qCWarning(lcUpdate) << "update check:" << e.what();
        if (m_mode == CheckMode::Manual)
            r.message = updmsg::InfoFailed;
    }
    // Up-to-date is shown as a notice; any other message is shown as an error.
    if (r.offer)
        showWindow(*r.offer);
    else if (r.message == updmsg::UpToDate)
        Prompter::current().notice(r.message);
    else if (!r.message.isEmpty())
        Prompter::current().error(r.message);
    // The lines stay only while a window shows their offer; WersjaNowa exposes them.
    if (!m_window)
        m_lines.reset();
    m_poll->start();
}

void UpdateCheck::infoFailed()
{
    // The automatic check at start-up stays quiet; one the user asked for says what happened.
    m_lines.reset();
    if (m_mode == CheckMode::Manual)
        Prompter::current().error(updmsg::InfoFailed);
    m_poll->start();
}

void UpdateCheck::showWindow(const UpdateOffer &offer)
{
    m_window = new TFormUpdate(offer, m_host, m_main);
    connect(m_window, &TFormUpdate::downloadRequested, this, &UpdateCheck::ButtonAutoUpdateClick);
    connect(m_window, &TFormUpdate::closed, this, &UpdateCheck::windowClosed);
    m_window->show();
}

void UpdateCheck::ButtonAutoUpdateClick()
{
    // A click is ignored without a window or while a package transfer runs, so repeated clicks
    // start only one transfer.
    if (!m_window || (m_package && m_package->busy()))
        return;
    if (!m_package) {
        m_package = new PackageDownload(this);
        connect(m_package, &PackageDownload::progress, this, &UpdateCheck::JvHttpUrlGrabber1Progress);
        connect(m_package, &PackageDownload::finished, this, &UpdateCheck::JvHttpUrlGrabber1DoneFile);
    }
    // A package of an earlier download is replaced: until the new one is verified, none is ready.
    m_host.setPendingInstaller({});
    QString message;
    if (!m_package->start(m_window->offer(), updateFolder(), &message)) {
        Prompter::current().error(message);
        return;
    }
    m_window->downloadStarted();
}

void UpdateCheck::JvHttpUrlGrabber1Progress(qint64 received, qint64 total)
{
    if (m_window)
        m_window->showProgress(received, total);
}

void UpdateCheck::JvHttpUrlGrabber1DoneFile(bool ok, const QString &pathOrMessage)
{
    m_host.setPendingInstaller(ok ? pathOrMessage : QString());
    if (ok)
        m_ready = pathOrMessage;
    // PackageDownload cleared its running flag before emitting finished, so windowClosed, if it
    // runs now, aborts nothing.
    closeWindow();
    if (!ok)
        Prompter::current().error(pathOrMessage);
    // m_ready is announced by the poll, only once nothing is transferring.
    m_poll->start();
}

void UpdateCheck::closeWindow()
{
    if (m_window)
        m_window->close();
}

void UpdateCheck::windowClosed()
{
    m_lines.reset();
    if (m_package && m_package->busy()) {
        m_package->abort();
        m_poll->start();
    }
    m_window = nullptr;
}

void UpdateCheck::TimerJvHttpUrlGrabber1Timer()
{
    if ((m_grabber && m_grabber->busy()) || (m_package && m_package->busy()))
        return;
    m_poll->stop();
    // Either may be null. Deleting the PackageDownload also stops its worker thread.
    delete std::exchange(m_grabber, nullptr);
    delete std::exchange(m_package, nullptr);
    // Taken out with exchange, so a package is announced, and the program closed for it, only
    // once.
    const QString ready = std::exchange(m_ready, {});
    if (!ready.isEmpty()) {
        Prompter::current().notice(updmsg::Ready + updmsg::PackageLine + ready);
        m_host.closeProgram();
    }
    Q_EMIT idle();
}

}
