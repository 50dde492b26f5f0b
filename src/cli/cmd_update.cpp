// check-update: the update check without windows. Exit 0 nothing to offer, 3 an offer (with
// --download: its package fetched and verified), 1 a failure, 2 a wrong call.
#include "CliCommand.h"
#include "maintenance/PackageDownload.h"
#include "maintenance/StatUpdate.h"
#include "platform/Downloader.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QEventLoop>
#include <cstdio>

using namespace pyt;
using namespace pyt::maintenance;

namespace {

// Usage text printed after "Użycie: pytalnik-cli " on a wrong call.
const QString kUsage = QStringLiteral(
    "check-update [--url URL] [--automatic] [--program-version V] [--engine-version V] [--download FOLDER]");

// An offer's results are printed although the command ends with 3.
void print(const QString &text)
{
    // The text and a newline go out as UTF-8 straight to stdout and are flushed at once.
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

// The information file, or nullopt when it could not be fetched.
std::optional<QByteArray> fetchInfo(const QString &url)
{
    // The download is asynchronous: a local event loop waits until doneStream stores the data or
    // failed quits, leaving result empty.
    Downloader d;
    std::optional<QByteArray> result;
    QEventLoop loop;
    QObject::connect(&d, &Downloader::doneStream, &loop, [&](const QByteArray &data) { result = data; loop.quit(); });
    QObject::connect(&d, &Downloader::failed, &loop, &QEventLoop::quit);  // the reason is in the log
    // When the download cannot even start, the loop is never entered; the size limit is
    // MaxInfoFileSize.
    if (!d.getToMemory(url, MaxInfoFileSize))
        return std::nullopt;
    loop.exec();
    return result;
}

// Returns 3 after printing the path of the fetched, verified package, or 1 after showing the
// message when the download fails to start or finishes badly.
int download(const UpdateOffer &offer, const QString &folder)
{
    PackageDownload p;
    QEventLoop loop;
    bool ok = false;
    QString result;
    QObject::connect(&p, &PackageDownload::finished, &loop, [&](bool good, const QString &pathOrMessage) {
        ok = good;
        result = pathOrMessage;
        loop.quit();
    });
    // When start refuses, it leaves its message in result, which is then shown.
    if (!p.start(offer, folder, &result)) {
        Prompter::current().error(result);
        return 1;
    }
    loop.exec();
    if (!ok) {
        Prompter::current().error(result);
        return 1;
    }
    print(result);
    return 3;
}

}

// Options are removed first; any argument left over is a wrong call and exits with 2.
static CliCommand checkUpdate{
    QStringLiteral("check-update"), kUsage,
    QStringLiteral("sprawdza dostępność aktualizacji (kod 0: brak, 3: jest, 1: błąd); z --download pobiera i sprawdza plik aktualizacji"),
    [](const QStringList &argsIn) {
        QStringList args = argsIn;
        // Without --url the address is updateInfoUrl(); without --program-version the version is
        // the one this program was built with.
        const QString url = cli::takeOption(args, QStringLiteral("--url"), updateInfoUrl());
        const bool automatic = cli::takeFlag(args, QStringLiteral("--automatic"));
        const QString program = cli::takeOption(args, QStringLiteral("--program-version"), QStringLiteral(PYTALNIK_VERSION));
        const QString engine = cli::takeOption(args, QStringLiteral("--engine-version"));
        const QString folder = cli::takeOption(args, QStringLiteral("--download"));
        if (!args.isEmpty()) {
            cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
            return 2;
        }
        const std::optional<QByteArray> info = fetchInfo(url);
        if (!info) {
            Prompter::current().error(updmsg::InfoFailed);
            return 1;
        }
        // The decision gets the information file's lines, the mode, both versions and the two
        // messages stored in the settings.
        const CheckResult r = decideUpdate({infoLines(*info), automatic ? CheckMode::Automatic : CheckMode::Manual, program, engine,
                                            SettingsStore::read(VersionMsgSetting), SettingsStore::read(FBVersionMsgSetting), false});
        if (r.offer) {
            print(r.offer->text);
            // Without --download an offer alone ends with 3; with it, download decides between 3
            // and 1.
            return folder.isEmpty() ? 3 : download(*r.offer, folder);
        }
        // "Up to date" is a result on standard output with exit 0; any other non-empty message is
        // an error with exit 1; no offer and no message ends silently with 0.
        if (r.message == updmsg::UpToDate) {
            cli::out(r.message + QLatin1Char('\n'));
            return 0;
        }
        if (!r.message.isEmpty()) {
            Prompter::current().error(r.message);
            return 1;
        }
        return 0;
    }};
