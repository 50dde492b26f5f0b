#pragma once
// The clean-up of task texts: blanks and empty lines removed at both ends of the question and of
// the ten variants, runs of spaces made single. The comment is left as it is.
#include <QByteArray>

namespace rtf { class Document; }
#include "bank/StoreSwitches.h"

namespace pyt::bank { class Dataset; }

namespace pyt::tasks {

// Cleans one text in place; true when its length changed (its text then did as well).
bool cleanText(rtf::Document &doc);
// Cleans stored rich text; true when it changed, and rtf then holds the cleaned text. A text that
// did not change keeps its bytes.
bool cleanRichText(QByteArray &rtf);

// CzyszczenieTekstu: cleans PYTANIE and W1 … W10 of the current task of the task dataset and
// stores the task without asking. True when any of them changed. An unchanged task is not
// written again.
bool CzyszczenieTekstu(bank::Dataset &tasks, bank::StoreSwitches &switches);

}
