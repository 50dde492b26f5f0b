// Aiken as Moodle reads it: a question line, options "A. text" or "A) text" (any number up to
// ten here, the bank's limit), then "ANSWER: B"; blank lines between questions. Several letters
// after ANSWER: make a question with several correct answers (the program's own export writes
// them), and "-LFCR-" in a text is the line break the program's own export put there.
#include "Exchange.h"
#include <QRegularExpression>

namespace pyt::exchange {

namespace {
// Any occurrence of this marker in a question or variant becomes a newline.
const QString kLineBreak = QStringLiteral("-LFCR-");
// Dropped from the start of a question's text, where the program's own export puts it.
const QString kPictureReminder = QStringLiteral("***** Nie zapomnij o dodaniu ilustracji *****");

// Turns the export's line-break marker into newlines, then builds a plain document.
rtf::Document aikenText(QString t)
{
    t.replace(kLineBreak, QStringLiteral("\n"));
    return detail::plainDocument(t);
}
}

// Reads every question or none: the first error clears the items and records the 1-based line, the
// current question's name and the reason.
ReadResult readAiken(QByteArrayView bytes)
{
    ReadResult result;
    QString all = QString::fromUtf8(bytes);
    // A leading BOM is dropped, and both CRLF and lone CR become LF, so line numbers count every
    // kind of line end.
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.replace(u'\r', u'\n');
    QStringList lines = all.split(u'\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();  // the end of the file is no blank line between questions
    // An option line is one capital letter, "." or ")", optional spaces, then the text; ANSWER
    // matches in any case.
    static const QRegularExpression optionRe(QStringLiteral("^([A-Z])[.)]\\s*(.*)$"));
    static const QRegularExpression answerRe(QStringLiteral("^ANSWER\\s*:\\s*(.*)$"), QRegularExpression::CaseInsensitiveOption);

    std::optional<Item> cur;
    QStringList questionLines;
    int index = 0;
    auto fail = [&](int line, const QString &what) {
        result.items.clear();
        result.error = ReadError{line, cur ? cur->name : QString(), what};
        return result;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QString t = lines[i].trimmed();
        // A blank line between the variants and ANSWER is an error; anywhere else blank lines are
        // skipped.
        if (t.isEmpty()) {
            if (cur && !cur->variants.isEmpty())
                return fail(line, QStringLiteral("oczekiwano wiersza „ANSWER:” po wariantach odpowiedzi"));
            continue;
        }
        const auto answer = answerRe.match(t);
        if (answer.hasMatch()) {
            if (!cur)
                return fail(line, QStringLiteral("wiersz „ANSWER:” bez pytania"));
            if (cur->variants.isEmpty())
                return fail(line, QStringLiteral("wiersz „ANSWER:” przed wariantami odpowiedzi"));
            QString key;
            // Letters name variants, while spaces and commas separate them; each letter counts
            // once and the key is sorted, so "ANSWER: c, A, c" gives key "AC", which is not
            // single.
            for (const QChar c : answer.captured(1))
                if (c.isLetter()) {
                    // The letter has to name a variant already read: with three variants, "D"
                    // gives s = 3 and an error.
                    const int s = c.toUpper().unicode() - 'A';
                    if (s < 0 || s >= cur->variants.size())
                        return fail(line, QStringLiteral("odpowiedź „%1” nie wskazuje żadnego wariantu").arg(c));
                    if (!key.contains(c.toUpper()))
                        key += c.toUpper();
                } else if (!c.isSpace() && c != u',') {
                    return fail(line, QStringLiteral("niepoprawna odpowiedź: „%1”").arg(answer.captured(1)));
                }
            if (key.isEmpty())
                return fail(line, QStringLiteral("po „ANSWER:” brak litery poprawnej odpowiedzi"));
            std::sort(key.begin(), key.end());
            cur->key = key;
            cur->single = key.size() == 1;
            result.items.append(std::move(*cur));
            cur.reset();
            continue;
        }
        const auto option = optionRe.match(t);
        // An option line counts only once a question has text; before that it starts or continues
        // the question itself.
        if (option.hasMatch() && cur && !questionLines.isEmpty()) {
            const int s = option.captured(1).at(0).unicode() - 'A';
            // Letters have to come in order: the n-th option must carry the n-th letter.
            if (s != cur->variants.size())
                return fail(line, QStringLiteral("oczekiwano wariantu „%1”").arg(QChar(char16_t(u'A' + cur->variants.size()))));
            // Here s >= 10 means the letter K or later.
            if (s >= 10)
                return fail(line, QStringLiteral("więcej niż 10 wariantów (zadanie ma najwyżej 10 wariantów A–J)"));
            // The question text is fixed when the first variant arrives, from all lines gathered
            // so far.
            if (cur->variants.isEmpty()) {
                QString q = questionLines.join(u'\n');
                if (q.startsWith(kPictureReminder))
                    q = q.mid(kPictureReminder.size());
                cur->question = aikenText(q);
            }
            cur->variants << aikenText(option.captured(2));
            continue;
        }
        // After the variants only the next option or ANSWER may follow.
        if (cur && !cur->variants.isEmpty())
            return fail(line, QStringLiteral("oczekiwano wariantu „%1” lub wiersza „ANSWER:”").arg(QChar(char16_t(u'A' + cur->variants.size()))));
        // A new question remembers its first line and the first 60 characters of that line as its
        // name for error messages.
        if (!cur) {
            cur = Item{};
            cur->line = line;
            cur->name = t.left(60);
            questionLines.clear();
            ++index;
        }
        questionLines << t;
    }
    // A question still open at the end of the file is an error, reported at the last non-blank
    // line.
    if (cur)
        return fail(lines.size(), cur->variants.isEmpty() ? QStringLiteral("pytanie bez wariantów odpowiedzi")
                                                         : QStringLiteral("oczekiwano wiersza „ANSWER:”"));
    return result;
}

}
