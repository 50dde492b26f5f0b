// keys: the test's key, selection and outline files from the command line, and the reading of a
// key or text file as the test builder reads it.
#include "CliBank.h"
#include "CliCommand.h"
#include "VersionSteps.h"
#include "VersionsPrint.h"
#include "bank/BankSession.h"
#include "bank/FData.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "testbuild/KeyFiles.h"
#include "testbuild/TestFileReader.h"
#include <QFileInfo>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

// The first form writes the key, selection and outline files. The second form, with --read, reads
// a key or selection file and prints its content.
const QString kUsage = QStringLiteral(
    "keys BANK --ids ID,ID,... --seed S --versions V [--shuffle] [--balance] [--out BASE [--plain]] "
    "[--selection FILE] [--outline FILE] [--force] | keys BANK --read FILE [--yes]");

// The reader reports the number of versions in a key file through setSpinWersji. If it is never
// called, the count stays at 1.
struct Spinners : TestFileHost {
    int versions = 1;
    void setSpinWersji(int v) override { versions = v; }
};

QString usage()
{
    return QStringLiteral("Użycie: pytalnik-cli ") + kUsage;
}

// A name ending in .Schemat_testu, in any case, is opened as a key file; any other file is read as
// a task selection. The task IDs are printed first, then the versions: the count the reader
// reported for a key file, or 1 for a selection file.
int readFile(bank::TFrData &data, const QString &file)
{
    CurrentTest test([&data]() -> fb::Transaction & { return data.database().transaction(); });
    Spinners spinners;
    TestFileReader reader(test, [&data]() -> fb::Transaction & { return data.database().transaction(); }, &spinners);
    if (!QFileInfo(file).isFile()) {
        cli::err(QStringLiteral("Nie ma pliku %1").arg(file));
        return 1;
    }
    const bool keyFile = file.endsWith(QStringLiteral(".Schemat_testu"), Qt::CaseInsensitive);
    const bool ok = keyFile ? reader.OtworzSchematTestu(file) : reader.OtworzWyborZadan(file);
    if (!ok)
        return 1;
    QStringList ids;
    for (int id : test.ids())
        ids << QString::number(id);
    cli::out(QStringLiteral("Zadania: %1\n").arg(ids.join(QLatin1Char(','))));
    cli::out(printVersions(test.versions(), data.database(), keyFile ? spinners.versions : 1));
    return 0;
}

// bankName was already taken out of args by run, so after every option is removed nothing may
// remain. The seed may lie anywhere from INT_MIN to UINT_MAX, which accepts both signed and
// unsigned 32-bit values: 4294967295 passes and 4294967296 is refused. The version count may be 0
// to kVersions. --plain is valid only together with --out.
int writeFiles(bank::TFrData &data, QStringList &args)
{
    const QString idsText = cli::takeOption(args, QStringLiteral("--ids"));
    const QString seedText = cli::takeOption(args, QStringLiteral("--seed"));
    const QString versionsText = cli::takeOption(args, QStringLiteral("--versions"));
    const QString base = cli::takeOption(args, QStringLiteral("--out"));
    const QString selection = cli::takeOption(args, QStringLiteral("--selection"));
    const QString outline = cli::takeOption(args, QStringLiteral("--outline"));
    const bool plain = cli::takeFlag(args, QStringLiteral("--plain"));
    VersionSteps steps;  // keys takes only these two switches
    steps.shuffle = cli::takeFlag(args, QStringLiteral("--shuffle"));
    steps.balance = cli::takeFlag(args, QStringLiteral("--balance"));
    // --force is removed only so that it does not count as a leftover argument.
    cli::takeFlag(args, QStringLiteral("--force"));  // looked at before the bank was opened
    bool seedOk = false, versionsOk = false;
    const qint64 seed = seedText.toLongLong(&seedOk);
    const int versions = versionsText.toInt(&versionsOk);
    if (!args.isEmpty() || idsText.isEmpty() || !seedOk || seed < INT_MIN || seed > UINT_MAX || !versionsOk || versions < 0
        || versions > kVersions || (plain && base.isEmpty())) {
        cli::err(usage());
        return 2;
    }
    auto source = [&data]() -> fb::Transaction & { return data.database().transaction(); };
    CurrentTest test(source);
    test.ZalozonaLiczba = kMaxTasks;
    QList<int> ids;
    for (const QString &part : idsText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        // Each ID must be a positive integer. An invalid one exits with 2 before any task is
        // added.
        if (!ok || id <= 0) {
            cli::err(QStringLiteral("Nieprawidłowy numer zadania: %1").arg(part));
            return 2;
        }
        ids << id;
    }
    if (!addNamedTasks(test, source(), ids, false))
        return 1;
    TestVersions &tv = test.versions();
    // The shuffle and balance steps run on the versions with the given seed, so the same seed and
    // IDs produce the same versions.
    steps.run(tv, seed);

    const QString schemat = base + QStringLiteral(".Schemat_testu");
    KeyFileWriter writer(test, source, keyListsOf(data));
    if (!base.isEmpty()) {
        // --plain writes the old key through ZapiszKluczStary from base, and run checked the
        // base+".TXT" name for this case. Otherwise the key file base+".Schemat_testu" is written
        // with the test's maximum variant count.
        const bool saved = plain ? ZapiszKluczStary(writer, base, versions)
                                 : ZapiszSchematTestu(writer, schemat, versions, test.MaksWariantow());
        if (!saved)
            return 1;
    }
    // The selection file is written first, then the outline. The bool passed to selectionLines
    // chooses between the two forms of the lines.
    for (const auto &[file, isOutline] : {std::pair{selection, false}, std::pair{outline, true}})
        if (!file.isEmpty() && !saveLines(file, KeyFileWriter::selectionLines(test, isOutline))) {
            Prompter::current().error(filemsg::saveFailed(file));
            return 1;
        }
    // A version count of 0 is printed as one version.
    cli::out(printVersions(tv, data.database(), std::max(versions, 1)));
    return 0;
}

int run(QStringList args)
{
    const QString read = cli::takeOption(args, QStringLiteral("--read"));
    cli::answerYes(cli::takeFlag(args, QStringLiteral("--yes")));
    // The --read form needs exactly the bank name to remain, while the write form needs at least
    // the bank name.
    if (args.isEmpty() || (!read.isEmpty() && args.size() != 1)) {
        cli::err(usage());
        return 2;
    }
    const QString bankName = args.takeFirst();
    if (read.isEmpty()) {
        // An existing file is refused before the bank is touched.
        QStringList a = args;
        const QString base = cli::takeOption(a, QStringLiteral("--out"));
        const bool plain = cli::takeFlag(a, QStringLiteral("--plain"));
        const bool force = cli::takeFlag(a, QStringLiteral("--force"));
        QStringList targets{cli::takeOption(a, QStringLiteral("--selection")), cli::takeOption(a, QStringLiteral("--outline"))};
        // For --out, the checked name is base plus .TXT with --plain, or base plus .Schemat_testu
        // without it.
        if (!base.isEmpty())
            targets << base + (plain ? QStringLiteral(".TXT") : QStringLiteral(".Schemat_testu"));
        for (const QString &t : targets)
            if (!t.isEmpty() && !cli::mayWrite(t, force))
                return 1;
    }
    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::openBank(data, s, bankName))
        return 1;
    int code = 0;
    try {
        // A UserError thrown by either branch is printed and gives exit code 1. The bank is closed
        // and disconnected afterwards in both cases.
        code = read.isEmpty() ? writeFiles(data, args) : readFile(data, read);
    } catch (const UserError &e) {
        cli::err(e.text());
        code = 1;
    }
    data.ZamknijBazy();
    data.database().disconnect();
    return code;
}

}

// Unlike the other registrations, this object is static at file scope, outside the anonymous
// namespace.
static CliCommand keysCommand{QStringLiteral("keys"), kUsage,
                              QStringLiteral("pliki klucza, wyboru zadań i konspektu testu; odczyt takiego pliku"),
                              [](const QStringList &args) { return run(args); }};
