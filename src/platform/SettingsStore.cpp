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
    // "Komentarz/Schemat" holds a slash, which QSettings would take for a group separator.
    QString n = name;
    n.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return section + QLatin1Char('/') + n;
}
}

QString SettingsStore::read(const QString &name, const QString &section)
{
    return open().value(key(section, name)).toString();
}

bool SettingsStore::write(const QString &name, const QString &value, const QString &section)
{
    QSettings s = open();
    s.setValue(key(section, name), value);
    s.sync();
    return s.status() == QSettings::NoError;
}

void SettingsStore::remove(const QString &name, const QString &section)
{
    QSettings s = open();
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
