// Every command that writes a file, with its output on a full disk (a small tmpfs filled up): a
// Polish message naming the file, a non-zero exit, the previous file intact and nothing else left.
#include "TestSupport.h"
#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>

namespace {

// A small tmpfs mounted at dir for the life of the object; ok is false where no mount is allowed.
struct Tmpfs {
    QString dir;
    bool ok = false;
    explicit Tmpfs(const QString &where) : dir(where)
    {
        // The mount point has to exist before mount runs, so the folder is created first.
        QDir().mkpath(dir);
        // 256 KiB is 64 blocks of 4096 bytes, so fill() ends after a few writes. ok is true only
        // when mount exits 0. Where the system refuses the mount, ok stays false and fullDisk
        // skips the row.
        ok = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                         QStringLiteral("size=256k"), QStringLiteral("tmpfs"), dir}) == 0;
    }
    // The mount is removed only when ok is true. The lazy -l detaches it even while a file in it
    // is still open.
    ~Tmpfs()
    {
        if (ok)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), dir});
    }
    // Takes every free block.
    bool fill() const
    {
        // The filler is a hidden file. filesUnder includes QDir::Hidden, so the filler is part of
        // the "before" snapshot and must itself be left unchanged.
        QFile f(dir + QStringLiteral("/.zapelnienie"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        // QFile buffers its writes, so a whole write can still land only in memory; flush() is
        // what reaches the disk. The loop stops at the first short write or failed flush. fill()
        // returns false only when the file cannot be opened.
        while (f.write(block) == block.size() && f.flush()) {
        }
        return true;
    }
};

// Maps each file's path relative to dir to the SHA-1 of its contents. Files that cannot be opened
// are left out. Comparing two such maps shows any file that was added, removed or changed.
QMap<QString, QByteArray> filesUnder(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(dir).relativeFilePath(path), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}

}

// Each data row runs one writing command against a freshly mounted, freshly filled tmpfs.
class TstFullDisk : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate(QStringLiteral("pytalnik-full"))};
    QString m_bank, m_rtf, m_ids;

private Q_SLOTS:
    // Builds a bank with one author, one section and 60 Aiken tasks, plus an RTF rendered from
    // them. All of this lives in m_dir on the ordinary disk, so only each command's output goes to
    // the full disk.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_bank = m_dir.filePath(QStringLiteral("bank.FDB"));
        QCOMPARE(testsupport::runCli({QStringLiteral("new"), m_bank}).code, 0);
        QCOMPARE(testsupport::runCli({QStringLiteral("list-edit"), m_bank, QStringLiteral("--list"), QStringLiteral("autorzy"),
                                      QStringLiteral("--add"), QStringLiteral("Żaneta")}).code, 0);
        QCOMPARE(testsupport::runCli({QStringLiteral("list-edit"), m_bank, QStringLiteral("--list"), QStringLiteral("dzialy"),
                                      QStringLiteral("--add"), QStringLiteral("Optyka")}).code, 0);
        const QString aiken = m_dir.filePath(QStringLiteral("zadania.txt"));
        QFile f(aiken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each task has three answers with B marked as correct. Sixty are written so the outputs
        // are larger than a few bytes.
        for (int i = 1; i <= 60; ++i)
            f.write(QStringLiteral("Zadanie %1: gdzie rośnie źdźbło?\nA. na łące\nB. w lesie\nC. w polu\nANSWER: B\n\n").arg(i).toUtf8());
        f.close();
        const auto r = testsupport::runCli({QStringLiteral("import-text"), m_bank, aiken, QStringLiteral("--type"), QStringLiteral("1"),
                                            QStringLiteral("--author"), QStringLiteral("1"), QStringLiteral("--section"),
                                            QStringLiteral("1"), QStringLiteral("--aiken")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList ids;
        // The 60 ids 2 to 61, one per imported task, joined as "2,3,…,61" for --ids and --tasks.
        for (int id = 2; id <= 61; ++id)
            ids << QString::number(id);
        m_ids = ids.join(QLatin1Char(','));
        m_rtf = m_dir.filePath(QStringLiteral("wzor.rtf"));
        // The rendered document is the source file of the "a document copied" row.
        QCOMPARE(testsupport::runCli({QStringLiteral("render"), m_bank, QStringLiteral("--tasks"), m_ids, QStringLiteral("--schema"),
                                      QStringLiteral("Zwykły A4"), m_rtf}).code, 0);
    }

    void fullDisk_data()
    {
        QTest::addColumn<QStringList>("args");       // OUT stands for the folder on the full disk
        QTest::addColumn<QString>("previous");       // the file there before, relative to OUT
        // Local copies let the row expressions below read like the kill test's argument lists.
        const QString ids = m_ids;
        const QString bank = m_bank;
        // For documents, the previous file sits in an RTF subfolder of the output tree, so
        // fullDisk has to create that folder too.
        QTest::newRow("documents of the test")
            << QStringList{QStringLiteral("documents"), bank, QStringLiteral("--ids"), ids, QStringLiteral("--schema"),
                           QStringLiteral("Zwykły A4"), QStringLiteral("--versions"), QStringLiteral("2"), QStringLiteral("--yes"),
                           QStringLiteral("OUT/t.Schemat_testu")}
            << QStringLiteral("RTF/t_1.RTF");
        QTest::newRow("the complete key file")
            << QStringList{QStringLiteral("keys"), bank, QStringLiteral("--ids"), ids, QStringLiteral("--seed"), QStringLiteral("3"),
                           QStringLiteral("--versions"), QStringLiteral("4"), QStringLiteral("--out"), QStringLiteral("OUT/k"),
                           QStringLiteral("--force")}
            << QStringLiteral("k.Schemat_testu");
        QTest::newRow("the selection file")
            << QStringList{QStringLiteral("keys"), bank, QStringLiteral("--ids"), ids, QStringLiteral("--seed"), QStringLiteral("3"),
                           QStringLiteral("--versions"), QStringLiteral("4"), QStringLiteral("--selection"),
                           QStringLiteral("OUT/wybor.TXT"), QStringLiteral("--force")}
            << QStringLiteral("wybor.TXT");
        QTest::newRow("the outline")
            << QStringList{QStringLiteral("keys"), bank, QStringLiteral("--ids"), ids, QStringLiteral("--seed"), QStringLiteral("3"),
                           QStringLiteral("--versions"), QStringLiteral("4"), QStringLiteral("--outline"),
                           QStringLiteral("OUT/konspekt.TXT"), QStringLiteral("--force")}
            << QStringLiteral("konspekt.TXT");
        // Adds four rows of the same shape, named for example "the gift export", each running
        // export-<format> into OUT/eksport.txt.
        for (const char *format : {"aiken", "quizizz", "moodle", "gift"})
            QTest::newRow(qPrintable(QStringLiteral("the %1 export").arg(QLatin1String(format))))
                << QStringList{QStringLiteral("export-") + QLatin1String(format), bank, QStringLiteral("--ids"), ids,
                               QStringLiteral("OUT/eksport.txt"), QStringLiteral("--force")}
                << QStringLiteral("eksport.txt");
        QTest::newRow("a backup") << QStringList{QStringLiteral("backup"), bank, QStringLiteral("OUT/kopia.FBK")}
                                  << QStringLiteral("kopia.FBK");
        QTest::newRow("tasks rendered") << QStringList{QStringLiteral("render"), bank, QStringLiteral("--tasks"), ids,
                                                       QStringLiteral("--schema"), QStringLiteral("Zwykły A4"),
                                                       QStringLiteral("--force"), QStringLiteral("OUT/zadania.rtf")}
                                        << QStringLiteral("zadania.rtf");
        QTest::newRow("a document copied") << QStringList{QStringLiteral("rtf-copy"), m_rtf, QStringLiteral("OUT/kopia.rtf"),
                                                          QStringLiteral("--force")}
                                           << QStringLiteral("kopia.rtf");
    }

    // The order matters: the previous file is written before the disk is filled, so it has its
    // space. The snapshot is taken after filling, so it holds both the filler and the previous
    // file.
    void fullDisk()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, previous);
        Tmpfs fs(m_dir.filePath(QStringLiteral("pelny")));
        if (!fs.ok)
            QSKIP("This system lets no test mount a tmpfs; the full disk is shown where it does.");
        // For example, previous "RTF/t_1.RTF" gives <mount>/RTF/t_1.RTF, and mkpath creates
        // <mount>/RTF.
        const QString target = fs.dir + QLatin1Char('/') + previous;
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("poprzedni plik\r\n");
        old.close();
        QVERIFY(fs.fill());
        const QMap<QString, QByteArray> before = filesUnder(fs.dir);
        // Only the prefix "OUT/" is replaced, so arguments that name the bank or the ids stay as
        // they are.
        for (QString &a : args)
            a.replace(QStringLiteral("OUT/"), fs.dir + QLatin1Char('/'));

        const testsupport::CliRun r = testsupport::runCli(args);
        // The exit code must be exactly 1, not just non-zero. The message shows the actual code
        // and stderr.
        QVERIFY2(r.code == 1, qPrintable(QStringLiteral("exit %1: %2").arg(r.code).arg(r.err)));
        // stderr must contain the mount path followed by a slash, that is, name some file on the
        // full disk.
        QVERIFY2(r.err.contains(fs.dir + QLatin1Char('/')), qPrintable(QStringLiteral("no file named: ") + r.err));
        QCOMPARE(r.out, QString());
        // Equal maps mean the previous file has the same digest, the filler is unchanged, and no
        // file was added anywhere under the mount.
        QCOMPARE(filesUnder(fs.dir), before);   // the previous file as it was, no scratch file left
    }
};

QTEST_GUILESS_MAIN(TstFullDisk)
#include "tst_full_disk.moc"
