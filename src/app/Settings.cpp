/*
 * Maps each setting name to its section and reads and writes it there through SettingsStore, with
 * flags kept as the texts True and False. ReadSettings fills the AppState from the stored values,
 * asks the backup question through the current Prompter, and writes a value for a missing Backup,
 * KopieTMP or AutoUpdateCheck. WriteSettings stores only the geometry, the executable path, the
 * editor page and UstawBTest.
 */
#include "Settings.h"
#include "AppState.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QCoreApplication>

namespace pyt {

QString sectionOf(const QString &name)
{
    // Only the two dictionary names go to the spell section; every other name, known or not, lives
    // in the main section.
    if (name == setting::LangDictFile || name == setting::CustDictionaryFile)
        return SettingsStore::spellSection();
    return SettingsStore::mainSection();
}

QString readSetting(const QString &name)
{
    return SettingsStore::read(name, sectionOf(name));
}

bool writeSetting(const QString &name, const QString &value)
{
    return SettingsStore::write(name, value, sectionOf(name));
}

void writeFlag(const QString &name, bool value)
{
    writeSetting(name, value ? setting::TrueText : setting::FalseText);
}

void applyFlag(const QString &value, bool &flag)
{
    // The comparison is exact, so "true" or "1" leaves the flag at whatever value the caller set
    // before.
    if (value == setting::TrueText)
        flag = true;
    else if (value == setting::FalseText)
        flag = false;
}

QString backupQuestionText()
{
    const QString q = QStringLiteral("\"");
    return QStringLiteral("Program ") + q + ApplicationTitle + q
           + QStringLiteral(" może automatycznie wykonywać kopie bezpieczeństwa baz danych ")
           + QStringLiteral("typu ") + q + QStringLiteral("Backup") + q + QStringLiteral("\n")
           + QStringLiteral("w domyślnym folderze o nazwie ") + q + QStringLiteral("Backup") + q
           + QStringLiteral(".") + QStringLiteral("\n") + QStringLiteral("Czy chcesz, aby ")
           + QStringLiteral("zawsze przed zamknięciem programu taka kopia była wykonywana?");
}

namespace {
// A flag whose missing value is written as "True" at once.
void readFlagDefaultTrue(const QString &name, bool &flag)
{
    QString v = readSetting(name);
    if (v.isEmpty()) {
        v = setting::TrueText;
        writeSetting(name, v);
    }
    applyFlag(v, flag);
}
}

void ReadSettings(AppState &state)
{
    state.Geometry = WindowGeometry::fromTLWH(readSetting(setting::TLWH));

    QString backup = readSetting(setting::Backup);
    if (backup.isEmpty()) {
        // The answer is stored at once, so the question comes only while Backup is still empty.
        backup = Prompter::current().yesNo(backupQuestionText()) ? setting::TrueText : setting::FalseText;
        writeSetting(setting::Backup, backup);
    }
    applyFlag(backup, state.Backup);

    readFlagDefaultTrue(setting::KopieTMP, state.KopieTMP);
    readFlagDefaultTrue(setting::AutoUpdateCheck, state.AutoUpdateCheck);

    bool ok = false;
    // A missing value reads as "", which fails toInt, so the editor page falls back to 0.
    const int tab = readSetting(setting::KomentarzSchemat).toInt(&ok, 10);
    state.KomentarzSchemat = ok ? tab : 0;

    // A stored value that is not a number in 0..255 is damage in the settings; the default
    // serves better than a half-understood bit set.
    const int bits = readSetting(setting::UstawBTest).toInt(&ok, 10);
    // For example "300", "-5" or "" all give 10, while "42" is kept.
    state.UstawBTest = ok && bits >= 0 && bits <= 255 ? bits : 10;

    const QString levels = readSetting(setting::NAZWApoziomy);
    // Empty names take fixed defaults that are not written back to the settings.
    state.NAZWApoziomy = levels.isEmpty() ? QStringLiteral("Poziom") : levels;
    const QString standards = readSetting(setting::NAZWAstandardy);
    state.NAZWAstandardy = standards.isEmpty() ? QStringLiteral("Standard") : standards;
}

void WriteSettings(const AppState &state)
{
    writeSetting(setting::TLWH, state.Geometry.toTLWH());
    // EXE records where the running executable lies, at each close.
    writeSetting(setting::EXE, QCoreApplication::applicationFilePath());
    writeSetting(setting::KomentarzSchemat, QString::number(state.KomentarzSchemat));
    writeSetting(setting::UstawBTest, QString::number(state.UstawBTest));
}

}
