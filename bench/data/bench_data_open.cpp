// Opening every dataset as the program does (OtworzBazy) on a large demo bank, and stepping
// through all its tasks reading every rich-text field.
//
//   bench_data_open [BANK] [EMPTY]    (made with demo-bank --tasks 50000 --history 10 when missing)
//
// Reports the time of the opening, the resident memory it adds over an empty bank, and tasks/s.
#include "bank/DemoBank.h"
#include "bank/FData.h"
#include "rtf/Reader.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

using namespace pyt;
using namespace pyt::bank;

// Reads the VmRSS line of /proc/self/status, e.g. "VmRSS:   123456 kB": mid(6) drops the label and
// the first space-separated token is the size in kB. It returns 0 when the file cannot be opened
// or has no such line, so every memory figure then prints as 0.
static long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// An existing file is used as it is, so the task and history counts only matter when the bank is
// made here.
static void ensureBank(const QString &path, int tasks, int history)
{
    if (QFile::exists(path))
        return;
    std::printf("making %s (%d tasks, %d history rows each)...\n", qPrintable(path), tasks, history);
    std::fflush(stdout);
    BankSession s;
    s.NewBankName = path;
    BankDatabase db;
    ScriptedPrompter quiet;
    // The third value is the picture count, so the bank is made without pictures.
    makeDemoBank(db, s, {tasks, history, 0, 1});
}

// The time of OtworzBazy alone, and the resident size in kB right after it.
struct Opened {
    qint64 ms;
    long rssAfter;
};

// The session, connection and statement building come before the timer starts, so only the opening
// of the datasets is timed. A failed opening is only printed, and the times are still returned.
static Opened openAll(TFrData &d, const QString &path)
{
    d.session().CurrentBankName = path;
    d.session().BankPrivileges = QStringLiteral("DISU");
    d.database().connect(path, d.session());
    d.InneTabeleSQLupdate();
    d.ZadaniaSQLupdate();
    QElapsedTimer t;
    t.start();
    if (!d.OtworzBazy())
        std::printf("opening failed\n");
    return {t.elapsed(), rssKb()};
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString big = args.value(0, QStringLiteral("/dev/shm/pytalnik-bench-50k.FDB"));
    const QString empty = args.value(1, QStringLiteral("/dev/shm/pytalnik-bench-empty.FDB"));
    ensureBank(big, 50000, 10);
    ensureBank(empty, 0, 0);
    ScriptedPrompter quiet;

    // The empty bank is opened and closed in its own block, so its session and data module are
    // gone before the large bank opens. Its resident size is the baseline that the large bank's
    // cost is measured over.
    const long rss0 = rssKb();
    long emptyRss = 0;
    {
        BankSession s;
        TFrData d(s);
        emptyRss = openAll(d, empty).rssAfter;
        d.ZamknijBazy();
        d.database().disconnect();
    }
    BankSession s;
    TFrData d(s);
    const Opened o = openAll(d, big);
    std::printf("bank: %s\n", qPrintable(big));
    std::printf("tasks %d, history rows fetched %d (lazily), authors %d, topics %d, groups %d\n", d.QueryZB->recordCount(),
                d.IBDataSet_H->recordCount(), d.IBDataSet_A->recordCount(), d.IBDataSet_Y->recordCount(),
                d.IBDataSet_G->recordCount());
    std::printf("OtworzBazy: %lld ms\n", static_cast<long long>(o.ms));
    std::printf("resident memory: before %ld MB, empty bank open %ld MB, large bank open %ld MB: +%ld MB over the empty bank\n",
                rss0 / 1024, emptyRss / 1024, o.rssAfter / 1024, (o.rssAfter - emptyRss) / 1024);

    // Twelve fields: PYTANIE, W1 to W10 and KOMENTARZ. Their indexes are looked up once, so the
    // stepping loop reads by index only.
    QStringList fields{QStringLiteral("PYTANIE")};
    for (int n = 1; n <= 10; ++n)
        fields << QStringLiteral("W%1").arg(n);
    fields << QStringLiteral("KOMENTARZ");
    std::vector<int> idx;
    for (const QString &f : fields)
        idx.push_back(d.QueryZB->fieldIndex(f));
    // Pass 0 only reads the bytes; pass 1 also converts every non-empty field to plain text. The
    // difference between the two passes is the cost of the conversion.
    for (int pass = 0; pass < 2; ++pass) {
        QElapsedTimer t;
        t.start();
        qint64 bytes = 0, chars = 0;
        int n = 0;
        for (d.QueryZB->first(); !d.QueryZB->eof(); d.QueryZB->next()) {
            for (int i : idx) {
                const QByteArray b = d.QueryZB->value(i).toByteArray();
                bytes += b.size();
                if (pass == 1 && !b.isEmpty())
                    chars += rtf::plainText(b).size();
            }
            ++n;
        }
        // std::max guards the rate against a zero time when the pass takes under 1 ms; bytes >> 20
        // gives whole MiB.
        const double s = t.elapsed() / 1000.0;
        std::printf("%s: %d tasks in %.2f s = %.0f tasks/s (%lld MB of RTF%s), memory now %ld MB\n",
                    pass == 0 ? "stepping, reading every rich-text field" : "the same, each field also to plain text", n, s,
                    n / std::max(s, 0.001), static_cast<long long>(bytes >> 20),
                    pass == 1 ? qPrintable(QStringLiteral(", %1 characters").arg(chars)) : "", rssKb() / 1024);
    }
    d.ZamknijBazy();
    return 0;
}
