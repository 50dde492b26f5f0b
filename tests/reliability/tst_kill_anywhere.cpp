// Writing commands killed at a random moment, many times per path. After every kill the bank passes
// gfix's full validation and opens; an import has stored all or nothing; an output file is the
// previous one or the whole new one; the next run leaves no scratch file behind.
//
// The command and everything it started (gbak) are killed together with SIGKILL, as a crash or a
// power cut would end them. PYTALNIK_KILLS sets the kills per path (default 3, the full campaign
// in scripts/reliability.sh runs more); PYTALNIK_KILL_SEED repeats a campaign.
#include "OldBankFixture.h"
#include "TestSupport.h"
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <csignal>
#include <unistd.h>

namespace {

// One value per command that gets killed. int(Path) is the key of m_duration, part of each work
// folder's name, and an offset added to the random seed.
enum class Path { ImportText, ImportStats, ImportOld, Restore, Backup, Documents, Keys, ListEdit };

// The engine's lock folder of this test alone: a process killed while it holds one of the engine's
// shared locks must not stop the other tests running beside it.
QString &lockFolder()
{
    // Empty until initTestCase sets it. Runs started before that get no FIREBIRD_LOCK.
    static QString folder;
    return folder;
}

QProcessEnvironment cliEnvironment()
{
    // Every child process gets this environment: the test's own lock folder once it is set, and a
    // fixed C.UTF-8 locale.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!lockFolder().isEmpty())
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return env;
}

QString cli() { return testsupport::binDir() + QStringLiteral("/pytalnik-cli"); }

// The command in a process group of its own, so that the kill also ends what it started.
void startInOwnGroup(QProcess &p, const QStringList &args)
{
    p.setProcessEnvironment(cliEnvironment());
    // setpgid(0, 0) runs in the child before the program starts, so its pid becomes its group id.
    // kill(-pid) then also reaches gbak and anything else it started.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(cli(), args);
}

struct Run {
    int code = -1;
    QString out, err;
};

// Waits up to 120 000 ms; on a timeout it kills the process and returns -2 with a message. A crash
// gives -1, so a code of 0 means a normal exit with status 0.
Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(cliEnvironment());
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-2, QString(), program + QStringLiteral(" did not end within two minutes")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

Run runCli(const QStringList &args) { return run(cli(), args); }

// The rows of a table, counted by the engine's own tool; -1 when it cannot tell.
int rowsOf(const QString &bank, const QString &table)
{
    // Writes a two-line script and runs isql-fb -q -i on it. With the heading off, stdout is just
    // the number; for example "  5001\n" trims to 5001. It returns -1 when isql fails or prints
    // anything that is not an integer.
    QTemporaryFile sql;
    if (!sql.open())
        return -1;
    sql.write(QStringLiteral("set heading off;\nselect count(*) from %1;\n").arg(table).toLatin1());
    // The file stays open, so the flush is what lets isql read the whole script.
    sql.flush();
    const Run r = run(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), sql.fileName(), bank});
    bool ok = false;
    const int n = r.out.trimmed().toInt(&ok);
    return r.code == 0 && ok ? n : -1;
}

// An unreadable file gives an empty digest, so it still shows up in filesUnder.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Every file under dir, relative path → digest.
QMap<QString, QByteArray> filesUnder(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Hidden and system files are listed too, so scratch files with any name are caught.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), digest(path));
    }
    return files;
}

bool copyTree(const QString &from, const QString &to)
{
    // True when cp -a exits 0; -a keeps modes and timestamps.
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

}

class TstKillAnywhere : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate(QStringLiteral("pytalnik-kill"))};
    QString m_base;       // author and section, no tasks
    QString m_full;       // m_base and 5 000 tasks
    QString m_aiken, m_stats, m_old, m_backup;
    QString m_ids;
    // Whole outputs of the file-writing commands: the previous run's and the one asked for.
    QMap<QString, QByteArray> m_docsBefore, m_docsAfter, m_keysBefore, m_keysAfter;
    // Filled in initTestCase. killed() draws each kill's delay from these durations.
    QHash<int, qint64> m_duration;   // milliseconds of a whole run per path
    int m_kills = 3;
    int m_pageWarnings = 0;   // validations that found orphan pages
    // Fixed or drawn once per run. Each row then derives its own generator from it.
    quint32 m_seed = 0;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The arguments are the same for every run except the bank, the folder and the seed. With
    // --shuffle, seed 1 and seed 2 give different files, which is what lets the "before" and
    // "after" outputs be told apart.
    QStringList documentsArgs(const QString &bank, const QString &folder, int seed) const
    {
        return {QStringLiteral("documents"), bank, QStringLiteral("--ids"), m_ids, QStringLiteral("--schema"),
                QStringLiteral("Zwykły A4"), QStringLiteral("--versions"), QStringLiteral("6"), QStringLiteral("--seed"),
                QString::number(seed), QStringLiteral("--shuffle"), QStringLiteral("--yes"), folder + QStringLiteral("/t.Schemat_testu")};
    }
    // A single run writes three outputs into the folder: klucz, wybor.TXT and konspekt.TXT.
    QStringList keysArgs(const QString &bank, const QString &folder, int seed) const
    {
        return {QStringLiteral("keys"), bank, QStringLiteral("--ids"), m_ids, QStringLiteral("--seed"), QString::number(seed),
                QStringLiteral("--versions"), QStringLiteral("8"), QStringLiteral("--shuffle"), QStringLiteral("--out"),
                folder + QStringLiteral("/klucz"), QStringLiteral("--selection"), folder + QStringLiteral("/wybor.TXT"),
                QStringLiteral("--outline"), folder + QStringLiteral("/konspekt.TXT"), QStringLiteral("--force")};
    }

    // The previous and the asked-for outputs of a file-writing command, made by whole runs.
    void outputsOf(Path p, QMap<QString, QByteArray> &before, QMap<QString, QByteArray> &after)
    {
        const QString a = path(QStringLiteral("before")), b = path(QStringLiteral("after"));
        QVERIFY(QDir().mkpath(a) && QDir().mkpath(b));
        const auto args = [&](const QString &folder, int seed) {
            return p == Path::Documents ? documentsArgs(m_full, folder, seed) : keysArgs(m_full, folder, seed);
        };
        Run r = runCli(args(a, 1));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QElapsedTimer t;
        t.start();
        r = runCli(args(b, 2));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        m_duration.insert(int(p), t.elapsed());
        before = filesUnder(a);
        after = filesUnder(b);
        // Both runs must write the same file names, so a killed run can be judged file by file.
        QVERIFY(before.keys() == after.keys());
        // If both outputs were identical, a kill could never be seen as "after".
        QVERIFY(before != after);
        QVERIFY(QDir(a).removeRecursively() && QDir(b).removeRecursively());
    }

    // The bank passes the engine's full validation and opens; the counts `check` gives.
    QString checkBank(const QString &bank)
    {
        const Run gfix = run(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), bank});
        // Pages a killed writer had allocated but not yet linked are reported as warnings: space
        // lost until the next sweep, nothing damaged. Anything else is an error.
        QStringList errors;
        // Every non-empty line of the combined output counts as an error, except the summary
        // header and the page-warnings count line. So a report made up only of those two lines
        // passes.
        for (const QString &line : (gfix.out + gfix.err).split(QLatin1Char('\n'))) {
            const QString l = line.trimmed();
            if (!l.isEmpty() && l != QLatin1String("Summary of validation errors") && !l.startsWith(QLatin1String("Number of database page warnings")))
                errors << l;
        }
        if (gfix.code != 0 || !errors.isEmpty())
            return QStringLiteral("gfix: ") + gfix.out + gfix.err;
        // The bool adds 0 or 1.
        m_pageWarnings += gfix.out.contains(QLatin1String("page warnings"));
        const Run check = runCli({QStringLiteral("check"), bank});
        if (check.code != 0)
            return QStringLiteral("check: ") + check.err;
        return check.out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before the first run, so every command of this test uses the private lock folder.
        lockFolder() = path(QStringLiteral("lock"));
        QVERIFY(QDir().mkpath(lockFolder()));
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so
        // those cases and any value of 0 or less mean 3 kills.
        m_kills = qEnvironmentVariableIntValue("PYTALNIK_KILLS") > 0 ? qEnvironmentVariableIntValue("PYTALNIK_KILLS") : 3;
        // Without PYTALNIK_KILL_SEED, the seed is below 100 000 and is printed, so a failing
        // campaign can be rerun.
        m_seed = qEnvironmentVariableIsSet("PYTALNIK_KILL_SEED") ? quint32(qEnvironmentVariableIntValue("PYTALNIK_KILL_SEED"))
                                                                : QRandomGenerator::global()->generate() % 100000;
        qInfo("kills per path: %d, seed: %u (PYTALNIK_KILL_SEED repeats it)", m_kills, m_seed);

        m_base = path(QStringLiteral("base.FDB"));
        QCOMPARE(runCli({QStringLiteral("new"), m_base}).code, 0);
        QCOMPARE(runCli({QStringLiteral("list-edit"), m_base, QStringLiteral("--list"), QStringLiteral("autorzy"), QStringLiteral("--add"),
                         QStringLiteral("Żaneta Kowalska")}).code, 0);
        QCOMPARE(runCli({QStringLiteral("list-edit"), m_base, QStringLiteral("--list"), QStringLiteral("dzialy"), QStringLiteral("--add"),
                         QStringLiteral("Optyka")}).code, 0);

        m_aiken = path(QStringLiteral("zadania.txt"));
        QFile aiken(m_aiken);
        QVERIFY(aiken.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 5000; ++i)
            aiken.write(QStringLiteral("Zadanie %1: ile źdźbeł trawy rośnie na łące?\nA. %1\nB. dwa\nC. trzy\nD. żadne\nANSWER: %2\n\n")
                            .arg(i).arg(QChar(u'A' + i % 4)).toUtf8());
        aiken.close();

        // m_full is the base bank with the 5 000 tasks imported. That import's time is the
        // ImportText duration.
        m_full = path(QStringLiteral("full.FDB"));
        QVERIFY(QFile::copy(m_base, m_full));
        QElapsedTimer t;
        t.start();
        Run r = runCli({QStringLiteral("import-text"), m_full, m_aiken, QStringLiteral("--type"), QStringLiteral("1"),
                        QStringLiteral("--author"), QStringLiteral("1"), QStringLiteral("--section"), QStringLiteral("1"), QStringLiteral("--aiken")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        m_duration.insert(int(Path::ImportText), t.elapsed());

        m_stats = path(QStringLiteral("stat.csv"));
        QFile stats(m_stats);
        QVERIFY(stats.open(QIODevice::WriteOnly));
        stats.write("Lp;Liczba;Latwosc;Opuszczenia;Zadanie;Uwagi\r\n");
        for (int i = 0; i < 50000; ++i)
            stats.write(QStringLiteral("%1;%2;0.%3;%4;*%5;x\r\n").arg(i + 1).arg(i % 90 + 5).arg(i % 97 + 1).arg(i % 7).arg(i % 5000 + 2).toLatin1());
        stats.close();
        t.restart();
        // The stats import runs on a scratch copy, is checked for 50 000 HISTORIA rows, and is
        // then deleted, so m_full stays free of stats.
        const QString statsBank = path(QStringLiteral("stats.FDB"));
        QVERIFY(QFile::copy(m_full, statsBank));
        r = runCli({QStringLiteral("import-stats"), statsBank, m_stats, QStringLiteral("--date"), QStringLiteral("2024-05-06")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        m_duration.insert(int(Path::ImportStats), t.elapsed());
        QVERIFY(!checkBank(statsBank).startsWith(QStringLiteral("gfix")));
        QCOMPARE(rowsOf(statsBank, QStringLiteral("HISTORIA")), 50000);
        QVERIFY(QFile::remove(statsBank));

        m_old = path(QStringLiteral("old"));
        QVERIFY(QDir().mkpath(m_old));
        // Writes the old-format fixture that import-old reads. It is timed once, and its bank is
        // removed.
        oldtest::Bank().write(m_old);
        t.restart();
        r = runCli({QStringLiteral("import-old"), m_old, path(QStringLiteral("old.FDB"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        m_duration.insert(int(Path::ImportOld), t.elapsed());
        QVERIFY(QFile::remove(path(QStringLiteral("old.FDB"))));

        // The backup of m_full is kept for the Restore kills. The restore is only timed here and
        // its result deleted.
        m_backup = path(QStringLiteral("full.FBK"));
        t.restart();
        r = runCli({QStringLiteral("backup"), m_full, m_backup});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        m_duration.insert(int(Path::Backup), t.elapsed());
        t.restart();
        r = runCli({QStringLiteral("restore"), m_backup, path(QStringLiteral("restored.FDB"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        m_duration.insert(int(Path::Restore), t.elapsed());
        QVERIFY(QFile::remove(path(QStringLiteral("restored.FDB"))));

        QStringList ids;
        for (int id = 2; id <= 61; ++id)
            ids << QString::number(id);
        m_ids = ids.join(QLatin1Char(','));
        outputsOf(Path::Documents, m_docsBefore, m_docsAfter);
        outputsOf(Path::Keys, m_keysBefore, m_keysAfter);
        // list-edit is not timed; it gets a fixed 400 ms window.
        m_duration.insert(int(Path::ListEdit), 400);
    }

    void killed_data()
    {
        QTest::addColumn<Path>("what");
        QTest::newRow("import-text of 5 000 tasks stores all of them or none") << Path::ImportText;
        QTest::newRow("import-stats of 50 000 lines stores all of them or none") << Path::ImportStats;
        QTest::newRow("import-old leaves no bank or the whole bank") << Path::ImportOld;
        QTest::newRow("restore leaves no bank or the whole bank") << Path::Restore;
        QTest::newRow("backup leaves no file or the whole backup") << Path::Backup;
        QTest::newRow("documents are each the previous file or the whole new one") << Path::Documents;
        QTest::newRow("key files are each the previous file or the whole new one") << Path::Keys;
        QTest::newRow("list-edit adds the entry or leaves the list as it was") << Path::ListEdit;
    }

    void killed()
    {
        QFETCH(Path, what);
        // Adding the path value gives each row its own repeatable sequence of delays, whatever
        // order the rows run in.
        QRandomGenerator random(m_seed + uint(what));
        // At least 50 ms, so very fast paths still get a spread of kill moments.
        const qint64 whole = qMax<qint64>(m_duration.value(int(what)), 50);
        // Tallies of outcomes: unchanged, fully done, and (for outputs only) some files replaced.
        int before = 0, after = 0, between = 0;
        for (int kill = 0; kill < m_kills; ++kill) {
            const QString work = path(QStringLiteral("kill-%1-%2").arg(int(what)).arg(kill));
            QVERIFY(QDir().mkpath(work));
            const QString bank = work + QStringLiteral("/bank.FDB");
            const QString out = work + QStringLiteral("/out");
            QStringList args;
            QString counted;
            int countBefore = 0, countAfter = 0;
            // Sets up each path. countBefore and countAfter are the only acceptable row counts of
            // counted; an empty counted skips the count.
            switch (what) {
            case Path::ImportText:
                QVERIFY(QFile::copy(m_base, bank));
                args = {QStringLiteral("import-text"), bank, m_aiken, QStringLiteral("--type"), QStringLiteral("1"), QStringLiteral("--author"),
                        QStringLiteral("1"), QStringLiteral("--section"), QStringLiteral("1"), QStringLiteral("--aiken")};
                counted = QStringLiteral("ZADANIA");
                // A fresh base bank already holds one ZADANIA row, so the 5 000 imports make 5001.
                countBefore = 1;
                countAfter = 5001;
                break;
            case Path::ImportStats:
                QVERIFY(QFile::copy(m_full, bank));
                args = {QStringLiteral("import-stats"), bank, m_stats, QStringLiteral("--date"), QStringLiteral("2024-05-06")};
                counted = QStringLiteral("HISTORIA");
                // countBefore stays 0: m_full never had import-stats run on it.
                countAfter = 50000;
                break;
            case Path::ImportOld:
                args = {QStringLiteral("import-old"), m_old, bank};
                counted = QStringLiteral("ZADANIA");
                // -1 marks an absent bank as an allowed outcome for paths that create the bank.
                countBefore = -1;   // no bank
                countAfter = 3;
                break;
            case Path::Restore:
                args = {QStringLiteral("restore"), m_backup, bank};
                counted = QStringLiteral("ZADANIA");
                countBefore = -1;
                countAfter = 5001;
                break;
            case Path::Backup:
                QVERIFY(QFile::copy(m_full, bank));
                args = {QStringLiteral("backup"), bank, work + QStringLiteral("/kopia.FBK")};
                break;
            case Path::Documents:
                QVERIFY(QFile::copy(m_full, bank));
                QVERIFY(QDir().mkpath(out));
                // A whole seed-1 run first puts the previous outputs in place, so the kill lands
                // while they are being replaced.
                QVERIFY(runCli(documentsArgs(bank, out, 1)).code == 0);
                args = documentsArgs(bank, out, 2);
                break;
            case Path::Keys:
                QVERIFY(QFile::copy(m_full, bank));
                QVERIFY(QDir().mkpath(out));
                QVERIFY(runCli(keysArgs(bank, out, 1)).code == 0);
                args = keysArgs(bank, out, 2);
                break;
            case Path::ListEdit:
                QVERIFY(QFile::copy(m_base, bank));
                args = {QStringLiteral("list-edit"), bank, QStringLiteral("--list"), QStringLiteral("autorzy"), QStringLiteral("--add"),
                        QStringLiteral("Łucja Źródłowska")};
                counted = QStringLiteral("AUTORZY");
                countBefore = 1;
                countAfter = 2;
                break;
            }

            // Killed somewhere between its start and a little after a whole run would have ended.
            const int delay = int(random.bounded(quint32(whole * 11 / 10 + 1)));
            QProcess p;
            startInOwnGroup(p, args);
            QVERIFY(p.waitForStarted());
            QThread::msleep(ulong(delay));
            // processId() is 0 once the process has ended, so a run that finished before the delay
            // is not signalled.
            const pid_t group = pid_t(p.processId());
            if (group > 0)
                ::kill(-group, SIGKILL);
            // Reaps the killed process before its files are examined.
            p.waitForFinished(30000);
            const QString context = QStringLiteral("kill %1 after %2 ms: ").arg(kill).arg(delay);

            // The bank, if there is one, is whole and opens; an import stored all or nothing.
            if (QFileInfo::exists(bank)) {
                const QString check = checkBank(bank);
                QVERIFY2(!check.startsWith(QStringLiteral("gfix:")) && !check.startsWith(QStringLiteral("check:")),
                         qPrintable(context + check));
                if (!counted.isEmpty()) {
                    const int n = rowsOf(bank, counted);
                    QVERIFY2(n == countBefore || n == countAfter,
                             qPrintable(context + QStringLiteral("%1: %2, expected %3 or %4").arg(counted).arg(n).arg(countBefore).arg(countAfter)));
                    (n == countAfter ? after : before)++;
                }
            } else {
                // The bank may be absent only for paths whose countBefore is -1.
                QVERIFY2(countBefore == -1, qPrintable(context + QStringLiteral("the bank is gone")));
                ++before;
            }

            // An output file is the previous one or the whole new one.
            if (what == Path::Documents || what == Path::Keys) {
                const auto &old = what == Path::Documents ? m_docsBefore : m_keysBefore;
                const auto &fresh = what == Path::Documents ? m_docsAfter : m_keysAfter;
                // A file not in the previous output counts as scratch and is checked after the
                // next run. Each known file must be whole, either the old or the new version. news
                // counts files that now hold only the new contents.
                const QMap<QString, QByteArray> now = filesUnder(out);
                int news = 0;
                for (auto it = now.cbegin(); it != now.cend(); ++it) {
                    if (!old.contains(it.key()))
                        continue;   // a scratch file: the next run must take it away
                    QVERIFY2(it.value() == old.value(it.key()) || it.value() == fresh.value(it.key()),
                             qPrintable(context + it.key() + QStringLiteral(" is neither the previous file nor the new one")));
                    news += it.value() == fresh.value(it.key()) && it.value() != old.value(it.key());
                }
                for (const QString &name : old.keys())
                    QVERIFY2(now.contains(name), qPrintable(context + name + QStringLiteral(" is gone")));
                (news == 0 ? before : news == fresh.size() ? after : between)++;
            }
            if (what == Path::Backup) {
                const QString backup = work + QStringLiteral("/kopia.FBK");
                // A backup that exists must restore to the full 5001 tasks, so a partly written
                // backup must never be visible under its final name.
                if (QFileInfo::exists(backup)) {
                    const Run r = runCli({QStringLiteral("restore"), backup, work + QStringLiteral("/z-kopii.FDB")});
                    QVERIFY2(r.code == 0, qPrintable(context + QStringLiteral("the backup left does not restore: ") + r.err));
                    QCOMPARE(rowsOf(work + QStringLiteral("/z-kopii.FDB"), QStringLiteral("ZADANIA")), 5001);
                    QVERIFY(QFile::remove(work + QStringLiteral("/z-kopii.FDB")));
                    ++after;
                } else {
                    ++before;
                }
            }

            // The next whole run ends well and leaves exactly the files a run leaves.
            const bool targetExists = QFileInfo::exists(bank);
            // ImportOld and Restore are rerun only when the kill left no bank. The imports and
            // list-edit are not rerun at all; every other path is.
            if (what == Path::ImportOld || what == Path::Restore) {
                if (!targetExists)
                    QVERIFY2(runCli(args).code == 0, qPrintable(context + QStringLiteral("the next run fails")));
            } else if (what != Path::ImportText && what != Path::ImportStats && what != Path::ListEdit) {
                const Run r = runCli(args);
                QVERIFY2(r.code == 0, qPrintable(context + QStringLiteral("the next run fails: ") + r.err));
            }
            // entryList lists only the top-level files of the work folder, so out/ is skipped
            // there and checked separately below. A leftover scratch file next to the bank makes
            // the lists differ.
            QStringList expected{QStringLiteral("bank.FDB")};
            if (what == Path::Backup)
                expected << QStringLiteral("kopia.FBK");
            QStringList left = QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
            // entryList returns names sorted, so expected is sorted to match it.
            std::sort(expected.begin(), expected.end());
            QVERIFY2(left == expected, qPrintable(context + QStringLiteral("files left: ") + left.join(QStringLiteral(", "))));
            if (what == Path::Documents || what == Path::Keys) {
                const auto &fresh = what == Path::Documents ? m_docsAfter : m_keysAfter;
                // After the rerun, the output tree must equal a whole run's tree exactly, which
                // also proves that scratch files were removed.
                QVERIFY2(filesUnder(out) == fresh, qPrintable(context + QStringLiteral("the next run leaves other files than a whole run")));
            }
            // Each kill gets a fresh work folder, so no leftover from one kill affects the next.
            QVERIFY(QDir(work).removeRecursively());
        }
        qInfo("validations with orphan pages so far: %d", m_pageWarnings);
        // Reports the tallies and the kill window, whole × 11 / 10 ms.
        qInfo("%s: %d kills within %lld ms; bank or files as before: %d, as after: %d, documents partly replaced (each whole): %d",
              QTest::currentDataTag(), m_kills, whole * 11 / 10, before, after, between);
    }
};

QTEST_GUILESS_MAIN(TstKillAnywhere)
#include "tst_kill_anywhere.moc"
