#pragma once
// Words as the spell check sees them, and the word lists of a check.
//
// A word is a maximal run of the 80 word characters: 0-9, A-Z, a-z and the Polish letters
// ĄĆĘŁŃÓŚŹŻąćęłńóśźż. Everything else separates words: blanks, punctuation, hyphens, apostrophes
// and accented letters of other languages ("café" is the word "caf").
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace pyt::quality {

bool isWordChar(QChar c);

struct WordSpan {
    int start = 0;  // index of the first character in the text
    int length = 0;
    bool operator==(const WordSpan &) const = default;
};

// The words of a text from position from on, in order.
QList<WordSpan> wordsOf(QStringView text, int from = 0);
// The first word at or after from; length 0 when there is none.
WordSpan nextWord(QStringView text, int from);

// A list of words compared without regard to letter case.
class WordList {
public:
    void clear() { m_words.clear(); m_index.clear(); }
    void append(const QString &word);       // duplicates kept (the first one is found)
    void insertUnique(const QString &word); // a word already there is not added again
    bool contains(const QString &word) const { return m_index.contains(word.toCaseFolded()); }
    int indexOf(const QString &word) const { return m_index.value(word.toCaseFolded(), -1); }
    const QStringList &words() const { return m_words; }
    void setWords(const QStringList &words);
    bool isEmpty() const { return m_words.isEmpty(); }
    int size() const { return int(m_words.size()); }

private:
    QStringList m_words;
    QHash<QString, int> m_index;  // case-folded word → its first index
};

// The lists of one run of the check (a task's question and variants): words ignored everywhere
// (sorted, each once) and words replaced everywhere with their replacements (parallel lists).
struct SpellRunLists {
    WordList SlowaIgnorowane;
    WordList SlowaZamieniane;
    QStringList Zamienniki;
    void clear()
    {
        SlowaIgnorowane.clear();
        SlowaZamieniane.clear();
        Zamienniki.clear();
    }
    // The replacement of a word replaced everywhere; null when it has none.
    QString replacementOf(const QString &word) const;
};

}
