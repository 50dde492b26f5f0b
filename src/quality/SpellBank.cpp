#include "SpellBank.h"
#include "quality/Speller.h"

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
        r.withErrors += any ? 1 : 0;
    }
    return r;
}

}
