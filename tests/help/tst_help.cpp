// The help pages shipped with the program: every context number a window opens has its page, the
// pages are Polish UTF-8 whose links and pictures all resolve, and a page reads well in a plain
// HTML viewer (screenshot of the task editor's page).
#include "TestSupport.h"
#include "platform/HelpPages.h"
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QProcess>
#include <QtTest>

using namespace pyt;

namespace {

QString helpFolder()
{
    return QFileInfo(helpPage(0)).absolutePath();
}

QString read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(f.readAll());
    return utf8.hasError() ? QStringLiteral("<not UTF-8>") : text;
}

}

class TstHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every "Pomoc" of a window names a context with a page: the numbers are read from the
    // program's sources, so a window added later cannot forget its page.
    void everyContextHasItsPage()
    {
        static const QRegularExpression use(
            QStringLiteral("(?:showHelpPage|openHelpPage|openHelp|showHelp)\\((\\d+)\\)|kHelpContext\\s*=\\s*(\\d+)"));
        QSet<int> contexts;
        QDirIterator it(qEnvironmentVariable("PYTALNIK_SOURCE_DIR") + QStringLiteral("/src"),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = read(it.next());
            for (auto m = use.globalMatch(text); m.hasNext();) {
                const auto hit = m.next();
                contexts << (hit.captured(1).isEmpty() ? hit.captured(2) : hit.captured(1)).toInt();
            }
        }
        for (int known : {100, 200, 300, 400, 600, 800, 900, 1400})
            QVERIFY2(contexts.contains(known), qPrintable(QString::number(known)));
        for (int c : std::as_const(contexts))
            QVERIFY2(QFile::exists(helpPage(c)), qPrintable(helpPage(c)));
    }

    // Each page: Polish, UTF-8, a title, and every link and picture pointing at a file that exists;
    // every page can be reached from the contents.
    void pagesAndLinks()
    {
        static const QRegularExpression ref(QStringLiteral("(?:href|src)=\"([^\"]+)\""));
        const QDir dir(helpFolder());
        const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
        QVERIFY(pages.size() >= 18);
        QSet<QString> reached{QStringLiteral("index.html")};
        for (const QString &name : pages) {
            const QString text = read(dir.filePath(name));
            QVERIFY2(text.contains(QStringLiteral("<html lang=\"pl\">")), qPrintable(name));
            QVERIFY2(text.contains(QStringLiteral("<meta charset=\"utf-8\">")), qPrintable(name));
            QVERIFY2(QRegularExpression(QStringLiteral("<title>.+</title>")).match(text).hasMatch(), qPrintable(name));
            QVERIFY2(!text.contains(QChar(0xFFFD)) && !text.contains(QStringLiteral("Ä")), qPrintable(name));
            for (auto m = ref.globalMatch(text); m.hasNext();) {
                QString target = m.next().captured(1);
                if (target.startsWith(QStringLiteral("http")))
                    continue;
                target = target.section(QLatin1Char('#'), 0, 0);
                QVERIFY2(QFile::exists(dir.filePath(target)), qPrintable(name + QStringLiteral(" → ") + target));
                if (name == QLatin1String("index.html"))
                    reached << target;
            }
        }
        for (const QString &name : pages)
            QVERIFY2(reached.contains(name), qPrintable(name + QStringLiteral(" is not in the contents")));
    }

    // The task editor's page as a browser shows it, for the README (needs chromium).
    void screenshot()
    {
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("PYTALNIK_SCREENSHOT_DIR is not set");
        QProcess browser;
        browser.start(QStringLiteral("chromium"), {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                      QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=900,1000"),
                      QStringLiteral("--screenshot=") + shots + QStringLiteral("/help-task-editor.png"),
                      QUrl::fromLocalFile(helpPage(200)).toString()});
        QVERIFY2(browser.waitForFinished(120000) && browser.exitCode() == 0, "chromium");
    }
};

QTEST_MAIN(TstHelp)
#include "tst_help.moc"
