// The spell check on a demo bank of 10 000 tasks with typos seeded into 3 % of the words:
//   1. reading the plain texts (timed apart), then checking every question and variant against
//      the Polish dictionary: no untouched word may be reported, nearly every typo must be;
//   2. the library's own suggestion time over 200 typos (one handle, no memo);
//   3. a scripted check: at each stop the next words' suggestions are asked ahead, the "user"
//      answers after 300 ms, and the wait for the next stop's suggestions is measured.
//
//   bench_spell [BANK.FDB] [DICTIONARY.dic]   (a bank at the path given is made once and then reused)
#include "bank/BankCheck.h"
#include "bank/DemoBank.h"
#include "quality/SpellBank.h"
#include "quality/Speller.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

using namespace pyt;
using namespace pyt::quality;

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A typo of a word: two neighbouring letters swapped, or one letter replaced.
QString typo(const QString &w, std::mt19937 &rng)
{
    static const QString letters = QStringLiteral("abcdefghijklmnoprstuwyząćęłńóśźż");
    QString t = w;
    if (w.size() >= 3 && rng() % 2) {
        const int i = 1 + int(rng() % quint32(w.size() - 2));
        std::swap(t[i], t[i - 1]);
    }
    if (t == w) {
        const int i = int(rng() % quint32(w.size()));
        QChar c;
        do
            c = letters[int(rng() % quint32(letters.size()))];
        while (c == t[i].toLower());
        t[i] = c;
    }
    return t;
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath() : dir.filePath(QStringLiteral("spell.fdb"));
    const QString dic = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/usr/share/hunspell/pl_PL.dic");
    const SpellDictionary dictionary{QFileInfo(dic).completeBaseName(), dic, QFileInfo(dic).path() + QLatin1Char('/')
                                         + QFileInfo(dic).completeBaseName() + QStringLiteral(".aff")};
    if (!QFileInfo::exists(dictionary.dic) || !QFileInfo::exists(dictionary.aff)) {
        std::fprintf(stderr, "no dictionary at %s (install hunspell-pl)\n", qPrintable(dic));
        return 1;
    }
    QElapsedTimer t;
    if (!QFileInfo::exists(path)) {
        t.start();
        bank::BankDatabase db;
        bank::BankSession s;
        s.NewBankName = path;
        bank::DemoBankOptions o;
        o.tasks = 10000;
        if (!bank::makeDemoBank(db, s, o))
            return 1;
        db.disconnect();
        std::printf("demo bank of 10000 tasks made in %.1f s\n", t.elapsed() / 1000.0);
    }
    bank::BankDatabase db;
    db.connect(path, bank::BankSession{});
    t.start();
    SearchBank bank = readSearchBank(db.transaction());
    db.disconnect();
    std::printf("plain texts of %zu tasks read in %.2f s\n", bank.tasks.size(), t.elapsed() / 1000.0);

    // Typos in 3 % of the words.
    std::mt19937 rng(7);
    QSet<QString> typos;
    QStringList typoList;
    int words = 0, seeded = 0;
    for (TaskTexts &task : bank.tasks)
        for (QString &text : task.texts) {
            QString out;
            int last = 0;
            for (const WordSpan &w : wordsOf(text)) {
                ++words;
                out += text.mid(last, w.start - last);
                QString word = text.mid(w.start, w.length);
                if (rng() % 100 < 3) {
                    word = typo(word, rng);
                    typos.insert(word);
                    typoList << word;
                    ++seeded;
                }
                out += word;
                last = w.start + w.length;
            }
            text = out + text.mid(last);
        }
    std::printf("%d words, %d typos seeded (%d distinct)\n", words, seeded, int(typos.size()));

    Speller speller;
    t.start();
    speller.load(dictionary);
    std::printf("dictionary %s loaded in %.2f s\n", qPrintable(dictionary.name), t.elapsed() / 1000.0);
    t.start();
    const std::clock_t cpu = std::clock();
    const SpellReport r = checkTasks(bank.tasks, speller);
    const double checkSeconds = t.elapsed() / 1000.0;
    const double checkCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    t.start();
    checkTasks(bank.tasks, speller);
    std::printf("the same check again, every word judged already: %.2f s\n", t.elapsed() / 1000.0);
    QSet<QString> reported;
    for (const SpellFinding &f : r.findings)
        for (const QString &w : f.words)
            reported.insert(w);
    int untouched = 0;
    for (const QString &w : std::as_const(reported))
        if (!typos.contains(w)) {
            if (++untouched <= 10)
                std::printf("  reported but untouched: %s\n", qPrintable(w));
        }
    int caught = 0;
    for (const QString &w : std::as_const(typos))
        caught += reported.contains(w) ? 1 : 0;
    std::printf("checked %d tasks in %.2f s, %.2f s of processor time (goal <= 2 s): %d with unknown words; "
                "untouched words reported: %d; typos caught: %d of %d (%.1f %%)\n",
                r.tasks, checkSeconds, checkCpu, r.withErrors, untouched, caught, int(typos.size()), 100.0 * caught / std::max<qsizetype>(1, typos.size()));

    // The library's own suggestions.
    THunspell raw;
    raw.LoadDictionary(dictionary.dic, dictionary.aff);
    std::vector<double> times;
    QStringList unknownTypos;
    for (const QString &w : std::as_const(typoList))
        if (!raw.IsSpeltCorrectly(w) && !unknownTypos.contains(w))
            unknownTypos << w;
    for (const QString &w : unknownTypos.mid(0, 200)) {
        QElapsedTimer one;
        one.start();
        raw.GetSuggestions(w);
        times.push_back(one.nsecsElapsed() / 1e6);
    }
    std::printf("library suggestions over %zu typos: median %.0f ms, slowest %.0f ms\n", times.size(), median(times),
                times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()));

    // A scripted check: 30 stops, each answered after 300 ms; the next stop's suggestions asked
    // ahead at every stop, as the window asks them.
    const QStringList stops = unknownTypos.mid(200, 31);
    std::vector<double> waits;
    for (int i = 0; i + 1 < stops.size(); ++i) {
        QElapsedTimer w;
        w.start();
        speller.requestSuggestions(stops.mid(i, 4));
        while (!speller.suggestions(stops[i]))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        waits.push_back(w.nsecsElapsed() / 1e6);
        wait(300);  // the user reads and answers
    }
    std::printf("scripted check, %zu stops answered after 300 ms: wait for suggestions median %.1f ms (goal <= 50 ms), "
                "first %.0f ms\n",
                waits.size(), median(std::vector<double>(waits.begin() + 1, waits.end())), waits.empty() ? 0.0 : waits.front());
    return 0;
}
