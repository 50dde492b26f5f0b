#pragma once
// The marks of unknown words in a text field: a red wavy underline drawn over the words the
// speller does not know. Display only: the document and its text stay untouched. Renewed when
// the speller's words or dictionary change.
#include <QSyntaxHighlighter>

namespace pyt::quality {

class Speller;

class SpellHighlighter : public QSyntaxHighlighter {
public:
    SpellHighlighter(QTextDocument *doc, Speller &speller);

protected:
    void highlightBlock(const QString &text) override;

private:
    Speller &m_speller;
};

}
