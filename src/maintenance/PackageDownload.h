#pragma once
// The offered package fetched into a folder: written as name + ".part", verified against the
// information file, and only then renamed to its name. Whatever goes wrong (refused address, HTTP
// error, time-out, cut transfer, size or digest), no ".part" and no file of that name is left.
//
//   PackageDownload p;
//   connect(&p, &PackageDownload::finished, [](bool ok, const QString &pathOrMessage) { … });
//   QString message;
//   if (!p.start(offer, folder, &message)) … show message …
#include "maintenance/StatUpdate.h"
#include <QObject>

class QThread;
namespace pyt { class Downloader; }

namespace pyt::maintenance {

class PackageDownload : public QObject {
    Q_OBJECT
public:
    explicit PackageDownload(QObject *parent = nullptr);
    ~PackageDownload() override;  // a transfer still running is dropped with its files

    // Starts the transfer into folder (created when missing, one level). False, with the message
    // for the user, when it cannot start.
    bool start(const UpdateOffer &offer, const QString &folder, QString *message);
    bool busy() const;
    // Stops a running transfer and removes its files; finished is not emitted.
    void abort();
    QString target() const { return m_target; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);  // total -1 when unknown
    // ok: the verified package at pathOrMessage; otherwise the message, and no file left.
    void finished(bool ok, const QString &pathOrMessage);

private:
    void received(const QString &partFile, qint64 size, const QByteArray &md5Hex, const QByteArray &sha256Hex);
    void removeFiles();

    QThread *m_worker;
    Downloader *m_grabber;  // lives on m_worker
    bool m_running = false;
    UpdateOffer m_offer;
    QString m_target;
};

// The folder of downloaded updates: MyDocumentsPath, or the documents folder + "/PytalnikMini4"
// while that is not set.
QString updateFolder();

}
