// GIFT: questions separated by blank lines, "::name::" before the text, the answers in braces.
// The texts are written as [html]; the characters GIFT gives a meaning (~ = # { } : and the
// backslash) are escaped with a backslash, line ends as "\n". Pictures have no place in GIFT.
#include "Exchange.h"
#include "HtmlText.h"
#include <QRegularExpression>
#include <QStringConverter>

namespace pyt::exchange {

namespace {

// Each of the seven special characters gets a leading backslash, a newline becomes the two
// characters "\n", and a carriage return is dropped; unescaped reverses this.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '~': case '=': case '#': case '{': case '}': case ':': case '\\':
            out += u'\\';
            out += c;
            break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

QString html(const rtf::Document &d)
{
    // toHtml collects the pictures of the text into files, which is then discarded, so no picture
    // file is written.
    QList<HtmlFile> files;  // pictures inside texts have no place either
    return escaped(toHtml(d, files, QStringLiteral("obraz")));
}

}

QByteArray writeGift(const QList<Item> &items, WriteNotes *notes)
{
    QString out;
    QString category;
    bool first = true;
    for (const Item &item : items) {
        const QString path = detail::categoryPath(item.section, item.topic);
        // A $CATEGORY line is written before the first item and whenever the path differs from the
        // previous item's, so items of one category are grouped only when they are adjacent.
        if (first || path != category) {
            out += QStringLiteral("$CATEGORY: ") + path + QStringLiteral("\n\n");
            category = path;
            first = false;
        }
        // The task number is recorded, which is 0 for an item read from a file.
        if (!item.pictures.isEmpty() && notes)
            notes->picturesLeft << item.id;
        QStringList meta;
        if (item.id > 0)
            meta << QStringLiteral("[id:%1]").arg(item.id);
        if (!item.typeName.isEmpty())
            meta << QStringLiteral("[tag:") + QLatin1String(detail::kTypeTag) + QString(item.typeName).remove(u']') + u']';
        if (!meta.isEmpty())
            out += QStringLiteral("// ") + meta.join(u' ') + u'\n';
        out += QStringLiteral("::") + escaped(detail::questionName(item)) + QStringLiteral("::[html]") + html(item.question) + u'{';
        // General feedback follows "####" inside the braces. For a task with variants it is
        // written on a line of its own after them.
        const QString feedback = item.comment ? QStringLiteral("####") + html(*item.comment) : QString();
        // An open task gets empty braces (or feedback only), which readGift reads back as a task
        // without variants.
        if (item.open()) {
            out += feedback + QStringLiteral("}\n\n");
            continue;
        }
        if (detail::isTrueFalse(item)) {
            // Key "A" gives TRUE; any other key gives FALSE.
            out += (item.key == QLatin1String("A") ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) + feedback + QStringLiteral("}\n\n");
            continue;
        }
        out += u'\n';
        const QList<double> f = detail::fractions(item);
        for (int s = 0; s < item.variants.size(); ++s) {
            out += u'\t';
            // One correct variant is marked with "=" for a positive fraction and "~" otherwise.
            // Several correct ones give every answer "~%fraction%", e.g. "~%50%" and "~%-50%". A
            // weighted "~" is what makes readGift clear single again, so both forms read back
            // alike.
            if (item.single)
                out += f[s] > 0 ? u'=' : u'~';
            else
                out += QStringLiteral("~%") + detail::fractionText(f[s]) + u'%';
            out += html(item.variants[s]) + u'\n';
        }
        if (item.comment)
            out += u'\t' + feedback + u'\n';
        out += QStringLiteral("}\n\n");
    }
    return out.toUtf8();
}

// ---- reading ----

namespace {

bool isEscaped(const QString &s, qsizetype i)
{
    int backslashes = 0;
    // Only backslashes that are directly next to each other count: an odd run escapes the
    // character, so after "\\{" the brace is live.
    while (i - 1 - backslashes >= 0 && s[i - 1 - backslashes] == u'\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

qsizetype findUnescaped(const QString &s, QStringView what, qsizetype from)
{
    for (qsizetype i = s.indexOf(what, from); i >= 0; i = s.indexOf(what, i + 1))
        if (!isEscaped(s, i))
            return i;
    return -1;
}

// Only "\n" and the seven GIFT escapes are decoded; any other backslash, including a final one, is
// kept as it is.
QString unescaped(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar n = s[i + 1];
            if (n == u'n') {
                out += u'\n';
                ++i;
                continue;
            }
            if (QStringView(u"~=#{}:\\").contains(n)) {
                out += n;
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

enum class TextFormat { Html, Plain };

rtf::Document textOf(const QString &raw, TextFormat f)
{
    // Only "[html]" is read through fromHtml; "moodle", "plain", "markdown" and a missing marker
    // are all read as plain text.
    const QString t = unescaped(raw.trimmed());
    return f == TextFormat::Html ? fromHtml(t) : fromPlain(t);
}

struct Answer {
    QChar mark;
    QString weight;   // between the percent signs; empty when none
    QString text;
    // Index in the answers string just after the mark, where the answer's text starts; also used
    // to locate errors.
    qsizetype at = 0;
};

}

// Line ends and a leading BOM are normalised, then lines are gathered into blocks separated by
// blank lines, and each block is read as one question or category. The first failing block clears
// every item already read and ends the reading.
ReadResult readGift(QByteArrayView bytes)
{
    ReadResult result;
    QString all = QString::fromUtf8(bytes);
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.replace(u'\r', u'\n');
    const QStringList lines = all.split(u'\n');

    QString section, topic;
    QString pendingType;
    QStringList block;
    int blockLine = 0;
    int index = 0;
    // Items are cleared so that a refused file yields no task at all; returning false lets every
    // caller stop with one return.
    auto fail = [&](int line, const QString &question, const QString &what) {
        result.items.clear();
        result.error = ReadError{line, question, what};
        return false;
    };
    static const QRegularExpression tagRe(QStringLiteral("\\[tag:([^\\]]*)\\]"));
    static const QRegularExpression tfRe(QStringLiteral("^(T|TRUE|F|FALSE)\\s*(#.*)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression formatRe(QStringLiteral("^\\[(html|moodle|plain|markdown)\\]"));

    // Line of position pos in block s, where the block starts at line first: the newlines before
    // pos are added to first.
    auto lineAt = [](const QString &s, qsizetype pos, int first) { return first + int(s.left(pos).count(u'\n')); };

    auto question = [&](const QString &s, int line) -> bool {
        // A category block sets the section and topic for the questions after it and does not
        // count towards index.
        if (s.startsWith(QLatin1String("$CATEGORY:"))) {
            detail::splitCategory(s.mid(10).trimmed(), section, topic);
            return true;
        }
        // index numbers the questions from 1; the label "nr 3" names a question that has no name.
        ++index;
        Item item;
        item.line = line;
        item.section = section;
        item.topic = topic;
        item.typeName = pendingType;
        qsizetype pos = 0;
        QString rest = s;
        if (rest.startsWith(QLatin1String("::"))) {
            const qsizetype end = findUnescaped(rest, u"::", 2);
            if (end < 0)
                return fail(line, QStringLiteral("nr %1").arg(index), QStringLiteral("nazwa pytania bez zamykającego „::”"));
            item.name = unescaped(rest.mid(2, end - 2)).trimmed();
            pos = end + 2;
        }
        const QString label = item.name.isEmpty() ? QStringLiteral("nr %1").arg(index) : item.name;
        while (pos < rest.size() && rest[pos].isSpace())
            ++pos;
        TextFormat format = TextFormat::Plain;
        const auto fm = formatRe.match(QStringView(rest).mid(pos));
        if (fm.hasMatch()) {
            format = fm.captured(1) == QLatin1String("html") ? TextFormat::Html : TextFormat::Plain;
            pos += fm.capturedLength();
        }
        const qsizetype open = findUnescaped(rest, u"{", pos);
        // A block without braces is a description and is skipped, not refused.
        if (open < 0) {
            result.skipped.append({label, QStringLiteral("description"), line});
            return true;
        }
        const qsizetype close = findUnescaped(rest, u"}", open + 1);
        if (close < 0)
            return fail(lineAt(rest, open, line), label, QStringLiteral("brak zamykającego nawiasu „}”"));
        QString text = rest.mid(pos, open - pos);
        const QString after = rest.mid(close + 1).trimmed();
        // Text after the closing brace means the answers stood inside a sentence: "Stolica {…}
        // leży" becomes "Stolica _____ leży".
        if (!after.isEmpty())
            text = text.trimmed() + QStringLiteral(" _____ ") + after;
        item.question = textOf(text, format);
        QString answers = rest.mid(open + 1, close - open - 1);
        const qsizetype general = findUnescaped(answers, u"####", 0);
        if (general >= 0) {
            const rtf::Document c = textOf(answers.mid(general + 4), format);
            // An empty general feedback sets no comment.
            if (!c.isEmpty())
                item.comment = c;
            answers.truncate(general);
        }
        const QString trimmed = answers.trimmed();
        // Empty braces give an open task with no variants.
        if (trimmed.isEmpty()) {
            result.items.append(std::move(item));
            return true;
        }
        if (trimmed.startsWith(u'#')) {
            result.skipped.append({label, QStringLiteral("numerical"), line});
            return true;
        }
        const auto tf = tfRe.match(trimmed);
        if (tf.hasMatch()) {
            item.variants = {detail::plainDocument(QStringLiteral("Prawda")), detail::plainDocument(QStringLiteral("Fałsz"))};
            // T, TRUE, F or FALSE in any case, optionally followed by "#feedback", gives the fixed
            // variants Prawda and Fałsz, with key A for true and B for false.
            item.key = tf.captured(1).at(0).toUpper() == u'T' ? QStringLiteral("A") : QStringLiteral("B");
            result.items.append(std::move(item));
            return true;
        }
        QList<Answer> list;
        // Each unescaped "=" or "~" starts an answer and ends the previous one's text. Any
        // non-space character before the first mark refuses the file.
        for (qsizetype i = 0; i < answers.size(); ++i) {
            const QChar c = answers[i];
            if ((c == u'=' || c == u'~') && !isEscaped(answers, i)) {
                if (!list.isEmpty())
                    list.last().text = answers.mid(list.last().at, i - list.last().at);
                list.append({c, {}, {}, i + 1});
            } else if (list.isEmpty() && !c.isSpace()) {
                return fail(lineAt(rest, open + 1 + i, line), label, QStringLiteral("odpowiedź musi zaczynać się od „=” lub „~”"));
            }
        }
        if (list.isEmpty())
            return fail(lineAt(rest, open, line), label, QStringLiteral("brak odpowiedzi w nawiasach"));
        list.last().text = answers.mid(list.last().at);
        bool anyTilde = false, weighted = false;
        for (Answer &a : list) {
            QString t = a.text.trimmed();
            if (t.startsWith(u'%')) {
                const qsizetype end = t.indexOf(u'%', 1);
                if (end < 0)
                    return fail(lineAt(rest, open + 1 + a.at, line), label, QStringLiteral("waga odpowiedzi bez zamykającego „%”"));
                a.weight = t.mid(1, end - 1);
                t = t.mid(end + 1);
                // Only a weight on a "~" answer marks the question as one with several correct
                // variants.
                weighted = weighted || a.mark == u'~';
            }
            const qsizetype hash = findUnescaped(t, u"#", 0);
            if (hash >= 0)
                t.truncate(hash);  // the feedback of one answer has no place in a task
            a.text = t;
            anyTilde = anyTilde || a.mark == u'~';
            // An "=" answer holding "->" means matching pairs, so the whole question is skipped.
            if (a.mark == u'=' && findUnescaped(t, u"->", 0) >= 0) {
                result.skipped.append({label, QStringLiteral("matching"), line});
                return true;
            }
        }
        // Answers that all start with "=" form a short-answer question, which is skipped.
        if (!anyTilde) {
            result.skipped.append({label, QStringLiteral("shortanswer"), line});
            return true;
        }
        // The error points at the eleventh answer.
        if (list.size() > 10)
            return fail(lineAt(rest, open + 1 + list[10].at, line), label,
                        QStringLiteral("więcej niż 10 odpowiedzi (zadanie ma najwyżej 10 wariantów A–J)"));
        QList<double> fractions;
        for (const Answer &a : list) {
            // A mark alone gives 100 for "=" and 0 for "~"; a weight replaces it and must lie
            // within ±100 up to a small tolerance. Example: "~%50%A ~%50%B ~%-100%C" gives single
            // false and key "AB".
            double f = a.mark == u'=' ? 100.0 : 0.0;
            if (!a.weight.isEmpty()) {
                bool ok = false;
                f = a.weight.trimmed().toDouble(&ok);
                if (!ok || f < -100.0001 || f > 100.0001)
                    return fail(lineAt(rest, open + 1 + a.at, line), label, QStringLiteral("niepoprawna waga odpowiedzi: „%1”").arg(a.weight));
            }
            fractions << f;
            item.variants << textOf(a.text, format);
        }
        item.single = !weighted;
        item.key = detail::keyFromFractions(fractions, item.single);
        result.items.append(std::move(item));
        return true;
    };

    auto flush = [&]() -> bool {
        if (block.isEmpty())
            return true;
        const QString s = block.join(u'\n').trimmed();
        block.clear();
        const bool ok = question(s, blockLine);
        // The type tag is cleared after every block, so it applies only to the block right after
        // it, a category block included.
        pendingType.clear();
        return ok;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString &l = lines[i];
        const QString t = l.trimmed();
        // A "//" line is skipped even in the middle of a block and does not end it; only a tag
        // beginning with kTypeTag is kept.
        if (t.startsWith(QLatin1String("//"))) {
            const auto m = tagRe.match(t);
            if (m.hasMatch() && m.captured(1).startsWith(QLatin1String(detail::kTypeTag)))
                pendingType = m.captured(1).mid(int(strlen(detail::kTypeTag))).trimmed();
            continue;
        }
        if (t.isEmpty()) {
            if (!flush())
                return result;
            continue;
        }
        if (block.isEmpty())
            blockLine = i + 1;
        block << l;
    }
    // The last block is read here when the file does not end with a blank line.
    if (!flush())
        return result;
    return result;
}

}
