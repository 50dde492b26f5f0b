#pragma once
// The update check of the main window: the information file fetched in the background
// (automatically at the first show, or from the help menu), the offer shown in TFormUpdate, the
// package fetched and verified when the user asks for it, and the poll that frees the downloader
// and announces a package that is ready. Every message goes through the Prompter.
//
//   UpdateCheck check(host, mainWindow);
//   check.StartUpdateCheck(CheckMode::Automatic);   // returns at once
#include "maintenance/StatUpdate.h"
#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

namespace pyt { class Downloader; }

namespace pyt::maintenance {

class PackageDownload;
class TFormUpdate;
class UpdateHost;

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    UpdateCheck(UpdateHost &host, QWidget *mainWindow);
    ~UpdateCheck() override;  // a transfer still running is dropped with its files

    // Starts a check in the background. While an update window is open it is only brought
    // forward; while a check runs nothing more starts (a manual one makes it report as manual).
    void StartUpdateCheck(CheckMode mode);
    // Closes the update window when it is open (a package transfer stops and leaves nothing).
    void closeWindow();

    TFormUpdate *FormUpdate() const;
    // The information list of the offer on screen; empty between checks.
    const std::optional<QStringList> &WersjaNowa() const { return m_lines; }
    // Whether anything is still transferring or waiting for the poll.
    bool busy() const;
    QTimer *TimerJvHttpUrlGrabber1() const { return m_poll; }

Q_SIGNALS:
    void idle();  // the poll has finished: nothing runs any more

private:
    void ZbudujGrabera();
    void JvHttpUrlGrabber1DoneStream(const QByteArray &data);
    void infoFailed();
    void ButtonAutoUpdateClick();
    void JvHttpUrlGrabber1Progress(qint64 received, qint64 total);
    void JvHttpUrlGrabber1DoneFile(bool ok, const QString &pathOrMessage);
    void TimerJvHttpUrlGrabber1Timer();
    void windowClosed();
    void showWindow(const UpdateOffer &offer);

    UpdateHost &m_host;
    QPointer<QWidget> m_main;
    Downloader *m_grabber = nullptr;     // the information file
    PackageDownload *m_package = nullptr;
    QTimer *m_poll;
    QPointer<TFormUpdate> m_window;
    std::optional<QStringList> m_lines;
    CheckMode m_mode = CheckMode::Automatic;
    QString m_ready;  // a verified package the poll announces
};

}
