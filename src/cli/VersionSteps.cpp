/*
 * Reads the four version-step switches from the arguments and replays them on a TestVersions in a
 * fixed order, after seeding it. It also adds tasks named by ID to a test, running one query per
 * ID.
 */
#include "VersionSteps.h"
#include "CliCommand.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "testbuild/CurrentTest.h"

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
    // Only the low 32 bits of the seed are kept, read as signed, so for example 4294967295 becomes
    // -1.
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

bool addNamedTasks(pyt::testbuild::CurrentTest &test, fb::Transaction &tr, const QList<int> &ids, bool duble)
{
    fb::Statement st(tr, QStringLiteral("SELECT ID, Nr_Tematu, Pytanie FROM ZADANIA WHERE ID = ?"));
    for (int id : ids) {
        st.set(0, id);
        st.execute();
        if (!st.next())
            throw pyt::UserError(QStringLiteral("Brak w bazie zadania nr %1").arg(id));
        const QVariantList task{st.value(0), st.value(1), st.value(2)};
        // The statement is closed before DodajJedno, so it can run again for the next ID.
        st.close();
        if (!test.DodajJedno(task, duble))
            return false;
    }
    return true;
}
