#pragma once
// The test builder's export commands "Eksportuj test w formacie "Aiken"" and "… "Quizizz"":
// BudujPlikMoodle checks the test, asks for the file through the main window's save dialog, offers
// the alphabetical order, writes the export with the stored answer orders and keys (ZapiszEksport)
// and brings the plain key files up to date with the key-only generation.
//
//   BudujPlikMoodle(ExportFormat::Aiken, {test, source, TFrmBTest::dialogs(), inicjuj, keyListsOf(data)});
#include "TestExport.h"
#include "TestFileCommands.h"
#include "TestWriterHost.h"
#include "KeyFiles.h"

namespace pyt::testbuild {

struct ExportRun {
    CurrentTest &test;
    TransactionSource transaction;
    TestDialogs &dialogs;
    InicjujDialog inicjuj;
    KeyLists lists;
    TestWriterHost *writerHost = nullptr;  // the key-only generation's window (none: no progress shown)
    // The waiting window "Czekaj" while the file is written: true shows it, false closes it.
    std::function<void(bool)> waiting = {};
};

// The dialog's proposed name: FormatEksportu + "_" + the open test file's name without folder and
// extension, or "Test w formacie " + FormatEksportu without one.
QString proposedExportName(ExportFormat format, const QString &openFile);

// True when the export file was written ("Plik zapisany" shown). The checks' failures
// ("Ten test nie zawiera zadań!", a task gone from the bank, too few tasks to sort) throw
// UserError; a cancelled dialog returns false. The save dialog's file name is given back on
// every exit and the views resumed.
bool BudujPlikMoodle(ExportFormat format, const ExportRun &run);

}
