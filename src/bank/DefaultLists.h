#pragma once
// The levels and standards of a new bank, from "Poziomy.txt" and "Standardy.txt" beside the
// program: the first line "NAZWA=" + the list's display name, then one name per line.
#include "BankDatabase.h"

namespace pyt::bank {

void ZbudujTablePoziom(BankDatabase &db);
void ZbudujTableStandard(BankDatabase &db);

// The lines of a small text file written by people: UTF-8 when it is valid UTF-8, else Windows-1250;
// no lines when the file is missing.
QStringList readTextLines(const QString &path);

}
