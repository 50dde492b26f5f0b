/*
 * Gathers the IDs of the selected tasks once, in the constructor, by running the caller's
 * statement with its first line swapped for an ID-only SELECT. findNext then walks those IDs from
 * a saved cursor, reading each task's question and ten variants through a parameterised query and
 * searching their plain text with findInTask. The cursor m_next persists between calls: it goes
 * back to zero when the search text changes or the last task is passed.
 */
#include "TextSearch.h"
#include "bank/BankDatabase.h"
#include "rtf/Reader.h"

namespace pyt::tasks {

TextSearch::TextSearch(bank::BankDatabase &db, const QStringList &selection) : m_db(db)
{
    QStringList lines = selection;
    if (lines.isEmpty())
        lines << QString();
    // Only the first line is swapped, so the rest of the selection decides which IDs come back and
    // in what order; an empty selection becomes this single line, which selects every task.
    lines[0] = QStringLiteral("SELECT X.ID from ZADANIA X");
    fb::Statement st(db.transaction(), lines.join(QLatin1Char('\n')));
    st.execute();
    while (st.next())
        m_ids << st.value(0).toInt();
}

std::optional<TextHit> findInTask(int id, const QList<QPair<QString, QByteArray>> &fields, const QString &text,
                                  bool matchCase)
{
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const auto &[field, rtf] : fields) {
        if (rtf.isNull())
            continue;
        const int at = int(rtf::plainText(rtf).indexOf(text, 0, cs));
        if (at >= 0)
            return TextHit{id, field, at};
    }
    return std::nullopt;
}

std::optional<TextHit> TextSearch::findNext(const QString &text, bool matchCase, const std::function<bool(int)> &progress)
{
    if (text != m_last) {
        m_next = 0;
        m_last = text;
    }
    if (text.isEmpty())
        return std::nullopt;
    QString sql = QStringLiteral("SELECT PYTANIE");
    for (int k = 1; k <= 10; ++k)
        sql += QStringLiteral(", W%1").arg(k);
    fb::Statement st(m_db.transaction(), sql + QStringLiteral(" FROM ZADANIA WHERE ID = :ID"));
    while (m_next < m_ids.size()) {
        const int id = m_ids[m_next];
        if (progress && !progress(id))
            return std::nullopt;
        // The cursor moves past the task before it is read, so the call after a hit resumes with
        // the next task. A progress callback returning false stops before this step, and the same
        // task is tried again next time.
        ++m_next;
        st.set(QStringLiteral("ID"), id);
        st.execute();
        if (!st.next())
            continue;  // deleted meanwhile
        QList<QPair<QString, QByteArray>> fields;
        for (int i = 0; i < 11; ++i)
            fields.append({i == 0 ? QStringLiteral("PYTANIE") : QStringLiteral("W%1").arg(i),
                           st.isNull(i) ? QByteArray() : st.value(i).toByteArray()});
        st.close();
        if (auto hit = findInTask(id, fields, text, matchCase))
            return hit;
    }
    // Past the last task: the next search starts over.
    m_next = 0;
    return std::nullopt;
}

}
