/*
 * Runs the speller over many tasks. checkTasks walks plain texts already read and records every
 * field with unknown words in a report. tasksWithUnknownWords reads the question and variants
 * straight from a dataset's rows, turns each from RTF into plain text, and keeps only the IDs.
 */
#include "SpellBank.h"
#include "bank/Dataset.h"
#include "quality/Speller.h"
#include "rtf/Reader.h"

namespace pyt::quality {

QString spellFieldName(int field)
{
    return field == 0 ? QStringLiteral("PYTANIE") : QStringLiteral("W%1").arg(field);
}

SpellReport checkTasks(const std::vector<TaskTexts> &tasks, Speller &speller, const std::function<bool(int, int)> &progress)
{
    SpellReport r;
    const int total = int(tasks.size());
    for (const TaskTexts &t : tasks) {
        // progress is asked before each task with the count done so far, so a false return leaves
        // that task and the rest unchecked, and r.tasks counts only the tasks checked.
        if (progress && !progress(r.tasks, total))
            break;
        ++r.tasks;
        bool any = false;
        for (int f = 0; f < kTexts; ++f) {
            const QStringList words = speller.unknownWords(t.texts[size_t(f)]);
            if (words.isEmpty())
                continue;
            any = true;
            r.unknown += int(words.size());
            r.findings.append({t.id, f, words});
        }
        // A task with unknown words in several fields still counts once here, while unknown counts
        // the words of every field.
        r.withErrors += any ? 1 : 0;
    }
    return r;
}

QList<int> tasksWithUnknownWords(bank::Dataset &tasks, Speller &speller, const std::function<bool(int, int)> &progress)
{
    QList<int> found;
    if (!tasks.isOpen())
        return found;
    tasks.fetchAll();
    const int total = tasks.recordCount();
    QList<int> fields{tasks.fieldIndex(QStringLiteral("PYTANIE"))};
    for (int n = 1; n <= 10; ++n)
        fields << tasks.fieldIndex(QStringLiteral("W%1").arg(n));
    const int idField = tasks.fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < total; ++row) {
        if (progress && !progress(row, total))
            break;
        for (int f : fields) {
            // A field the dataset lacks has index -1 and is read as null, so it is skipped.
            const QVariant v = f < 0 ? QVariant() : tasks.valueAt(row, f);
            if (!v.isNull() && !speller.unknownWords(rtf::plainText(v.toByteArray())).isEmpty()) {
                found << tasks.valueAt(row, idField).toInt();
                // One field with an unknown word is enough, so the row's remaining fields go
                // unchecked and its ID is added once.
                break;
            }
        }
    }
    return found;
}

}
