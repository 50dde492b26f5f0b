// Files written all or nothing: on a disk that takes no more, the previous file stays as it was
// and no temporary file is left beside it.
#include "TestSupport.h"
#include "platform/SaveWhole.h"
#include <QDir>
#include <optional>

class TstSaveWhole : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns the file's bytes, or the marker "(none)" when the file cannot be opened, so a
    // missing file compares equal to the marker used in the "before" column.
    QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }

private Q_SLOTS:
    void save_data()
    {
        QTest::addColumn<QByteArray>("before");  // "(none)": no file yet
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("limit");       // the size a file may reach; 0: none
        QTest::addColumn<bool>("saved");
        QTest::newRow("a new file") << QByteArray("(none)") << QByteArray("nowy\r\n") << qint64(0) << true;
        QTest::newRow("a previous file replaced") << QByteArray("stary\r\n") << QByteArray(20000, 'x') << qint64(0) << true;
        QTest::newRow("a full disk after a few bytes keeps the previous file")
            << QByteArray("stary\r\n") << QByteArray(100, 'x') << qint64(8) << false;
        // With a limit of 40000 the first part of the 100000 bytes gets through, so the write
        // fails part-way into a long write rather than at its first bytes.
        QTest::newRow("a full disk beyond the write buffer keeps the previous file")
            << QByteArray("stary\r\n") << QByteArray(100000, 'x') << qint64(40000) << false;
        QTest::newRow("a full disk leaves no new file") << QByteArray("(none)") << QByteArray(100, 'x') << qint64(8) << false;
    }
    void save()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, limit);
        QFETCH(bool, saved);
        // Each row gets its own folder named after its data tag, so no row sees files left by
        // another.
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("Test.Schemat_testu"));
        // The previous file is written by saveWhole itself, before any limit exists.
        if (before != "(none)")
            QVERIFY(pyt::saveWhole(path, before));
        bool ok = false;
        {
            std::optional<testsupport::FileSizeLimit> full;
            // A limit of 0 leaves the optional empty, so no limit applies to that row.
            if (limit > 0)
                full.emplace(limit);
            ok = pyt::saveWhole(path, bytes);
        }
        QCOMPARE(ok, saved);
        // On failure the file must hold exactly the "before" bytes; for the new-file row that is
        // the "(none)" marker, meaning no file at all.
        QCOMPARE(contents(path), saved ? bytes : before);
        // Hidden files are counted too, so a leftover temporary file raises the count; one file is
        // expected when the target exists, none when contents() gave the marker.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), contents(path) == "(none)" ? 0 : 1);
    }

    void missingFolder()
    {
        // The folder "nie-ma" is never created, so saveWhole must report failure.
        QVERIFY(!pyt::saveWhole(m_dir.filePath(QStringLiteral("nie-ma/plik.txt")), "x"));
    }
};

QTEST_GUILESS_MAIN(TstSaveWhole)
#include "tst_save_whole.moc"
