#pragma once
// What the update check asks of the program around it. Every member has a do-nothing default, so
// the check runs alone in the tests and in the command-line tool.
#include <QString>

namespace pyt::maintenance {

class UpdateHost {
public:
    virtual ~UpdateHost() = default;
    // The executable's version, and the engine version of the open bank ("" without a bank).
    virtual QString programVersion() { return QStringLiteral(PYTALNIK_VERSION); }
    virtual QString engineVersion() { return {}; }
    // The tick of "Automatycznie sprawdzaj dostępność aktualizacji", and that menu command
    // (flag, tick and the stored AutoUpdateCheck).
    virtual bool automaticCheck() { return false; }
    virtual void toggleAutomaticCheck() {}
    // A verified package to be dealt with when the program closes (PendingInstaller and
    // PlikAktualizacji); "" clears both.
    virtual void setPendingInstaller(const QString &path) { Q_UNUSED(path); }
    // The package is ready and the user was told so: the program's own close (cmKoniec).
    virtual void closeProgram() {}
};

}
