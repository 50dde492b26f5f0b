/*
 * Reads and writes single string values in a per-user INI store; every call opens a fresh
 * QSettings on the same file, so nothing is held between calls.
 */
#include "SettingsStore.h"
#include <QSettings>

namespace pyt {

namespace {
QSettings open()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quelvorn"),
                     QStringLiteral("Pytalnik"));
}
QString key(const QString &section, const QString &name)
{
    // "Komentarz/Schemat" becomes a subkey, stored as "Komentarz\Schemat=" in its section.
    return section + QLatin1Char('/') + name;
}
}

QString SettingsStore::read(const QString &name, const QString &section)
{
    // A missing key gives an invalid QVariant, whose toString is empty.
    return open().value(key(section, name)).toString();
}

bool SettingsStore::write(const QString &name, const QString &value, const QString &section)
{
    QSettings s = open();
    s.setValue(key(section, name), value);
    // sync writes at once so status() reports this write's outcome.
    s.sync();
    return s.status() == QSettings::NoError;
}

void SettingsStore::remove(const QString &name, const QString &section)
{
    QSettings s = open();
    // No sync here: QSettings writes the removal when s is destroyed.
    s.remove(key(section, name));
}

bool SettingsStore::contains(const QString &name, const QString &section)
{
    return open().contains(key(section, name));
}

QString SettingsStore::fileName()
{
    return open().fileName();
}

}
