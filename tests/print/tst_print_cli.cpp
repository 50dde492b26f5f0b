// pytalnik-cli render on a demo bank with the shipped print schemas: key marks, variants by type,
// the three layouts read back by LibreOffice, and refusals that write nothing.
#include "bank/BankDatabase.h"
#include "rtf/Reader.h"
#include "TestSupport.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace pyt;

// Each test runs the command-line tool against one demo bank in a temporary directory.
// initTestCase creates that bank and records task keys, a task whose type prints its variants, and
// one history entry; the later tests depend on these.
class TestPrintCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    QString m_bank;
    // Task ID to its KLUCZ value, with an empty string where KLUCZ is null.
    QMap<int, QString> m_keys;
    int m_statsTask = 0;
    int m_withVariants = 0;  // a task whose type prints its variants
    // The date of the first history row, as a ten-character string, passed back to the tool as
    // --date.
    QString m_statsDate;

    static testsupport::CliRun cli(const QStringList &args) { return testsupport::runCli(args); }
    QString out(const QString &name) const { return m_dir.filePath(name); }
    // Returns "<missing>" when the file cannot be opened, so a comparison fails instead of
    // matching empty text.
    static QString plain(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? rtf::read(f.readAll()).plainText() : QStringLiteral("<missing>");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_bank = m_dir.filePath(QStringLiteral("demo.fdb"));
        QCOMPARE(cli({"demo-bank", m_bank, "--tasks", "12", "--history", "2", "--seed", "5"}).code, 0);
        bank::BankDatabase db;
        db.connect(m_bank, bank::BankSession{});
        // Task 3's type describes its variants in the answer schema: they are not printed.
        db.execute(QStringLiteral("update TYPY set WARWYPISANE = 0 where ID = (select NR_TYPU from ZADANIA where ID = 3)"));
        // The lowest task ID of any type other than task 3's, so its variants are still printed.
        m_withVariants = db.scalar(QStringLiteral("select min(ID) from ZADANIA where NR_TYPU <> (select NR_TYPU from "
                                                  "ZADANIA where ID = 3)")).toInt();
        QVERIFY(m_withVariants > 0);
        // section(';', 1) keeps everything after the first ';', so a key that contains ';' stays
        // whole.
        for (const QString &line : db.firstColumn(QStringLiteral("select ID || ';' || coalesce(KLUCZ, '') from ZADANIA")))
            m_keys[line.section(';', 0, 0).toInt()] = line.section(';', 1);
        const QStringList h = db.firstColumn(QStringLiteral(
            "select first 1 NR_ZADANIA || ';' || cast(cast(DATA as date) as varchar(10)) from HISTORIA order by ID"));
        QVERIFY(!h.isEmpty());
        m_statsTask = h.first().section(';', 0, 0).toInt();
        m_statsDate = h.first().section(';', 1);
        db.commit();
        db.disconnect();
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown schema") << QStringList{"--tasks", "1", "--schema", "Nie ma"}
                                        << "Nie ma schematu wydruku o nazwie: Nie ma\nSchematy w bazie: ";
        QTest::newRow("missing task") << QStringList{"--tasks", "1,9999", "--schema", "Zwykły A4"} << "Błąd bazy danych";
        QTest::newRow("bad layout") << QStringList{"--tasks", "1", "--schema", "Zwykły A4", "--layout", "x"}
                                    << "Nieznany układ wydruku: x (test, all lub slides)";
        QTest::newRow("slides without history") << QStringList{"--tasks", "1", "--schema", "Zwykły A4", "--layout", "slides"}
                                                << "Nie znaleziono danych statyst. dla zadania: 1";
    }
    // Every row uses the same output path, so a refusal that wrote anything would be caught by the
    // existence check.
    void refusalsWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString file = out(QStringLiteral("refused.rtf"));
        const testsupport::CliRun r = cli(QStringList{"render", m_bank} + args + QStringList{file});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(file));
        // The unknown-schema message must also list the schemas in the bank, two of which are
        // checked by name.
        if (message.startsWith(QLatin1String("Nie ma schematu")))
            QVERIFY2(r.err.contains(QStringLiteral("Zwykły A4")) && r.err.contains(QStringLiteral("Duży druk")), qPrintable(r.err));
    }

    void keyMarksAndVariants()
    {
        const QString teacher = out("teacher.rtf"), pupil = out("pupil.rtf"), all = out("all.rtf");
        // The other task comes first and task 3 second, so they are numbered 1 and 2 in the
        // output.
        const QString v = QString::number(m_withVariants), ids = v + QStringLiteral(",3");
        QCOMPARE(cli({"render", m_bank, "--tasks", ids, "--schema", "Zwykły A4", "--author", teacher}).code, 0);
        QCOMPARE(cli({"render", m_bank, "--tasks", ids, "--schema", "Zwykły A4", pupil}).code, 0);
        QCOMPARE(cli({"render", m_bank, "--tasks", ids, "--schema", "Zwykły A4", "--layout", "all", all}).code, 0);
        const QString t = plain(teacher), p = plain(pupil), a = plain(all);
        // The teacher's text starts with a space, the key, "<*ID>", two spaces and the number 1.
        QVERIFY2(t.startsWith(QStringLiteral(" ") + m_keys[m_withVariants] + QStringLiteral("<*%1>  1. ").arg(v)), qPrintable(t.left(80)));
        QVERIFY(t.contains(QStringLiteral("\r\n ") + m_keys[3] + QStringLiteral("<*3>  2. ")));
        QVERIFY(p.startsWith(QStringLiteral(" 1. ")));
        QVERIFY(!p.contains(QStringLiteral("<*")));
        // Task 3's variants stay unprinted; the other task's are there.
        QVERIFY2(!p.section(QStringLiteral("\r\n 2. "), 1).contains(QStringLiteral("\r\nA.")), qPrintable(p));
        QVERIFY2(p.section(QStringLiteral("\r\n 2. "), 0, 0).contains(QStringLiteral("\r\nA.  ")), qPrintable(p));
        // In the "all" layout the key is followed by "<ID> " without an asterisk, and then the
        // STANDARD= line.
        QVERIFY2(a.startsWith(QStringLiteral(" ") + m_keys[m_withVariants] + QStringLiteral("<%1> \r\nSTANDARD= '").arg(v)), qPrintable(a.left(80)));
        QVERIFY(a.contains(QStringLiteral("DZIAŁ= ")));
    }

    void slidesWithHistory()
    {
        const QString file = out("slides.rtf");
        const testsupport::CliRun r = cli({"render", m_bank, "--tasks", QString::number(m_statsTask), "--schema", "Zwykły A4",
                                           "--layout", "slides", "--date", m_statsDate, "--author", file});
        QCOMPARE(r.code, 0);
        const QString t = plain(file);
        // The slide starts with "~", the key, "<*ID>" and the Łatwość= statistic for the history
        // entry's date.
        QVERIFY2(t.startsWith(QStringLiteral("~") + m_keys[m_statsTask] + QStringLiteral("<*%1> Łatwość=").arg(m_statsTask)),
                 qPrintable(t.left(80)));
        QVERIFY(t.contains(QStringLiteral("%;   Moc=")));
    }

    // What we hold as text is what LibreOffice reads, in every layout.
    void libreOfficeReadsEveryLayout()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        QVERIFY2(!soffice.isEmpty(), "LibreOffice (soffice) is missing: run scripts/deps.sh");
        QStringList files;
        for (const char *layout : {"test", "all", "slides"}) {
            const QString f = out(QStringLiteral("lo_%1.rtf").arg(QLatin1String(layout)));
            // Test and all layouts render six tasks. Slides use only the task with history, with
            // its date and --comments, because slides without history are refused.
            QStringList args{"render", m_bank, "--tasks", "1,2,3,4,5,6", "--schema", "Duży druk", "--layout", layout, "--author", f};
            if (QLatin1String(layout) == QLatin1String("slides"))
                args = QStringList{"render", m_bank, "--tasks", QString::number(m_statsTask), "--schema", "Duży druk",
                                   "--layout", "slides", "--date", m_statsDate, "--comments", "--author", f};
            QCOMPARE(cli(args).code, 0);
            files << f;
        }
        QProcess lo;
        lo.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + out("profile"), "--headless",
                                      "--convert-to", "txt:Text (encoded):UTF8,CRLF,,,", "--outdir", out("txt")} + files);
        QVERIFY(lo.waitForFinished(300000));
        for (const QString &f : files) {
            QFile t(out("txt/") + QFileInfo(f).completeBaseName() + ".txt");
            QVERIFY2(t.open(QIODevice::ReadOnly), qPrintable(f));
            QString text = QString::fromUtf8(t.readAll());
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            // The last two characters, the export's final line end, are dropped. Bare \n becomes
            // \r\n to match the \r\n line ends of plainText.
            text.chop(2);
            text.replace(QStringLiteral("\u2006 "), QStringLiteral(" "));
            text.replace(QRegularExpression(QStringLiteral("(?<!\r)\n")), QStringLiteral("\r\n"));
            QCOMPARE(text, plain(f));
        }
    }
};

QTEST_GUILESS_MAIN(TestPrintCli)
#include "tst_print_cli.moc"
