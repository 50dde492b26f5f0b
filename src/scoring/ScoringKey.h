#pragma once
// A test's complete key file (".Schemat_testu") as the scoring needs it: the stored key and the
// points of every task, and for each version where every task stands and which stored variant
// each answer letter shows. The layout is read by the same parser as the test builder's reader,
// without the bank; what the reader leaves open (an interleave column that is not a permutation,
// an answer order that names a variant twice) is refused here, because a score built on it would
// be silently wrong.
//
//   const ScoringKey key = loadScoringKey(path);           // UserError with the fault
//   int row = key.rowAt(version, position);                 // grid row, 0-based
//   quint16 bankMask = key.bankLetters(row, version, pupilMask);
#include <QString>
#include <QStringList>
#include <vector>

namespace pyt::scoring {

// A set of letters A … J as bits (A = bit 0).
using LetterMask = quint16;
LetterMask maskOf(QStringView letters);  // characters outside "A" … "J" are passed over
QString lettersOf(LetterMask mask);      // ascending: "AC"
int letterCount(LetterMask mask);

struct KeyTask {
    int id = 0;            // the bank's task ID
    LetterMask key = 0;    // the stored key (bank letters); 0: the task has none and is not scored
    double pointsOk = 1;   // "OK": points for a correct answer
    double pointsWrong = 0;// "Złe": points for a wrong answer (an omission always gets 0)
};

class ScoringKey {
public:
    int versions() const { return m_versions; }
    int slots() const { return m_slots; }
    int taskCount() const { return int(m_tasks.size()); }
    const KeyTask &task(int row) const { return m_tasks[size_t(row)]; }
    const std::vector<KeyTask> &tasks() const { return m_tasks; }
    // The grid row (0-based) of the task printed at position (1-based) of version (1-based).
    int rowAt(int version, int position) const { return m_rowAt[size_t(version - 1)][size_t(position - 1)]; }
    // The stored variant (0-based) shown under slot letter slot (0-based) of a row in a version.
    int variant(int row, int version, int slot) const
    {
        return m_variant[(size_t(row) * size_t(m_versions) + size_t(version - 1)) * size_t(m_slots) + size_t(slot)];
    }
    // The bank's letters of the answers a pupil of a version marked with the slot letters given.
    LetterMask bankLetters(int row, int version, LetterMask slotLetters) const;
    // The key of a row as the pupils of a version see it (slot letters).
    LetterMask versionKey(int row, int version) const;

    // Throws UserError naming the line at fault.
    static ScoringKey fromLines(const QStringList &lines);

private:
    int m_versions = 0;
    int m_slots = 0;
    std::vector<KeyTask> m_tasks;
    std::vector<std::vector<int>> m_rowAt;
    std::vector<int> m_variant;
};

// Reads and decodes the file (Windows-1250, or UTF-8 after its mark). Throws UserError.
QStringList keyFileLines(const QString &path);
ScoringKey loadScoringKey(const QString &path);

}
