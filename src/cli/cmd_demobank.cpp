// pytalnik-cli demo-bank BANK --tasks N [--history K] [--pictures P] [--seed S]: a new bank full of
// synthetic tasks, the same for the same seed. Also the dataset part of "check".
#include "CliCommand.h"
#include "DataCheck.h"
#include "bank/BankCheck.h"
#include "bank/DemoBank.h"
#include "bank/FData.h"
#include <QElapsedTimer>
#include <QFileInfo>

using namespace pyt;
using namespace pyt::bank;

bool openDatasetsReport(TFrData &data)
{
    data.InneTabeleSQLupdate();
    data.ZadaniaSQLupdate();
    if (!data.OtworzBazy())
        return false;
    for (Dataset *ds : data.datasets())
        if (ds->isOpen())
            cli::out(QStringLiteral("%1: %2%3\n").arg(ds->name()).arg(ds->recordCount())
                         .arg(ds->allFetched() ? QString() : QStringLiteral("+")));
    data.ZamknijBazy();
    return true;
}

namespace {

int runDemo(const QStringList &argsIn)
{
    QStringList args = argsIn;
    DemoBankOptions o;
    bool ok1 = true, ok2 = true, ok3 = true, ok4 = true;
    o.tasks = cli::takeOption(args, QStringLiteral("--tasks"), QStringLiteral("-1")).toInt(&ok1);
    o.historyPerTask = cli::takeOption(args, QStringLiteral("--history"), QStringLiteral("0")).toInt(&ok2);
    o.pictures = cli::takeOption(args, QStringLiteral("--pictures"), QStringLiteral("0")).toInt(&ok3);
    o.seed = cli::takeOption(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt(&ok4);
    if (args.size() != 1 || !ok1 || !ok2 || !ok3 || !ok4 || o.tasks < 0 || o.historyPerTask < 0 || o.pictures < 0) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli demo-bank BANK --tasks N [--history K] [--pictures P] [--seed S]"));
        return 2;
    }
    ScriptedPrompter quiet;  // nothing to ask: the file is replaced
    BankSession s;
    s.NewBankName = isServerBankName(args.first()) ? args.first() : QFileInfo(args.first()).absoluteFilePath();
    BankDatabase db;
    QElapsedTimer t;
    t.start();
    if (!makeDemoBank(db, s, o, [](int n) { cli::err(QStringLiteral("%1 zadań…").arg(n)); })) {
        for (const QString &m : quiet.texts())
            cli::err(m);
        return 1;
    }
    cli::out(QStringLiteral("Zadań: %1, wpisów historii: %2, ilustracji: %3 (%4 s)\n")
                 .arg(IleZadanWBazie(db))
                 .arg(db.scalar(QStringLiteral("select count(*) from HISTORIA")).toInt())
                 .arg(db.scalar(QStringLiteral("select (select count(*) from BITMAPY) + (select count(*) from BITMAPYGRUP) from RDB$DATABASE")).toInt())
                 .arg(t.elapsed() / 1000.0, 0, 'f', 1));
    db.disconnect();
    return 0;
}

CliCommand demoCmd{QStringLiteral("demo-bank"), QStringLiteral("demo-bank BANK --tasks N [--history K] [--pictures P] [--seed S]"),
                   QStringLiteral("tworzy bazę wypełnioną przykładowymi zadaniami (ta sama dla tego samego ziarna)"), runDemo};

}
