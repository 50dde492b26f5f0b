#include "TextCleanup.h"
#include "bank/Dataset.h"
#include "platform/ScopeGuard.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"

namespace pyt::tasks {

namespace {

// A character that trimming removes: spaces, paragraph and line breaks, tabs, control characters.
bool blank(QChar c)
{
    return c.unicode() <= u' ';
}

}

bool cleanText(rtf::Document &doc)
{
    const int before = doc.length();
    // Leading blanks and empty lines; the bound keeps a damaged text from looping.
    for (int guard = 0; guard <= before && doc.length() > 0 && blank(doc.charAt(0)); ++guard)
        doc.remove(0, 1);
    // Trailing ones.
    while (doc.length() > 0 && blank(doc.charAt(doc.length() - 1)))
        doc.remove(doc.length() - 1, 1);
    // Runs of spaces become one space.
    const QString text = doc.text();
    int removed = 0;
    for (qsizetype at = text.indexOf(QLatin1String("  ")); at >= 0; at = text.indexOf(QLatin1String("  "), at + 1))
        doc.remove(int(at) - removed++, 1);
    return doc.length() != before;
}

bool cleanRichText(QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    rtf::Document doc = rtf::read(bytes);
    if (!cleanText(doc))
        return false;
    bytes = rtf::write(doc);
    return true;
}

bool CzyszczenieTekstu(bank::Dataset &q, bank::StoreSwitches &switches)
{
    if (!q.isOpen() || q.currentRow() < 0)
        return false;
    QList<QPair<QString, QByteArray>> cleaned;
    QStringList fields{QStringLiteral("PYTANIE")};
    for (int k = 1; k <= 10; ++k)
        fields << QStringLiteral("W%1").arg(k);
    for (const QString &f : fields) {
        if (q.isNull(f))
            continue;
        QByteArray bytes = q.value(f).toByteArray();
        if (cleanRichText(bytes))
            cleaned.append({f, bytes});
    }
    if (cleaned.isEmpty())
        return false;
    if (!q.edit())
        return false;  // locked by another user: left as it is
    for (const auto &[field, bytes] : cleaned)
        q.setValue(field, bytes);
    // A store that fails with an error leaves no half-cleaned row in editing.
    bool reached = false;
    const ScopeGuard noHalfEdit([&] {
        if (!reached && q.editing())
            q.cancel();
    });
    bank::QuietStore quiet(switches);
    q.post();
    reached = true;
    return true;
}

}
