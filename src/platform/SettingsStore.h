#pragma once
// The per-user settings: string values in two sections, PytalnikMini4 and Pytalnik4, of an INI
// store under the organization "Quelvorn". Each read and write opens the store and closes it.
#include <QString>

namespace pyt {

class SettingsStore {
public:
    static QString mainSection() { return QStringLiteral("PytalnikMini4"); }
    static QString spellSection() { return QStringLiteral("Pytalnik4"); }

    // A missing value reads as an empty string.
    static QString read(const QString &name, const QString &section = mainSection());
    // Returns false when the store could not be written.
    static bool write(const QString &name, const QString &value, const QString &section = mainSection());
    static void remove(const QString &name, const QString &section = mainSection());
    static bool contains(const QString &name, const QString &section = mainSection());
    // Path of the INI file (tests point it elsewhere with XDG_CONFIG_HOME / QStandardPaths test mode).
    static QString fileName();
};

}
