#pragma once
// The tasks as the similar-task search compares them: plain texts of the question and of W1 … W10,
// read from the bank once per search and then read by the search threads alone.
#include <QHash>
#include <QString>
#include <array>
#include <vector>

namespace fb {
class Transaction;
}

namespace pyt::quality {

inline constexpr int kTexts = 11;  // 0 the question, 1 … 10 the variants W1 … W10

struct TaskTexts {
    int id = 0;
    int type = 0;  // NR_TYPU, 0 when empty
    std::array<QString, kTexts> texts;
};

struct SearchBank {
    std::vector<TaskTexts> tasks;  // ascending IDs
    QHash<int, int> variants;      // Ile_Wariantow: TYPY.ID → ILEWARIANTOW
    // The index of the task with this ID in tasks, -1 when there is none.
    int indexOf(int id) const;
};

// Every task of the bank with the plain text of each rich-text field (empty for an empty field),
// and the variant counts of the types.
SearchBank readSearchBank(fb::Transaction &tr);

}
