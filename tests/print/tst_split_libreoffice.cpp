// "Likwidować podział zadań" as LibreOffice prints it: test documents written by pytalnik-cli with
// every shipped print schema (page setup applied) and A5 portrait, A5 landscape in two columns and
// A4 landscape in three, pupils' and teacher's versions with comments, group introductions and
// pictures, all converted to PDF in one LibreOffice run and read back with pdftotext -bbox-layout.
// With the option no task is split unless it is taller than a column, and such a task begins a
// column; without it the same documents show splits, so the check can fail.
#include "TestSupport.h"
#include "bank/BankDatabase.h"
#include "print/SplitCheck.h"
#include "rtf/Reader.h"
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace pyt;
using testsupport::runCli;

namespace {
struct Layout {
    const char *name;    // a row of the test
    const char *schema;  // the shipped schema it starts from
    int orient = -1, columns = -1, margin = -1;  // -1: as shipped
    bool keep = true;
};

const Layout kLayouts[] = {
    // In this order: a row that changes a shipped schema comes after the rows that use it as shipped.
    {"Zwykly", "Zwykły A4"},
    {"Dwie", "Dwie kolumny A4"},
    {"Dwie_bez", "Dwie kolumny A4", -1, -1, -1, false},
    {"Duzy", "Duży druk"},
    {"Kartkowka", "Kartkówka A5 ze schematami"},
    {"A5pion", "Zwykły A4", 33, 1, 12},
    {"A5pion_bez", "Zwykły A4", 33, 1, 12, false},
    {"A5poz2", "Zwykły A4", 35, 2, 10},
    {"A4poz3", "Dwie kolumny A4", 34, 3, 12},
    {"A4poz3_bez", "Dwie kolumny A4", 34, 3, 12, false},
};
}  // namespace

class TstSplitLibreOffice : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};

private Q_SLOTS:
    void keptWholeAndSplitWithout()
    {
        for (const char *t : {"soffice", "pdftotext"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(t)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is missing: run scripts/deps.sh").arg(QLatin1String(t))));
        const QString bank = m_dir.filePath(QStringLiteral("b.fdb"));
        auto r = runCli({"demo-bank", bank, "--tasks", "40", "--pictures", "5", "--seed", "3"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        bank::BankDatabase db;  // the demo bank has the shipped print schemas
        // Every task with a picture (5 of them) and the group's tasks are among these.
        QStringList ids;
        for (int i = 1; i <= 30; ++i)
            ids << QString::number(i);
        ids << QStringLiteral("39") << QStringLiteral("40");

        QStringList rtfs;
        QHash<QString, bool> kept;
        for (const Layout &l : kLayouts) {
            db.connect(bank, bank::BankSession{});
            QString set = QStringLiteral("AUTOWORD = 1, NIEZAWIJAC = %1").arg(l.keep ? 1 : 0);
            if (l.orient >= 0)
                set += QStringLiteral(", ORIENT = %1, LCOL = %2, LMARG = %3, RMARG = %3, TMARG = %3, BMARG = %3")
                           .arg(l.orient).arg(l.columns).arg(l.margin);
            db.execute(QStringLiteral("update SCHEMAT set ") + set + QStringLiteral(" where NAZWA = '")
                       + QString::fromUtf8(l.schema) + QLatin1Char('\''));
            db.commit();
            db.disconnect();
            const QString folder = m_dir.filePath(QLatin1String(l.name));
            QDir().mkpath(folder);
            r = runCli({"documents", bank, "--ids", ids.join(QLatin1Char(',')), "--schema", QString::fromUtf8(l.schema),
                        "--versions", "1", "--author", "1", "--comments", "--seed", "5", "--yes",
                        folder + QStringLiteral("/T.Schemat_testu")});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            for (const QString &f : QDir(folder + QStringLiteral("/RTF")).entryList({QStringLiteral("*.RTF")})) {
                // One folder for LibreOffice: the layout's name in front.
                const QString flat = m_dir.filePath(QLatin1String(l.name) + QLatin1Char('_') + f);
                QVERIFY(QFile::copy(folder + QStringLiteral("/RTF/") + f, flat));
                rtfs << flat;
                kept.insert(flat, l.keep);
            }
        }
        QCOMPARE(rtfs.size(), int(std::size(kLayouts)) * 3);

        QProcess lo;
        lo.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                 QStringList{QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("profile")),
                             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                             QStringLiteral("--outdir"), m_dir.filePath(QStringLiteral("pdf"))}
                     + rtfs);
        QVERIFY(lo.waitForFinished(600000));

        int splitWithout = 0, tallWith = 0;
        for (const QString &path : rtfs) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            const QString pdf = m_dir.filePath(QStringLiteral("pdf/") + QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
            QString error;
            const auto layout = print::readPdfLayout(pdf, &error);
            QVERIFY2(layout, qPrintable(error));
            const print::SplitReport report = print::splitTasks(rtf::read(bytes), *layout);
            QVERIFY2(report.readable(), qPrintable(print::splitMessage(path, report)));
            QCOMPARE(report.tasks, 32);
            if (kept[path]) {
                for (const print::SplitTask &s : report.split) {
                    QVERIFY2(s.startsAtTop, qPrintable(print::splitMessage(path, report)));
                    ++tallWith;
                }
            } else {
                // Without the option the documents are as they always were.
                QVERIFY(!bytes.contains("\\trowd") && !bytes.contains("\\keep"));
                splitWithout += int(report.split.size());
            }
        }
        qInfo("split without the option: %d; taller than a column with it: %d", splitWithout, tallWith);
        QVERIFY2(splitWithout > 0, "the corpus should split tasks when they are not kept whole");
    }
};

QTEST_GUILESS_MAIN(TstSplitLibreOffice)
#include "tst_split_libreoffice.moc"
