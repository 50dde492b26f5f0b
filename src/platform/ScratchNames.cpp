/*
 * Names scratch files as hidden dot-files beside a target, carrying this process's ID and a random
 * tag, and later removes those whose writing process is gone.
 */
#include "ScratchNames.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace pyt {

QString scratchNameBeside(const QString &target, const QString &kind)
{
    const QFileInfo fi(target);
    for (int i = 0;; ++i) {
        // The random part is 8 hex digits, zero-padded: target bank.fdb, PID 1234, kind tmp gives
        // .bank.fdb.1234-00a3f19c.tmp.
        const QString name = fi.absoluteDir().filePath(QStringLiteral(".%1.%2-%3.%4")
                                                           .arg(fi.fileName())
                                                           .arg(QCoreApplication::applicationPid())
                                                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                                                           .arg(kind));
        // After more than 100 taken names the last one is returned anyway.
        if (!QFileInfo::exists(name) || i > 100)
            return name;
    }
}

void removeStaleScratch(const QString &target, const QString &kind)
{
    const QFileInfo fi(target);
    const QString prefix = QLatin1Char('.') + fi.fileName() + QLatin1Char('.');
    const QDir dir = fi.absoluteDir();
    const QStringList names = dir.entryList({prefix + QStringLiteral("*.") + kind}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QString rest = name.mid(prefix.size());
        bool ok = false;
        // The PID is the text between the prefix and the first '-'; anything that does not parse
        // is kept.
        const qint64 pid = rest.left(rest.indexOf(QLatin1Char('-'))).toLongLong(&ok);
        // kill with signal 0 only tests existence; files are removed only on ESRCH, so a live
        // process owned by another user (EPERM) keeps its file.
        if (ok && pid > 0 && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
}

}
