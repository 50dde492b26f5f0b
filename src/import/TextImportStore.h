#pragma once
// Imported tasks built as the task editor builds a new one: the question and the variants in the
// default task font, the key marked from the answer line. fillTask hands one task to the editor's
// row; storeTasks checks every task of a file and stores them all in one transaction (the
// command-line import), or none.
//
//   TextImport imp; …                              // cleaned, numbers removed
//   int stored = storeTasks(db, imp, {type, author, section});   // UserError "Wiersz 17: …"
#include "import/TextImport.h"
#include "tasks/TaskRules.h"

namespace pyt::bank { class BankDatabase; }

namespace pyt::import {

// A text of the file as stored rich text: one paragraph per line, the default task font. Every
// character is kept, those outside Windows-1250 too.
QByteArray importedRtf(const QString &text);

// PobierzZadanie's side in the editor: the row's question and variant fields filled, the default
// font applied, the key's capital letters "A" … "J" marked in the boxes.
void fillTask(tasks::TaskData data, tasks::TaskRules &rules, const ImportedTask &task);

struct ImportTarget {
    int type = 0, author = 0, section = 0;
};

// "Wiersz 17: " + text
QString lineMessage(int lineFrom1, const QString &text);

// Every task of the text checked (complete, answer line, a question, a key for a single-key type)
// and then all stored with one commit. Throws UserError naming the line; nothing is stored then.
int storeTasks(bank::BankDatabase &db, const TextImport &text, const ImportTarget &target);

}
