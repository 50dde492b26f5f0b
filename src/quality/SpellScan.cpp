/*
 * Walks a QTextDocument word by word, stopping at each word that is neither ignored nor known to
 * the speller. next() starts from the kept position m_pos, replaces listed words on the way, and
 * moves m_pos past each stop. upcoming() looks ahead with the same walk but neither replaces nor
 * moves m_pos. replace() keeps m_pos in step with the text it changes.
 */
#include "SpellScan.h"
#include "quality/Speller.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace pyt::quality {

SpellScan::SpellScan(QTextDocument &doc, Speller &speller, const SpellRunLists &lists)
    : m_doc(doc), m_speller(speller), m_lists(lists)
{
}

std::optional<SpellScan::Stop> SpellScan::find(int from, bool replaceOnTheWay, int *resume)
{
    for (QTextBlock block = m_doc.findBlock(from); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Only the first block can start mid-text: from is moved to each next block's start below,
        // so later blocks get offset 0.
        int offset = std::max(0, from - block.position());
        while (true) {
            const WordSpan w = nextWord(text, offset);
            if (!w.length)
                break;
            const QString word = text.mid(w.start, w.length);
            const int at = block.position() + w.start;
            offset = w.start + w.length;
            if (m_lists.SlowaZamieniane.contains(word)) {
                if (!replaceOnTheWay)
                    continue;
                const QString by = m_lists.replacementOf(word);
                replace(at, w.length, by);
                m_autoReplaced = true;
                // The block changed: on after the replacement.
                return find(at + int(by.size()), true, resume);
            }
            if (m_lists.SlowaIgnorowane.contains(word) || m_speller.isKnown(word))
                continue;
            // resume points just past the stopped word, so a call starting there begins with the
            // following word.
            if (resume)
                *resume = at + w.length;
            return Stop{at, w.length, word};
        }
        from = block.position() + block.length();
    }
    if (resume)
        *resume = m_doc.characterCount();
    return std::nullopt;
}

std::optional<SpellScan::Stop> SpellScan::next()
{
    return find(m_pos, true, &m_pos);
}

QStringList SpellScan::upcoming(int n) const
{
    QStringList out;
    int from = m_pos;
    auto *self = const_cast<SpellScan *>(this);
    while (out.size() < n) {
        int resume = 0;
        const auto stop = self->find(from, false, &resume);
        if (!stop)
            break;
        // Repeated unknown words are listed once, but each occurrence still counts as a step of
        // the walk.
        if (!out.contains(stop->word))
            out << stop->word;
        from = resume;
    }
    return out;
}

void SpellScan::replace(int position, int length, const QString &text)
{
    QTextCursor c(&m_doc);
    // The cursor is put one character in because a cursor's charFormat is the format of the
    // character before it.
    c.setPosition(position + 1);
    const QTextCharFormat format = c.charFormat();  // of the first replaced character
    c.setPosition(position);
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    c.insertText(text, format);
    // If m_pos is after the replaced span, it moves by the change in length, e.g. 5 letters
    // replaced by 3 shift it back by 2; if it is inside the span, it goes to the replacement's
    // end.
    if (m_pos >= position + length)
        m_pos += int(text.size()) - length;
    else if (m_pos > position)
        m_pos = position + int(text.size());
}

}
