/*
 * Reads the start-up parameters into the state. They are either tag switches or a bank file, and a
 * file may be followed by a server address, user, role and switches.
 */
#include "CommandLine.h"
#include "AppState.h"
#include "BankName.h"

namespace pyt {

namespace {
bool isSwitch(const QString &p)
{
    // A switch is "/" followed by at most three characters, so "/ABCD" is taken as a bank name.
    return p.startsWith(QLatin1Char('/')) && p.size() < 5;
}
QString withoutSlash(const QString &p)
{
    return p.startsWith(QLatin1Char('/')) ? p.mid(1) : p;
}
}

bool parseCommandLine(const QStringList &params, AppState &state)
{
    if (params.isEmpty())
        return false;
    const QString &first = params[0];
    if (isSwitch(first)) {
        state.SelectionTags = first.mid(1);
        if (params.size() > 1 && isSwitch(params[1]))
            state.HistoryTags = params[1].mid(1);
        return false;
    }
    state.CurrentBankName = first;
    if (params.size() > 1 && isServerBankName(params[1])) {
        // Server address first, then the path of the file on the server.
        state.CurrentBankName = params[1] + QLatin1Char(':') + first;
        state.RememberAsLocal = false;
        if (params.size() > 2)
            state.NetworkUser = ansi8(params[2]);
        if (params.size() > 3)
            state.NetworkRole = ansi8(params[3]);
        if (params.size() > 4)
            state.SelectionTags = withoutSlash(params[4]);
        if (params.size() > 5)
            state.HistoryTags = withoutSlash(params[5]);
        return false;
    }
    // A local file is accepted only with exactly ".FDB", because the comparison is case-sensitive:
    // "bank.fdb" is refused and the program starts without a bank.
    if (fileExtension(first) == QLatin1String(".FDB") || isServerBankName(first))
        return false;
    state.CurrentBankName.clear();
    state.StartWithoutBank = true;
    return true;
}

}
