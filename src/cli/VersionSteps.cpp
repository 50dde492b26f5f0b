#include "VersionSteps.h"
#include "CliCommand.h"

VersionSteps VersionSteps::take(QStringList &args)
{
    VersionSteps s;
    s.byType = cli::takeFlag(args, QStringLiteral("--by-type"));
    s.shuffle = cli::takeFlag(args, QStringLiteral("--shuffle"));
    s.balance = cli::takeFlag(args, QStringLiteral("--balance"));
    s.randomFirst = cli::takeFlag(args, QStringLiteral("--random-first"));
    return s;
}

void VersionSteps::run(pyt::testbuild::TestVersions &tv, qint64 seed) const
{
    tv.setZiarno(qint32(quint32(seed)));
    tv.InicjujPrzeplot_i_Klucz();
    if (randomFirst)
        tv.buttonMieszaj1wer();
    if (byType)
        tv.buttonGrupujWgTypu();
    if (shuffle)
        tv.buttonMieszaj();
    if (balance)
        tv.buttonRownaj();
}
