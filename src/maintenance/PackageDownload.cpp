#include "PackageDownload.h"
#include "platform/Downloader.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include <QDir>
#include <QFile>

namespace pyt::maintenance {

PackageDownload::PackageDownload(QObject *parent) : QObject(parent), m_grabber(new Downloader(this))
{
    m_grabber->tag = 1;
    connect(m_grabber, &Downloader::progress, this, &PackageDownload::progress);
    connect(m_grabber, &Downloader::doneFile, this, &PackageDownload::received);
    connect(m_grabber, &Downloader::failed, this, [this] {
        removeFiles();
        Q_EMIT finished(false, updmsg::PackageFailed);
    });
}

PackageDownload::~PackageDownload()
{
    abort();
}

bool PackageDownload::busy() const
{
    return m_grabber->busy();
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
    if (!m_grabber->getToFile(offer.url.trimmed(), m_target, !offer.sha256.isEmpty())) {
        m_target.clear();
        *message = updmsg::InfoFailed;
        return false;
    }
    return true;
}

void PackageDownload::received(const QString &partFile, qint64 size)
{
    const QString why = verifyPackage(m_offer, size, m_grabber->md5Hex(), m_grabber->sha256Hex());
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
    if (!m_grabber->busy())
        return;
    m_grabber->abort();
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
