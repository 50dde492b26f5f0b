#pragma once
// The first run: the program's data folder under the documents folder, and the sample bank
// restored there from "Przykład.FBK" beside the program, with its folder "dane".
#include "BankSession.h"

namespace pyt::bank {

struct FirstRunResult {
    bool failed = false;     // the data folder could not be made; message says so
    QString message;
    QString sampleBank;      // set on the first run: the bank to open instead of the one asked for
    bool restored = false;   // the sample was restored now: its levels and standards get filled
};

// Does nothing once MyDocumentsPath is set.
FirstRunResult prepareFirstRun(BankSession &session);

// Copies a folder tree; existing files are replaced. False when something could not be copied.
bool copyFolder(const QString &from, const QString &to);

inline constexpr char kSampleBackup[] = "Przykład.FBK";

}
