#pragma once
// "Podsumowanie bieżącego testu": how the test's tasks divide by author, section, type, topic,
// level, standard and group, and how often they were used. Eight statements on the test's IDs,
// one line per result row: the count, the noun after it, a tab, the name.
//
//   const QStringList lines = podsumowanieTestu(tr, test.ids(), levelsLabel, standardsLabel);
#include <QList>
#include <QStringList>

namespace fb { class Transaction; }

namespace pyt::testbuild {

inline const char *const kSummaryCaption = "Podsumowanie bieżącego testu";

// The statement of one section: head, the ID list ("WHERE Z.ID IN(" + first, ", " + next …),
// then the tail lines.
QStringList summaryStatement(const QString &head, const QString &listStart, const QList<int> &ids, const QStringList &tail);

// The memo's lines. ids: the test's tasks row by row (their number is N of the usage section);
// an empty label names the levels "Poziom wymagań" and the standards "Standard wymagań". Empty
// for a test without tasks.
QStringList podsumowanieTestu(fb::Transaction &tr, const QList<int> &ids, const QString &levelsLabel,
                              const QString &standardsLabel);

}
