#pragma once
// The scan of one text by the check window: from the saved position to the next word the
// dictionary does not know, replacing on the way the words the user chose to replace everywhere.
// Positions are the document's own (one position for each paragraph break), so wrapping and zoom
// never move them.
//
//   SpellScan scan(*view->document(), speller, lists);
//   while (auto stop = scan.next()) { … show stop->word; scan.replace(…) or just scan.next() … }
#include "quality/SpellWords.h"
#include <QString>
#include <optional>

class QTextDocument;

namespace pyt::quality {

class Speller;

class SpellScan {
public:
    struct Stop {
        int position = 0;  // in the document
        int length = 0;
        QString word;
    };

    SpellScan(QTextDocument &doc, Speller &speller, const SpellRunLists &lists);

    // The next unknown word from the saved position on (the position moves past it); nullopt at
    // the end of the text. Words replaced everywhere are replaced on the way (autoReplaced()).
    std::optional<Stop> next();
    // Replaces the text at [position, position + length) keeping the format of its first
    // character; the scan resumes after the new text when position is the last stop's.
    void replace(int position, int length, const QString &text);
    // Up to n unknown words after the saved position, without moving (for suggestions ahead).
    QStringList upcoming(int n) const;
    bool autoReplaced() const { return m_autoReplaced; }
    int position() const { return m_pos; }

private:
    std::optional<Stop> find(int from, bool replaceOnTheWay, int *resume);
    QTextDocument &m_doc;
    Speller &m_speller;
    const SpellRunLists &m_lists;
    int m_pos = 0;
    bool m_autoReplaced = false;
};

}
