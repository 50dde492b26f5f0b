#pragma once
// The test builder's file commands: opening a test file (SpeedotworzClick), writing the selection
// or outline file (SpeedDoplikuClick), the generation's save dialog (WybierzPlikTestu) and the
// reopening of the last test file when the window shows. The dialogs are the main window's two,
// OpenDialog1 and SaveDialog1, whose folders and names are kept between commands (TestDialogs);
// they are shown through the Prompter, so the tests script them.
#include "CurrentTest.h"
#include "TestFileReader.h"
#include <functional>

namespace pyt::testbuild {

namespace filemsg {
inline const char *const kOpenCaption = "Otwieranie archiwalnego testu (przeplot lub korelacje)";
inline const char *const kSelectionCaption = "Zapisz test (wybór zadań) do pliku";
inline const char *const kGenerationCaption = "Zapisywanie testu";
}

// One common dialog: its starting folder and its file name (full path once a file was chosen).
struct DialogState {
    QString folder;
    QString fileName;
};
struct TestDialogs {
    DialogState open;  // OpenDialog1
    DialogState save;  // SaveDialog1
};

// The control that asked for the selection file.
enum class SelectionSender { ToolButZapiszWybor, T1, ToolButZapiszKonspekt };

// InicjujDialog(folder): given a folder, stores it as the setting PATH and returns nothing; given
// an empty one, returns PATH (its default when missing) and stores that back.
using InicjujDialog = std::function<QString(const QString &folder)>;

// ".Schemat_testu" in any letter case: the file is read as a complete key file.
bool isKeyFileName(const QString &file);

class TestFileCommands {
public:
    TestFileCommands(CurrentTest &test, TransactionSource transaction, TestDialogs &dialogs, InicjujDialog inicjuj,
                     TestFileHost *host = nullptr);

    void SpeedotworzClick();
    // Throws UserError "Brak zadań w teście" for an empty test.
    void SpeedDoplikuClick(SelectionSender sender);
    // The generation's save dialog; empty when cancelled. mixed: some answer order was changed,
    // so only the complete key file can hold the test.
    QString WybierzPlikTestu(bool mixed, bool special = false);
    // When the test builder shows: the last test file read again (any letter case of its
    // extension picks the key-file reader). False when there was none to read.
    bool reopen();

private:
    QString startFolder(const DialogState &preferred, const DialogState &other);

    CurrentTest &m_test;
    TransactionSource m_transaction;
    TestDialogs &m_dialogs;
    InicjujDialog m_inicjuj;
    TestFileHost *m_host;
};

}
