#include "SpellHighlighter.h"
#include "quality/Speller.h"
#include <QCoreApplication>

namespace pyt::quality {

SpellHighlighter::SpellHighlighter(QTextDocument *doc, Speller &speller) : QSyntaxHighlighter(doc), m_speller(speller)
{
    // The highlighter would renew the whole document on its own at the next turn of the event
    // loop, which a field storing its text on change takes for an edit: the owner renews it.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

void SpellHighlighter::highlightBlock(const QString &text)
{
    if (!m_speller.isLoaded())
        return;
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.setUnderlineColor(Qt::red);
    for (const WordSpan &w : wordsOf(text))
        if (!m_speller.isKnown(text.mid(w.start, w.length)))
            setFormat(w.start, w.length, mark);
}

}
