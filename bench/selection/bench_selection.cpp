// Applying criteria to a large bank: easiness by latest entry and uses 1-5, through the whole apply
// (statement built, lists reopened, task dataset opened with every row fetched) against the same
// statement run alone on the connection.
//
//   pytalnik-cli demo-bank /tmp/big.FDB --tasks 50000 --history 10
//   bench_selection /tmp/big.FDB [runs]
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "selection/SelectionApply.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::selection;

namespace {

struct Host : BankHost {
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

QList<int> ids(BankDatabase &db, const char *table)
{
    QList<int> r;
    for (const QString &s : db.firstColumn(QStringLiteral("select ID from %1").arg(QLatin1String(table))))
        r << s.toInt();
    return r;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_selection BANK [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    ScriptedPrompter quiet;
    BankSession s;
    TFrData data(s);
    Host host;
    if (!ustaw_konfiguracje(data.database(), s, host, QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()))
        return 1;
    data.InneTabeleSQLupdate();
    data.ZadaniaSQLupdate();
    if (!data.OtworzBazy())
        return 1;
    BankDatabase &db = data.database();
    std::printf("tasks %d, history entries %s\n", IleZadanWBazie(db),
                qPrintable(db.scalar(QStringLiteral("select count(*) from HISTORIA")).toString()));

    SelectionCriteria c;
    c.authors = GridMarks::all(ids(db, "AUTORZY"));
    c.sections = GridMarks::all(ids(db, "DZIALY"));
    c.types = GridMarks::all(ids(db, "TYPY"));
    c.easiness = {false, StatMode::Latest, QStringLiteral("30"), QStringLiteral("70")};
    c.uses = {false, QStringLiteral("1"), QStringLiteral("5")};

    ModuleSelection sel(data);
    for (int r = 0; r < runs; ++r) {
        SelectionState state;
        QElapsedTimer t;
        t.start();
        ZastosujSelekcje(sel, state, c);
        const qint64 apply = t.elapsed();
        const int selected = data.QueryZB->recordCount();
        const QStringList lines = data.QueryZB->selectSQL();
        CofnijSelekcje(sel, state);

        t.restart();
        int rows = 0;
        {
            fb::Statement st(db.transaction(), lines.join(QLatin1Char('\n')));
            st.execute();
            while (st.next())
                ++rows;
        }
        const qint64 alone = t.elapsed();
        std::printf("run %d: apply %lld ms (%d tasks), statement alone %lld ms (%d rows)\n", r + 1, apply, selected, alone, rows);
    }
    data.ZamknijBazy();
    return 0;
}
