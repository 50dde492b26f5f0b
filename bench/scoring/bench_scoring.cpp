// Scoring as pytalnik-cli score runs it: a complete key file of 60 tasks in 4 versions with
// shuffled answers read, the answers of 500 pupils read from CSV, scored, the item statistics
// computed and the statistics file written.
//
//   bench_scoring [runs]     (goal: median ≤ 0.3 s)
#include "scoring/AnswersCsv.h"
#include "scoring/ItemStats.h"
#include "testbuild/KeyFiles.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

using namespace pyt;
using namespace pyt::scoring;

namespace {

// The header line of keyFile and the answer strings built in answersFile both come from these
// constants, so the key and the answers agree on the counts.
constexpr int kTasks = 60, kVersions = 4, kSlots = 4, kPupils = 500;

QStringList keyFile(std::mt19937 &rng)
{
    QStringList l{QStringLiteral("KluczPTK\tZadania=%1\tWersje=%2\tOdpowiedzi=%3").arg(kTasks).arg(kVersions).arg(kSlots),
                  QStringLiteral("LP\tWzór\tOK\tZłe\tPoziom\tStand.\tWaga\tDział")};
    for (int k = 1; k <= kTasks; ++k)
        l << QStringLiteral("%1\t%2\t1\t0\t1\t1\t1\tDział").arg(k).arg(k % 7 == 0 ? QStringLiteral("AC") : QString(QChar(u'A' + k % 4)));
    l << QString() << QStringLiteral("Przeplot\tg.pseudolosowy=\t1");
    // There is one shuffled permutation of 1..60 for each version after the first. Each row below
    // begins with k itself, so the first column is always in task order.
    std::vector<std::vector<int>> cols(kVersions - 1, std::vector<int>(kTasks));
    for (auto &c : cols) {
        std::iota(c.begin(), c.end(), 1);
        std::shuffle(c.begin(), c.end(), rng);
    }
    for (int k = 1; k <= kTasks; ++k) {
        QStringList f{QString::number(k)};
        for (const auto &c : cols)
            f << QString::number(c[size_t(k - 1)]);
        // The last field of each row is "*=" followed by 1000 + k; for example, task 1 gives
        // "*=1001".
        f << QStringLiteral("*=%1").arg(1000 + k);
        l << f.join(QLatin1Char('\t'));
    }
    l << QString() << QStringLiteral("Poziomy NAZWA=Poziom") << QStringLiteral("1\tp") << QString() << QStringLiteral("Standardy NAZWA=Standard")
      << QStringLiteral("1\ts") << QString() << QStringLiteral("Mieszanie odpowiedzi=");
    QStringList titles;
    // The title row has kVersions × kSlots columns, "1A" through "4D". Each task row below fills
    // them with a shuffle of 1..4 for each version, which is 16 numbers.
    for (int m = 1; m <= kVersions; ++m)
        for (int s = 0; s < kSlots; ++s)
            titles << QString::number(m) + QChar(u'A' + s);
    l << titles.join(QLatin1Char('\t'));
    for (int k = 1; k <= kTasks; ++k) {
        QStringList f;
        for (int m = 1; m <= kVersions; ++m) {
            std::vector<int> o{1, 2, 3, 4};
            std::shuffle(o.begin(), o.end(), rng);
            for (int v : o)
                f << QString::number(v);
        }
        l << f.join(QLatin1Char('\t'));
    }
    return l;
}

QByteArray answersFile(std::mt19937 &rng)
{
    QStringList l{QStringLiteral("Uczeń;Wersja;Odpowiedzi")};
    // rng() % 5 chooses among A, B, C, D and '-', so about a fifth of the answers are '-'. The
    // version cycles with p % kVersions + 1; for example, pupils 1 and 5 both get version 1.
    for (int p = 0; p < kPupils; ++p) {
        QString a;
        for (int k = 0; k < kTasks; ++k)
            a += QChar(u"ABCD-"[rng() % 5]);
        l << QStringLiteral("\"Uczeń %1\";%2;%3").arg(p + 1).arg(p % kVersions + 1).arg(a);
    }
    // The UTF-8 byte order mark comes first, and the lines are joined with CRLF.
    return "\xEF\xBB\xBF" + l.join(QStringLiteral("\r\n")).toUtf8();
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    // A fixed seed gives the same key and answers on every run of the same build. keyFile draws
    // from the generator before answersFile, and this order decides which numbers each of them
    // gets.
    std::mt19937 rng(37);
    QTemporaryDir dir;
    const QString keyPath = dir.filePath(QStringLiteral("test.Schemat_testu"));
    const QString answersPath = dir.filePath(QStringLiteral("odpowiedzi.csv"));
    if (!testbuild::saveLines(keyPath, keyFile(rng)))
        return 1;
    QFile f(answersPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(answersFile(rng)) < 0)
        return 1;
    f.close();
    std::vector<double> times;
    // Every run is timed from start to finish: loading the key, reading the CSV, scoring, the
    // statistics, and writing the file. The file is rewritten at the same path each time.
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const ScoringKey key = loadScoringKey(keyPath);
        const QList<Pupil> pupils = loadAnswersCsv(answersPath, key.taskCount());
        const TestScore score = scoreTest(key, pupils, {});
        saveStatFile(dir.filePath(QStringLiteral("statystyka.csv")), itemStatistics(key, score, PowerMethod::PointBiserial));
        times.push_back(double(t.nsecsElapsed()) / 1e9);
        // If fewer than 500 pupils were scored, the program exits with 1, so a timing is reported
        // only when the full scoring took place.
        if (score.scoredPupils() != kPupils)
            return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("%d pupils x %d tasks in %d versions: scored and statistics written, median %.4f s (min %.4f, max %.4f), goal <= 0.3 s\n",
                kPupils, kTasks, kVersions, times[times.size() / 2], times.front(), times.back());
    // Exit code 2 means the median went over 0.3 s. The median is the element at size/2 of the
    // sorted times; the default nine runs give index 4.
    return times[times.size() / 2] <= 0.3 ? 0 : 2;
}
