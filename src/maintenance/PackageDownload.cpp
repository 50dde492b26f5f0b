#include "PackageDownload.h"
#include "platform/Downloader.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include <QDir>
#include <QFile>
#include <QThread>

namespace pyt::maintenance {

// The transfer, its writing and its digests run on a thread of their own: however fast the bytes
// come, the thread that owns this object only sees the progress and the end.
PackageDownload::PackageDownload(QObject *parent) : QObject(parent), m_worker(new QThread(this)), m_grabber(new Downloader)
{
    m_grabber->tag = 1;
    m_grabber->moveToThread(m_worker);
    connect(m_worker, &QThread::finished, m_grabber, &QObject::deleteLater);
    m_worker->start();
    // Signals still under way after an abort are dropped: m_running is false by then.
    connect(m_grabber, &Downloader::progress, this, [this](qint64 received, qint64 total) {
        if (m_running)
            Q_EMIT progress(received, total);
    });
    connect(m_grabber, &Downloader::doneFile, this, &PackageDownload::received);
    connect(m_grabber, &Downloader::failed, this, [this] {
        if (!m_running)
            return;
        m_running = false;
        removeFiles();
        Q_EMIT finished(false, updmsg::PackageFailed);
    });
}

PackageDownload::~PackageDownload()
{
    abort();
    m_worker->quit();
    m_worker->wait();
}

bool PackageDownload::busy() const
{
    return m_running;
}

bool PackageDownload::start(const UpdateOffer &offer, const QString &folder, QString *message)
{
    const QString name = packageFileName(offer.url);
    if (name.isEmpty()) {
        *message = updmsg::NoPackage;
        return false;
    }
    if (busy() || folder.isEmpty() || !(QDir(folder).exists() || QDir().mkdir(folder))) {
        *message = updmsg::InfoFailed;
        return false;
    }
    m_offer = offer;
    m_target = QDir(folder).filePath(name);
    // A digest that cannot match anything would only waste the transfer.
    if (!verifyPackage(offer, MinPackageSize, offer.md5.toLatin1(), offer.sha256.toLatin1()).isEmpty()) {
        m_target.clear();
        *message = updmsg::ChecksumFailed;
        return false;
    }
    // An earlier file of that name goes first: what stands there afterwards is verified.
    QFile::remove(m_target);
    bool started = false;
    QMetaObject::invokeMethod(m_grabber, [&] { started = m_grabber->getToFile(offer.url.trimmed(), m_target, !offer.sha256.isEmpty()); },
                              Qt::BlockingQueuedConnection);
    if (!started) {
        m_target.clear();
        *message = updmsg::InfoFailed;
        return false;
    }
    m_running = true;
    return true;
}

void PackageDownload::received(const QString &partFile, qint64 size, const QByteArray &md5Hex, const QByteArray &sha256Hex)
{
    if (!m_running)
        return;
    m_running = false;
    const QString why = verifyPackage(m_offer, size, md5Hex, sha256Hex);
    if (!why.isEmpty()) {
        removeFiles();
        Q_EMIT finished(false, why);
        return;
    }
    QFile::remove(m_target);
    if (!QFile::rename(partFile, m_target)) {
        removeFiles();
        Q_EMIT finished(false, updmsg::PackageFailed);
        return;
    }
    Q_EMIT finished(true, m_target);
}

void PackageDownload::abort()
{
    if (!m_running)
        return;
    m_running = false;
    QMetaObject::invokeMethod(m_grabber, &Downloader::abort, Qt::BlockingQueuedConnection);
    removeFiles();
}

void PackageDownload::removeFiles()
{
    if (m_target.isEmpty())
        return;
    QFile::remove(m_target + QStringLiteral(".part"));
    QFile::remove(m_target);
}

QString updateFolder()
{
    const QString set = SettingsStore::read(QStringLiteral("MyDocumentsPath"));
    if (!set.isEmpty())
        return QDir::fromNativeSeparators(set);
    const QString docs = documentsFolder();
    return docs.isEmpty() ? QString() : QDir(docs).filePath(SettingsStore::mainSection());
}

}
