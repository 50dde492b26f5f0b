/*
 * Splits text into words by the character rule of isWordChar, and keeps word lists compared
 * without regard to case, each with a hash from the case-folded word to its first index.
 */
#include "SpellWords.h"

namespace pyt::quality {

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    static constexpr std::u16string_view polish = u"ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
    // Every letter of the list lies at or above 0xD3, so lower code units skip the search.
    return u >= 0xD3 && polish.find(u) != std::u16string_view::npos;
}

WordSpan nextWord(QStringView text, int from)
{
    int i = std::max(from, 0);
    const int n = int(text.size());
    while (i < n && !isWordChar(text[i]))
        ++i;
    int j = i;
    while (j < n && isWordChar(text[j]))
        ++j;
    // With no word left, the span sits at the end of the text with length 0, which ends the loops
    // of wordsOf and of its callers.
    return j > i ? WordSpan{i, j - i} : WordSpan{n, 0};
}

QList<WordSpan> wordsOf(QStringView text, int from)
{
    QList<WordSpan> out;
    for (WordSpan w = nextWord(text, from); w.length; w = nextWord(text, w.start + w.length))
        out.append(w);
    return out;
}

void WordList::append(const QString &word)
{
    const QString key = word.toCaseFolded();
    if (!m_index.contains(key))
        m_index.insert(key, int(m_words.size()));
    m_words.append(word);
}

void WordList::insertUnique(const QString &word)
{
    if (contains(word))
        return;
    // The binary search assumes the list is already sorted without regard to case, as insertUnique
    // keeps it. The index is then rebuilt because every later index shifts.
    auto it = std::lower_bound(m_words.begin(), m_words.end(), word,
                               [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    m_words.insert(it, word);
    setWords(m_words);
}

void WordList::setWords(const QStringList &words)
{
    m_words = words;
    m_index.clear();
    // Walking backwards lets the first of several duplicates overwrite the later ones, so indexOf
    // gives the first.
    for (int i = int(m_words.size()) - 1; i >= 0; --i)
        m_index.insert(m_words[i].toCaseFolded(), i);
}

QString SpellRunLists::replacementOf(const QString &word) const
{
    const int k = SlowaZamieniane.indexOf(word);
    // A replacement list shorter than the word list gives a null string instead of reading past
    // its end.
    return k >= 0 && k < Zamienniki.size() ? Zamienniki[k] : QString();
}

}
