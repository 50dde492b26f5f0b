// pytalnik-cli documents and test-summary on a demo bank: the files the window writes, the key
// file read back, an existing document kept without --yes, the summary printed.
#include "TestSupport.h"
#include "bank/BankDatabase.h"
#include "bank/BankSession.h"
#include "rtf/Reader.h"
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::runCli;

// All slots run the command-line tool against the 30-task bank made in initTestCase, and share one
// temporary folder. runCli gives back the exit code, stdout and stderr.
class TstDocumentsCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_bank;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        m_bank = path(QStringLiteral("docs.fdb"));
        // Builds the shared bank through the tool itself, and stops the run with the tool's stderr
        // if that fails.
        const auto r = runCli({QStringLiteral("demo-bank"), m_bank, QStringLiteral("--tasks"), QStringLiteral("30")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void documentsAndKeys()
    {
        QDir().mkpath(path(QStringLiteral("t")));
        const QString out = path(QStringLiteral("t/Spr.Schemat_testu"));
        // Four tasks in a given order, two pupil versions and one author copy. The fixed seed
        // makes --shuffle repeat the same way each run. --yes allows overwriting, and out is the
        // last argument.
        const QStringList args{QStringLiteral("documents"), m_bank, QStringLiteral("--ids"), QStringLiteral("17,5,12,28"),
                               QStringLiteral("--schema"), QStringLiteral("Zwykły A4"), QStringLiteral("--versions"), QStringLiteral("2"),
                               QStringLiteral("--author"), QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("4711"),
                               QStringLiteral("--shuffle"), QStringLiteral("--yes"), out};
        const auto r = runCli(args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList written;
        for (const char *n : {"RTF/Spr_1.RTF", "RTF/Spr_2.RTF", "RTF/Spr_AUTOR_PTK.RTF", "RTF/Spr_1_AUTOR.RTF"})
            written << path(QStringLiteral("t/")) + QLatin1String(n);
        // stdout lists each written file on its own line: pupil versions 1 and 2, the author key,
        // then the author copy of version 1, all under an RTF subfolder.
        QCOMPARE(r.out, written.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QVERIFY(QFile::exists(out));
        // In plainKeysAndCards, where there is no --shuffle, a schemat_old folder appears; here,
        // with shuffling, it must not.
        QVERIFY(!QFile::exists(path(QStringLiteral("t/schemat_old"))));  // the answers were shuffled
        // The teacher's key document holds the key marks with the IDs; a pupil's none.
        QFile teacher(written[2]);
        QVERIFY(teacher.open(QIODevice::ReadOnly));
        const QString key = rtf::plainText(teacher.readAll());
        // The teacher's key marks each task as "<*id>"; the check below confirms a pupil's copy
        // has no "<*" at all.
        for (const char *id : {"<*17>", "<*5>", "<*12>", "<*28>"})
            QVERIFY2(key.contains(QLatin1String(id)), id);
        QFile pupil(written[0]);
        QVERIFY(pupil.open(QIODevice::ReadOnly));
        QVERIFY(!rtf::plainText(pupil.readAll()).contains(QLatin1String("<*")));
        // The key file reads back as the test.
        const auto k = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--read"), out});
        QVERIFY2(k.code == 0, qPrintable(k.err));
        // The read-back order 17,28,5,12 is not the --ids order, so this also checks the order the
        // key file records.
        QVERIFY(k.out.startsWith(QStringLiteral("Zadania: 17,28,5,12\n")));

        // Without --yes what is there stays.
        QFile::resize(written[0], 5);
        const auto again = runCli(args.mid(0, args.size() - 2) + QStringList{out});
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QStringLiteral("Pliki testu już istnieją i nie zostaną zastąpione")), qPrintable(again.err));
        QCOMPARE(QFileInfo(written[0]).size(), 5);
    }

    // The schemas every new bank gets lay out their own page: LibreOffice prints their documents on
    // the schema's paper, in its columns (never on the locale's Letter paper in one column).
    void shippedSchemasLayOutTheirPages()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Missing tools fail the slot rather than skip it.
        QVERIFY2(!soffice.isEmpty() && !pdfinfo.isEmpty() && !pdftotext.isEmpty(), "LibreOffice or poppler-utils missing: run scripts/deps.sh");
        struct Case {
            QString schema, file;
            double width, height;
            int columns;
        };
        // Expected page sizes in points: A4 is 595×842 and A5 is 420×595. columns says whether the
        // first page should show one text column or two.
        const QList<Case> cases{{QStringLiteral("Zwykły A4"), QStringLiteral("Zwykly"), 595, 842, 1},
                                {QStringLiteral("Dwie kolumny A4"), QStringLiteral("Dwie"), 595, 842, 2},
                                {QStringLiteral("Duży druk"), QStringLiteral("Duzy"), 595, 842, 1},
                                {QStringLiteral("Kartkówka A5 ze schematami"), QStringLiteral("A5"), 420, 595, 1}};
        QDir().mkpath(path(QStringLiteral("s")));
        QStringList pupils;
        for (const Case &c : cases) {
            // Twenty tasks are enough to put text across the whole first page.
            const auto r = runCli({QStringLiteral("documents"), m_bank, QStringLiteral("--ids"),
                                   QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"), QStringLiteral("--schema"),
                                   c.schema, path(QStringLiteral("s/")) + c.file + QStringLiteral(".TXT")});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            // Each pupil document lands in an RTF subfolder of the output folder, named after the
            // output file's stem plus "_1.RTF".
            pupils << path(QStringLiteral("s/RTF/")) + c.file + QStringLiteral("_1.RTF");
            QVERIFY(QFile::exists(pupils.last()));
        }
        QProcess lo;
        // A separate LibreOffice profile under the temporary folder keeps the conversion from
        // using the user's own. All four documents convert in one call, allowed up to 300 s.
        lo.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("profile")),
                                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                      QStringLiteral("--outdir"), path(QStringLiteral("pdf"))} + pupils);
        QVERIFY(lo.waitForFinished(300000) && lo.exitCode() == 0);
        for (const Case &c : cases) {
            const QString pdf = path(QStringLiteral("pdf/")) + c.file + QStringLiteral("_1.pdf");
            QProcess info;
            info.start(pdfinfo, {pdf});
            QVERIFY(info.waitForFinished(60000));
            const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
                                  .match(QString::fromUtf8(info.readAllStandardOutput()));
            QVERIFY2(size.hasMatch(), qPrintable(c.schema));
            const double width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
            // A tolerance of 1 pt takes up rounding in pdfinfo's sizes.
            QVERIFY2(qAbs(width - c.width) <= 1 && qAbs(height - c.height) <= 1,
                     qPrintable(QStringLiteral("%1: %2 × %3").arg(c.schema).arg(width).arg(height)));
            // Two columns: no word of the first page crosses the middle, and some lie right of it.
            // One column: lines of the first page run across the middle.
            QProcess bbox;
            bbox.start(pdftotext, {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                   QStringLiteral("1"), pdf, QStringLiteral("-")});
            QVERIFY(bbox.waitForFinished(60000));
            // pdftotext -bbox writes one word element per word with its box. Only xMin and xMax
            // are captured.
            static const QRegularExpression wordRe(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\""));
            int crossing = 0, right = 0;
            for (auto it = wordRe.globalMatch(QString::fromUtf8(bbox.readAllStandardOutput())); it.hasNext();) {
                const auto m = it.next();
                const double x0 = m.captured(1).toDouble(), x1 = m.captured(2).toDouble();
                // A word counts as crossing if it starts left of the middle and ends right of it.
                // For a 595-pt page the middle is 297.5, so a word from 280 to 310 crosses. A word
                // starting beyond 297.5 counts as right.
                crossing += x0 < width / 2 && x1 > width / 2 ? 1 : 0;
                right += x0 > width / 2 ? 1 : 0;
            }
            if (c.columns == 2)
                QVERIFY2(crossing == 0 && right > 0, qPrintable(QStringLiteral("%1: %2 across, %3 right").arg(c.schema).arg(crossing).arg(right)));
            else
                QVERIFY2(crossing > 0, qPrintable(c.schema));
        }
    }

    void plainKeysAndCards()
    {
        QDir().mkpath(path(QStringLiteral("p")));
        // A .TXT output with --cards, and no shuffle and no versions. Each file listed below must
        // then exist, including the copy under schemat_old.
        const auto r = runCli({QStringLiteral("documents"), m_bank, QStringLiteral("--ids"), QStringLiteral("3,9,21"),
                               QStringLiteral("--schema"), QStringLiteral("Zwykły A4"), QStringLiteral("--cards"),
                               path(QStringLiteral("p/K.TXT"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        for (const char *n : {"K.TXT", "K_Klucz.TXT", "K_Klucz7.Ext", "Poziomy.txt", "Standardy.txt", "RTF/K_1.RTF",
                              "RTF/K_AUTOR_PTK.RTF", "schemat_old/K.TXT"})
            QVERIFY2(QFile::exists(path(QStringLiteral("p/")) + QLatin1String(n)), n);
    }

    // An unknown schema and an unknown task id both exit 1 with a message, and the unknown id
    // leaves no output file. Leaving out the output path exits 2.
    void refusals()
    {
        auto r = runCli({QStringLiteral("documents"), m_bank, QStringLiteral("--ids"), QStringLiteral("3"), QStringLiteral("--schema"),
                         QStringLiteral("Nie ma"), path(QStringLiteral("x.Schemat_testu"))});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("Nie ma schematu wydruku o nazwie: Nie ma")));
        r = runCli({QStringLiteral("documents"), m_bank, QStringLiteral("--ids"), QStringLiteral("3,999999"), QStringLiteral("--schema"),
                    QStringLiteral("Zwykły A4"), path(QStringLiteral("y.Schemat_testu"))});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Brak w bazie zadania nr 999999")), qPrintable(r.err));
        QVERIFY(!QFile::exists(path(QStringLiteral("y.Schemat_testu"))));
        r = runCli({QStringLiteral("documents"), m_bank, QStringLiteral("--ids"), QStringLiteral("3")});
        QCOMPARE(r.code, 2);
    }

    void allTasks()
    {
        const QString out = path(QStringLiteral("wszystkie.rtf"));
        // --all-tasks with a sort clause: every task appears as "<id> " in the plain text, and
        // ORDER BY X.ID DESC puts 30 before 1.
        auto r = runCli({QStringLiteral("documents"), m_bank, QStringLiteral("--all-tasks"), QStringLiteral("--schema"),
                         QStringLiteral("Zwykły A4"), QStringLiteral("--order"), QStringLiteral("ORDER BY X.ID DESC"), out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString t = rtf::plainText(f.readAll());
        // Every task of the bank with its key and ID, in the order given.
        for (int id = 1; id <= 30; ++id)
            QVERIFY2(t.contains(QStringLiteral("<%1> ").arg(id)), qPrintable(QString::number(id)));
        QVERIFY(t.indexOf(QStringLiteral("<30> ")) < t.indexOf(QStringLiteral("<1> ")));
        // A sort clause holding a second statement after ";" is refused with exit 1 and a message.
        r = runCli({QStringLiteral("documents"), m_bank, QStringLiteral("--all-tasks"), QStringLiteral("--schema"),
                    QStringLiteral("Zwykły A4"), QStringLiteral("--order"), QStringLiteral("ORDER BY X.ID; DELETE FROM ZADANIA"),
                    QStringLiteral("--yes"), out});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Nieprawidłowy porządek sortowania")), qPrintable(r.err));
    }

    // --pdf: every document also in PDF beside the RTF folder, the page setup of the schema on its
    // pages, the texts of the RTF, the split check said; without a converter the RTF stay and the
    // message names them.
    void pdfBesideEveryDocument()
    {
        for (const char *t : {"soffice", "pdfinfo", "pdftotext"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(t)).isEmpty(), t);
        {
            // The inner scope disconnects the bank before the tool runs against it. AUTOWORD is
            // set to 1 on the A5 schema used below.
            pyt::bank::BankDatabase db;
            db.connect(m_bank, pyt::bank::BankSession{});
            db.execute(QStringLiteral("update SCHEMAT set AUTOWORD = 1 where NAZWA = 'Kartkówka A5 ze schematami'"));
            db.commit();
            db.disconnect();
        }
        QDir().mkpath(path(QStringLiteral("pdf")));
        const QStringList args{QStringLiteral("documents"), m_bank, QStringLiteral("--ids"), QStringLiteral("17,5,12,28,3,9"),
                               QStringLiteral("--schema"), QStringLiteral("Kartkówka A5 ze schematami"),
                               QStringLiteral("--versions"), QStringLiteral("2"), QStringLiteral("--author"), QStringLiteral("1"),
                               QStringLiteral("--yes"), QStringLiteral("--pdf")};
        auto r = runCli(args + QStringList{path(QStringLiteral("pdf/A.Schemat_testu"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList names{"A_1", "A_2", "A_AUTOR_PTK", "A_1_AUTOR"};
        QStringList written;
        for (const QString &n : names)
            written << path(QStringLiteral("pdf/RTF/") + n + QStringLiteral(".RTF"));
        for (const QString &n : names)
            written << path(QStringLiteral("pdf/PDF/") + n + QStringLiteral(".pdf"));
        // stdout lists the four RTF files first, then the four PDF files in the same order, in a
        // PDF folder beside the RTF one.
        QCOMPARE(r.out, written.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // stderr reports the save, the PDF folder and the result of the page and column split
        // check.
        QVERIFY2(r.err.contains(QStringLiteral("Pliki testu zapisane\n\nPliki PDF zapisano w folderze: ") + path(QStringLiteral("pdf/PDF"))
                                + QStringLiteral("\nŻadne zadanie nie jest podzielone między strony lub kolumny.")),
                 qPrintable(r.err));
        for (qsizetype i = 0; i < names.size(); ++i) {
            QProcess info;
            // PDF i sits at written[names.size() + i], after the four RTFs. Each must be A5 (419.x
            // × 595.x pts) and run to one to four pages.
            info.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {written[names.size() + i]});
            QVERIFY(info.waitForFinished(60000));
            const QString out = QString::fromUtf8(info.readAllStandardOutput());
            QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Page size:\\s+419\\.\\d+ x 595\\.\\d+ pts"))), qPrintable(out));
            QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+[1-4]\\n"))), qPrintable(out));
            QProcess text;
            text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {written[names.size() + i], QStringLiteral("-")});
            QVERIFY(text.waitForFinished(60000));
            const QString pdfText = QString::fromUtf8(text.readAllStandardOutput());
            QFile f(written[i]);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString rtfText = rtf::plainText(f.readAll());
            // The heading and the first line of the first task, as the RTF holds them.
            const QString heading = i == 2 ? QStringLiteral("Grupa 1 - klucz Pytalnik.") : rtfText.section(QStringLiteral("\r\n"), 0, 0);
            QVERIFY2(pdfText.contains(heading), qPrintable(heading));
            QVERIFY2(pdfText.contains(QStringLiteral("1. ")), qPrintable(pdfText.left(200)));
        }

        // No converter: the RTF are written all the same, and the message says so.
        r = runCli(args + QStringList{QStringLiteral("--converter"), path(QStringLiteral("nie-ma/soffice")),
                                       path(QStringLiteral("pdf/B.Schemat_testu"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        for (const QString &n : {"B_1", "B_2", "B_AUTOR_PTK", "B_1_AUTOR"})
            QVERIFY(QFileInfo(path(QStringLiteral("pdf/RTF/") + n + QStringLiteral(".RTF"))).size() > 0);
        QVERIFY(!QFile::exists(path(QStringLiteral("pdf/PDF/B_1.pdf"))));
        QVERIFY2(r.err.contains(QStringLiteral("Pliki testu zapisane\n\nPliki PDF nie zostały utworzone: Nie znaleziono programu "
                                               "LibreOffice (soffice).\nPliki RTF zapisano w folderze: ")
                                + path(QStringLiteral("pdf/RTF"))),
                 qPrintable(r.err));
    }

    // The summary starts with the author section. The author lines run from index 2 up to the
    // first empty line, each starting with a count, and these counts must add up to the three
    // tasks given.
    void summary()
    {
        const auto r = runCli({QStringLiteral("test-summary"), m_bank, QStringLiteral("--ids"), QStringLiteral("3,9,21")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Podział wg autorów"));
        QVERIFY(lines.contains(QStringLiteral("Podział wg: Poziom wymagań")));
        QVERIFY(lines.contains(QStringLiteral("Ile razy zadania były użyte")));
        // Every section counts the three tasks.
        int authors = 0;
        for (int i = 2; i < lines.size() && !lines[i].isEmpty(); ++i)
            authors += lines[i].section(QLatin1Char(' '), 0, 0).toInt();
        QCOMPARE(authors, 3);
    }
};

QTEST_GUILESS_MAIN(TstDocumentsCli)
#include "tst_documents_cli.moc"
