#pragma once
// The spell check over many tasks at once, without a window: the unknown words of each task's
// question and variants (the command line, the benchmark, the check of a whole selection).
#include "quality/SearchBank.h"
#include <QList>
#include <QStringList>
#include <functional>

namespace pyt::bank { class Dataset; }

namespace pyt::quality {

class Speller;

// "PYTANIE" for 0, "W1" … "W10" for 1 … 10.
QString spellFieldName(int field);

struct SpellFinding {
    int id = 0;
    int field = 0;      // 0 the question, 1 … 10 the variants
    QStringList words;  // unknown words of the field, each once, in order
};

struct SpellReport {
    int tasks = 0;       // tasks checked
    int withErrors = 0;  // tasks with at least one unknown word
    int unknown = 0;     // unknown words, counted once per field
    QList<SpellFinding> findings;  // in ID order, then field order
};

// Checks the tasks in bank order. progress(done, total) may return false to stop.
SpellReport checkTasks(const std::vector<TaskTexts> &tasks, Speller &speller,
                       const std::function<bool(int, int)> &progress = {});

// The IDs of the task dataset's rows (the selection, QueryZB) whose question or variants hold an
// unknown word, in the dataset's order. progress(done, total) may return false to stop; the rows
// read so far count. The dataset's current row is kept.
QList<int> tasksWithUnknownWords(bank::Dataset &tasks, Speller &speller,
                                 const std::function<bool(int, int)> &progress = {});

}
