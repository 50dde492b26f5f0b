// The Paradox reader over the fuzz corpus (tests/fuzz/corpus-paradox): every input is read to its
// end or refused, never a crash. Built with AddressSanitizer and UndefinedBehaviorSanitizer as
// tst_paradox_sanitized, so a read outside the files fails the test.
#include "../fuzz/ParadoxInput.h"
#include <QDir>
#include <QtTest>

class TstParadoxCorpus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void corpus()
    {
        const QDir dir(qEnvironmentVariable("PYTALNIK_SOURCE_DIR") + QStringLiteral("/tests/fuzz/corpus-paradox"));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 3);
        int records = 0;
        for (const QString &n : files) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::ReadOnly));
            records += paradoxfuzz::readAll(f.readAll());
        }
        QVERIFY(records > 0);  // the seeds are good tables
    }
};

QTEST_GUILESS_MAIN(TstParadoxCorpus)
#include "tst_paradox_corpus.moc"
