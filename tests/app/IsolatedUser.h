#pragma once
// Every test of the application shell runs with its own settings and runtime folders, set before
// the application object exists (the settings store remembers its folder on first use), so a
// test never touches the real user's settings or single-instance marker, and tests running side
// by side never meet.
#include "platform/SettingsStore.h"
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

struct IsolatedUser {
    QTemporaryDir config, runtime;
    IsolatedUser()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));  // QTemporaryDir is 0700
    }
    bool inUse() const { return pyt::SettingsStore::fileName().startsWith(config.path() + QLatin1Char('/')); }
    // Removes every value of both sections.
    static void clearSettings()
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quelvorn"), QStringLiteral("Pytalnik"));
        s.clear();
        s.sync();
    }
};

// QTEST_MAIN with the folders isolated first.
#define PYT_ISOLATED_TEST_MAIN(AppClass, TestClass)                                                 \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        IsolatedUser isolated;                                                                     \
        AppClass app(argc, argv);                                                                  \
        if (!isolated.inUse())                                                                     \
            qFatal("settings are not isolated: %s", qPrintable(pyt::SettingsStore::fileName()));  \
        TestClass t;                                                                               \
        return QTest::qExec(&t, argc, argv);                                                       \
    }
