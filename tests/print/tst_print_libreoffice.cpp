// The real consumer of rendered documents: LibreOffice reads every layout to the same text we
// hold, lays them out into PDF pages, and its own RTF export keeps the formats we gave.
#include "PrintFixture.h"
#include "rtf/Reader.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pyt::print;
using namespace printtest;

namespace {
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Gives the same classification and statistics for every task and date, so the layouts that print
// them have content.
struct Src : RenderSource {
    Klasyfikacja klasyfikacja(int) override
    {
        return {QStringLiteral("Fizyka"), QStringLiteral("Kowalska"), QStringLiteral("A"), QStringLiteral("1"),
                QStringLiteral("Ruch"), std::nullopt};
    }
    std::optional<Statystyki> historia(int, const QDate &) override { return Statystyki{"45", "0,32"}; }
};

// A task with the author's own formats: a larger word, a subscript, bold and colour, Polish letters.
QList<QByteArray> task(int i)
{
    rtf::CharFormatChange big, sub, bold;
    big.size = 24;
    sub.script = rtf::Script::Sub;
    // The subscript carries both the Sub script and a negative offset.
    sub.offset = -60;
    bold.bold = true;
    bold.color = QColor(0xC0, 0, 0);
    return {taskRtf({{QStringLiteral("Zadanie %1: cząsteczka H").arg(i)}, {"2", sub}, {"O to "}, {"woda", big},
                     {"\r\nŻółć i gęś — druga linia pytania ponieważ "}, {"ważne", bold}}),
            plainRtf("Pierwsza odpowiedź"), plainRtf("Druga odpowiedź"), plainRtf("Trzecia, dłuższa odpowiedź"),
            plainRtf("Czwarta")};
}

// Selects which TaskRenderer method draws each task in render().
enum Layout { Test, All, Slides };

Document render(const UstawieniaWydruku &s, Layout layout, int tasks, bool teacher)
{
    Src src;
    TaskRenderer r(s, src);
    r.LiczbaWariantow = 4;
    Document d;
    for (int i = 1; i <= tasks; ++i) {
        // Teacher documents get a key such as "B<*2>"; pupil documents get none.
        const QString key = teacher ? QStringLiteral("B<*%1>").arg(i) : QString();
        if (layout == Test)
            r.NarysujZadanie(d, task(i), 0, i, key, i);
        else if (layout == All)
            r.NarysujZadanieDrukWszystkich(d, task(i), {"NR_DZIALU", "NR_TEMATU", "NR_AUTORA"}, i,
                                           QStringLiteral("B<%1> ").arg(i));
        else
            r.NarysujZadaniePPT(d, task(i), 2, i, key, i);
    }
    return d;
}

class Office {
public:
    explicit Office(QTemporaryDir &dir) : dir_(dir) {}
    // Returns the path even when the file could not be written; the conversion then fails on it.
    QString save(const QString &name, const Document &d)
    {
        const QString path = dir_.filePath(name + QStringLiteral(".rtf"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(rtf::write(d));
        return path;
    }
    // All files are converted in one LibreOffice run into a subdirectory. Success needs an exit
    // within five minutes and exit code 0.
    bool convert(const QString &format, const QString &outdir, const QStringList &files)
    {
        QProcess lo;
        lo.setWorkingDirectory(dir_.path());
        lo.start(tool("soffice"),
                 QStringList{QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("profile")),
                             QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                             QStringLiteral("--outdir"), dir_.filePath(outdir)} + files);
        return lo.waitForFinished(300000) && lo.exitCode() == 0;
    }
    // Returns "<missing>" when the export produced no file for that name.
    QString text(const QString &name)
    {
        QFile f(dir_.filePath(QStringLiteral("txt/") + name + QStringLiteral(".txt")));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        QString t = QString::fromUtf8(f.readAll());
        if (t.startsWith(QChar(0xFEFF)))
            t.remove(0, 1);
        // Drops the final line end the export adds.
        t.chop(2);
        // LibreOffice's text export writes each space of a run of spaces as U+2006 and a space.
        t.replace(QStringLiteral("\u2006 "), QStringLiteral(" "));
        // Turns bare \n into \r\n so the text compares with plainText.
        return t.replace(QRegularExpression(QStringLiteral("(?<!\r)\n")), QStringLiteral("\r\n"));
    }
    // Returns -1 when pdfinfo fails or prints no page count.
    int pages(const QString &name)
    {
        QProcess p;
        p.start(tool("pdfinfo"), {dir_.filePath(QStringLiteral("pdf/") + name + QStringLiteral(".pdf"))});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return -1;
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

private:
    QTemporaryDir &dir_;
};
}  // namespace

class TestPrintLibreOffice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The check needs LibreOffice and poppler's pdfinfo (scripts/deps.sh installs both).
        QVERIFY2(!tool("soffice").isEmpty(), "LibreOffice (soffice) is missing: run scripts/deps.sh");
        QVERIFY2(!tool("pdfinfo").isEmpty(), "pdfinfo (poppler-utils) is missing: run scripts/deps.sh");
    }

    // Saves five documents, converts them all to text and then to PDF. Each must read back as its
    // own plainText and make at least one page.
    void everyLayoutReadsBackAndPrints()
    {
        QTemporaryDir dir;
        Office lo(dir);
        UstawieniaWydruku s = settings();
        s.ORIENT = OrientDots;
        s.INDI = 2;
        s.INDB = 5;
        s.USTAW1 = 10;
        s.DYSTPW = 1;
        s.DYSTWW = 1;
        s.DYSTPP = 2;
        QList<std::pair<QString, Document>> docs{
            {"preview", samplePreview(s)},
            {"test_teacher", render(s, Test, 5, true)},
            {"test_pupil", render(s, Test, 5, false)},
            {"all", render(s, All, 5, true)},
            {"slides", render(s, Slides, 5, true)},
        };
        QStringList files;
        for (const auto &[name, d] : docs)
            files << lo.save(name, d);
        QVERIFY(lo.convert(QStringLiteral("txt:Text (encoded):UTF8,CRLF,,,"), QStringLiteral("txt"), files));
        QVERIFY(lo.convert(QStringLiteral("pdf"), QStringLiteral("pdf"), files));
        for (const auto &[name, d] : docs) {
            QCOMPARE(lo.text(name), d.plainText());
            QVERIFY2(lo.pages(name) >= 1, qPrintable(name));
        }
    }

    // "none" and "normal" are the same document from the same settings, saved under two names so
    // each comparison has its own baseline. Sixty teacher tasks make the difference show as pages.
    void spacingAndMultiplierTakeMorePages()
    {
        QTemporaryDir dir;
        Office lo(dir);
        UstawieniaWydruku none = settings(), two = settings(), big = settings();
        two.DYSTPP = 4;
        big.AUTOWORD = 1;
        big.AUTORFONT = 200;
        const QStringList files{lo.save("none", render(none, Test, 60, true)), lo.save("two", render(two, Test, 60, true)),
                                lo.save("normal", render(none, Test, 60, true)),
                                lo.save("big", render(big, Test, 60, true))};
        QVERIFY(lo.convert(QStringLiteral("pdf"), QStringLiteral("pdf"), files));
        QVERIFY(lo.pages("none") > 0);
        QVERIFY2(lo.pages("two") > lo.pages("none"), qPrintable(QStringLiteral("%1 / %2").arg(lo.pages("two")).arg(lo.pages("none"))));
        QVERIFY2(lo.pages("big") > lo.pages("normal"), qPrintable(QStringLiteral("%1 / %2").arg(lo.pages("big")).arg(lo.pages("normal"))));
    }

    void libreOfficeExportKeepsTheFormats()
    {
        QTemporaryDir dir;
        Office lo(dir);
        // Our document is passed through LibreOffice's own RTF export and read back.
        const Document ours = render(settings(), Test, 2, true);
        QVERIFY(lo.convert(QStringLiteral("rtf"), QStringLiteral("back"), {lo.save("task", ours)}));
        QFile f(dir.filePath(QStringLiteral("back/task.rtf")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const Document back = rtf::read(f.readAll());
        const CharFormat key = formatOf(back, "B<*1>");
        QVERIFY(key.bold);
        // Sizes are in half-points, as with the 36 for 18 pt below; the key comes back bold at 12
        // pt.
        QCOMPARE(key.color, QColor(0, 0x80, 0));
        QCOMPARE(key.size, 24);
        QCOMPARE(formatOf(back, "woda").size, 36);           // 12 pt slot, 12-pt word: 18 pt
        QCOMPARE(formatOf(back, "Żółć").size, 22);           // slot T
        // The subscript must come back at 10 pt and shifted down, either as a negative offset or
        // as the Sub script.
        const CharFormat two = formatOf(back, "2O");
        QCOMPARE(two.size, 20);
        QVERIFY(two.isShifted());
        QVERIFY(two.offset < 0 || two.script == rtf::Script::Sub);
        // The answer text keeps the font set in the fixture's settings.
        QCOMPARE(formatOf(back, "Pierwsza").font, settings().W.Fn);
    }
};

QTEST_GUILESS_MAIN(TestPrintLibreOffice)
#include "tst_print_libreoffice.moc"
