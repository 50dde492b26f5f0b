#pragma once
// Shared by the data-module tests: an isolated settings folder, a fresh embedded bank opened by
// the data module, and recording stand-ins for the windows.
#include "app/AppState.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "bank/Schema.h"
#include "platform/Prompter.h"
#include "TestSupport.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace datatest {

inline QString tempTemplate() { return testsupport::fastTempTemplate(QStringLiteral("pytalnik-data")); }
inline void isolate(const QTemporaryDir &dir) { testsupport::isolateHome(dir); }

struct QuietHost : pyt::bank::BankHost {
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

// Creates an empty bank at path with bazy_nowe through the module's own connection.
inline bool createBank(pyt::bank::TFrData &d, const QString &path)
{
    pyt::bank::BankSession &s = d.session();
    s.NewBankName = path;
    QuietHost host;
    pyt::ScriptedPrompter p;
    if (!pyt::bank::bazy_nowe(d.database(), s, host))
        return false;
    s.CurrentBankName = path;
    d.InneTabeleSQLupdate();
    d.ZadaniaSQLupdate();
    return true;
}

// A bank on the test server in dir, which the server's own user may reach: the program's tables
// and version, then the given statements, run as SYSDBA. Returns the server's name of the bank.
inline QString createServerBank(const QTemporaryDir &dir, const QString &file, const QStringList &statements = {})
{
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther);
    const testsupport::Server sv = testsupport::server();
    const QString bank = sv.bank(dir.filePath(file));
    fb::Attachment att;
    fb::CreateParams cp;
    cp.database = bank;
    cp.password = sv.sysdbaPassword;
    att.create(cp, {bank, QStringLiteral("SYSDBA"), sv.sysdbaPassword});
    for (const QStringList &st : pyt::bank::creationStatements())
        att.executeImmediate(pyt::bank::joinLines(st));
    att.executeImmediate(QStringLiteral("CREATE GENERATOR BAZAPTKWERSJANO"));
    att.executeImmediate(QStringLiteral("SET GENERATOR BAZAPTKWERSJANO TO %1").arg(pyt::bank::kBankVersion));
    for (const QString &st : statements)
        att.executeImmediate(st);
    att.close();
    return bank;
}

struct Editor : pyt::bank::TaskEditorLink {
    bool valid = true;
    int saveMarks = 0, resets = 0, keys = 0, shown = 0, typeChanges = 0, lockRefusals = 0, navigator = 0;
    bool marker = false;
    QStringList balloons;
    QString topicHint;
    bool topicEnabled = false;
    void markSaveButtons() override { ++saveMarks; }
    void resetMarks() override { ++resets; }
    void markNavigatorEdited() override { ++navigator; }
    bool DanePoprawne() override { return valid; }
    void ZapiszKlucz() override { ++keys; }
    void showChangeMarker(bool v) override { marker = v; }
    void showChangeBalloon(const QString &t) override { balloons << t; }
    void setTopicSelector(const QString &h, bool e) override { topicHint = h; topicEnabled = e; }
    void taskShown() override { ++shown; }
    void typeChanged() override { ++typeChanges; }
    void lockRefused() override { ++lockRefusals; }
};

struct Pictures : pyt::bank::PictureWindow {
    bool hasImage = false, buttons = true, scroll = true;
    int scrollMax = -1;
    QString caption;
    QImage image;
    void clearImage() override { hasImage = false; image = QImage(); }
    void setImage(const QImage &i) override { hasImage = true; image = i; }
    void setPictureButtonsEnabled(bool e) override { buttons = e; }
    void setPictureScrollBar(bool v, int m) override { scroll = v; scrollMax = m; }
    void setPictureCaption(const QString &c) override { caption = c; }
};

}
