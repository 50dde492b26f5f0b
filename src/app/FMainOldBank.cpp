// The main window's part of converting an old-format bank (ConvertOldBank) and of writing the RAW
// files of the shipped print schemas and types.
#include "FMain.h"
#include "app/AppState.h"
#include "bank/FData.h"
#include "bank/RawFile.h"
#include "import/OldBankImport.h"
#include "import/StatImportBDE.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include <QDir>
#include <QTimer>

using namespace pyt;

void TFrmMain::ConvertOldBank(const QString &markerFile)
{
    if (!m_data)
        return;
    if (!Prompter::current().yesNo(QString::fromUtf8(import::oldmsg::kQuestion), Icon::Warning))
        return;
    runClosingHousekeeping();
    const QString previous = openBankName();
    // A window that refuses to close keeps the bank that is open.
    if (!switchBank())
        return;
    // The chosen file may be the open bank itself: no connection is left to it.
    m_data->database().disconnect();
    TFrmImport_BDE importer(this);
    const QString made = importer.ImportujStareBazy(markerFile, appState().CurrentBankName);
    if (made.isEmpty() || !checkBank(made)) {
        reopenAfterFailure(previous);
        return;
    }
    appState().NewBankName = made;
    m_data->OtworzBazy();
    TimerBackup->start();
}

void TFrmMain::WykonajplikiRAWdoredystrybucji1Click()
{
    if (!m_data || !m_data->database().connected())
        return;
    const QString folder = executableFolder();
    for (const QString &table : {QStringLiteral("SCHEMAT"), QStringLiteral("TYPY")})
        rawfile::WriteRawFile(m_data->database(), table, folder);
    Prompter::current().notice(QStringLiteral("Zapisano pliki SCHEMAT.RAW i TYPY.RAW w folderze:\n") + QDir::toNativeSeparators(folder));
}
