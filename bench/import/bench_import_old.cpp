// The conversion of an old-format bank through the core, as pytalnik-cli import-old runs it, over a
// generated old bank of 10 000 tasks (question and answers as RTF memos of about 1 KB), 30 000
// history rows and 500 pictures. Goal: median at most 5 s.
//
//   bench_import_old FOLDER [runs]      (the old bank is written into FOLDER when it has none)
#include "OldBankWriter.h"
#include "import/OldBankImport.h"
#include "import/OldTable.h"
#include "platform/Prompter.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace pyt;

namespace {

// 10 000 / 500 = 20, so every 20th task carries a picture.
constexpr int kTasks = 10000, kHistory = 30000, kPictures = 500;

// An RTF memo in code page 1250. The sentence is repeated until the body reaches at least 1000
// bytes, so each memo is just over 1 KB once "\par }" closes it.
QByteArray memo(int task, int part)
{
    QByteArray body = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\\f0\\fs16 Zadanie "
                      + QByteArray::number(task) + " cz\\'ea\\'9c\\'e6 " + QByteArray::number(part) + ": ";
    while (body.size() < 1000)
        body += "Oblicz pole tr\\'f3jk\\'b9ta o bokach " + QByteArray::number(task % 97) + " i " + QByteArray::number(part) + ". ";
    return body + "\\par }";
}

void writeOldBank(const QString &folder)
{
    // Twenty authors, sections and topics with ids 1 to 20; each topic row carries i twice.
    oldbank::Table a = oldbank::autorzy(), d = oldbank::dzialy(), y = oldbank::tematy(), t = oldbank::typy();
    for (int i = 1; i <= 20; ++i) {
        a.rows.push_back({i, QStringLiteral("Autor %1 Łęcki").arg(i)});
        d.rows.push_back({i, QStringLiteral("Dział %1").arg(i)});
        y.rows.push_back({i, i, QStringLiteral("Temat %1 źródłowy").arg(i)});
    }
    t.rows.push_back({1, QStringLiteral("Jednokrotnego wyboru"), memo(0, 0), 4, true, false});
    oldbank::Table z = oldbank::zadania();
    // The picture is "BM" followed by 4000 bytes; it is stored below behind eight zero bytes.
    const QByteArray picture = "BM" + QByteArray(4000, '\x22');
    for (int id = 1; id <= kTasks; ++id) {
        QVariantList r{id, memo(id, 0)};
        for (int w = 1; w <= 10; ++w)
            r << (w <= 4 ? QVariant(memo(id, w).left(300) + "\\par }") : QVariant());
        // The values follow the column order of oldbank::zadania(). The id % 20 + 1 values stay
        // within the 1 to 20 lookup ids written above, and the dates spread over 900 days.
        r << QStringLiteral("A") << 1 << (id % 20 + 1) << QDateTime(QDate(2002, 1, 1).addDays(id % 900), QTime(8, 0)) << (id % 20 + 1)
          << (id % 2 == 0) << (id % 4 + 1) << (id % 20 + 1) << 1 << QVariant()
          << (id % (kTasks / kPictures) == 0 ? QVariant(QByteArray(8, '\0') + picture) : QVariant());
        z.rows.push_back(r);
    }
    oldbank::Table h = oldbank::historia();
    // (i - 1) % kTasks + 1 cycles through the task ids, giving each task 30 000 / 10 000 = 3
    // history rows.
    for (int i = 1; i <= kHistory; ++i)
        h.rows.push_back({i, (i - 1) % kTasks + 1, QDate(2004, 1, 1).addDays(i % 700), 0.35, 40 + i % 50, i % 5});
    oldbank::Table s = oldbank::schemat();
    s.rows.push_back({QStringLiteral("Standardowy"), QStringLiteral("Arial"), 10, 1, 0, 5, QStringLiteral("Wersja"), true, false, 12, 11});
    for (const oldbank::Table &table : {a, d, y, t, z, h, s})
        oldbank::write(folder, table);
    // An empty Stary.PTX file is created beside the tables.
    QFile marker(QDir(folder).filePath(QStringLiteral("Stary.PTX")));
    marker.open(QIODevice::WriteOnly);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_import_old FOLDER [runs]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    ScriptedPrompter quiet;
    QDir().mkpath(folder);
    // The old bank is written only when no ZADANIA.DB (in any letter case) is found. Otherwise the
    // folder's existing tables are imported as they are.
    if (import::findFileAnyCase(folder, QStringLiteral("ZADANIA.DB")).isEmpty()) {
        QElapsedTimer w;
        w.start();
        writeOldBank(folder);
        std::printf("old bank written in %.2f s\n", double(w.elapsed()) / 1000.0);
    }
    QTemporaryDir out;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // Each run converts into a new target file, which is removed after its time is taken.
        const QString target = out.filePath(QStringLiteral("Nowy%1.FDB").arg(i));
        import::OldImportProgress none;
        QElapsedTimer t;
        t.start();
        const import::OldImportResult r = import::importOldBank(folder, target, none);
        times.push_back(double(t.elapsed()) / 1000.0);
        QFile::remove(target);
        // The per-table row counts are printed for the first run only.
        if (i == 0)
            for (const auto &[table, rows] : r.rows)
                std::printf("%s %d\n", qPrintable(table), rows);
        std::printf("run %d: %.2f s\n", i + 1, times.back());
    }
    // The exit status is 0 whether or not the median meets the goal.
    std::printf("import-old median %.2f s (goal <= 5 s)\n", median(times));
    return 0;
}
