#pragma once
// The editor's search for a task holding a text: it walks the tasks of the selection in the
// selection's order, reading their question and variants through a query of its own (never moving
// the task dataset), and finds the text in their plain text.
//
//   TextSearch s(db, tasks.selectSQL());
//   while (auto hit = s.findNext(QStringLiteral("ułamek"), false)) … move to hit->id, select
//   // nullopt: no task further on holds the text; the next call starts from the first task again
#include <QStringList>
#include <functional>
#include <optional>

namespace pyt::bank { class BankDatabase; }

namespace pyt::tasks {

struct TextHit {
    int id = 0;
    QString field;  // "PYTANIE" or "W1" … "W10"
    int start = 0;  // in the field's plain text
};

class TextSearch {
public:
    // selection: the task statement; its first line is replaced by "SELECT X.ID from ZADANIA X".
    TextSearch(bank::BankDatabase &db, const QStringList &selection);

    // The next task holding text, after the last hit; a new text starts from the first task.
    // progress(id) before each task; false from it stops the search (nullopt, position kept).
    std::optional<TextHit> findNext(const QString &text, bool matchCase,
                                    const std::function<bool(int id)> &progress = {});
    int taskCount() const { return int(m_ids.size()); }

private:
    bank::BankDatabase &m_db;
    QList<int> m_ids;
    int m_next = 0;
    QString m_last;
};

// Where text first occurs in the question or variants of one task: the field and the position,
// or nullopt. The fields are rich text as stored.
std::optional<TextHit> findInTask(int id, const QList<QPair<QString, QByteArray>> &fields, const QString &text,
                                  bool matchCase);

}
