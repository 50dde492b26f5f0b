#pragma once
// The Levenshtein distance between one text, prepared once, and many others, with a ceiling:
// bit-parallel (Myers, with Hyyrö's blocks of 64 rows for longer texts), computed only inside the
// diagonal band a path within the ceiling can use, and given up as soon as no path can stay
// within it. The answer is the plain full-matrix distance whenever that is within the ceiling.
//
//   TextPattern p;  p.assign(u"Ile to 2 + 2?");
//   p.distance(u"Ile to 2 + 3?", 5);   // 1
//   p.distance(u"Zupełnie inne", 5);   // 6: more than 5
//
// Distances count UTF-16 code units (a Polish letter is one). A pattern keeps scratch space, so
// each thread uses patterns of its own.
#include <QStringView>
#include <QtGlobal>
#include <vector>

namespace pyt::quality {

class TextPattern {
public:
    TextPattern();
    void assign(QStringView text);
    int length() const { return m_length; }
    // The distance when it is at most bound, bound + 1 when it is larger.
    int distance(QStringView text, int bound);

private:
    bool withinReach(int j, int n, int rowLo, int rowHi, int first, int last, int k) const;

    int m_length = 0;
    int m_blocks = 0;
    std::vector<quint32> m_row;     // character → its row of m_peq; 0 for characters not in the text
    std::vector<char16_t> m_chars;  // the characters that have a row, to clear m_row on the next assign
    std::vector<quint64> m_peq;     // per row, per block: the positions where the character stands
    std::vector<quint64> m_pv, m_mv;  // vertical +1 and −1 deltas of each block in the current column
    std::vector<int> m_score;         // value of each block's last row in the current column
};

}
