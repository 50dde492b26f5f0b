/*
 * Turns the raw bytes of a statistics file into checked per-task records. decodeStatFile gives
 * text, statLines cuts it into lines, and detectSeparator proposes a separator from the first
 * line. readStatFile then splits each line with splitFields and converts fields 1 to 4 through a
 * LineReader built for that line, which carries the line number into every UserError it throws.
 * The first bad line aborts the read, so the caller gets either every line or an exception.
 */
#include "StatFile.h"
#include "platform/Ansi.h"
#include "platform/Prompter.h"
#include "tasks/History.h"
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

namespace pyt::import {

QString statmsg::line(int lineNo, const QString &text)
{
    return QStringLiteral("Wiersz %1: %2").arg(lineNo).arg(text);
}

QString decodeStatFile(const QByteArray &bytes)
{
    if (const std::optional<QStringConverter::Encoding> e = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decode(*e);  // drops the byte-order mark
        return decode(bytes);
    }
    return fromAnsi(bytes);
}

QStringList statLines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // Splitting "a\r\nb\n" gives "a", "b" and an empty string. Dropping that empty string also
    // turns an empty text into an empty list, which importFile treats as nothing to read.
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the break that ends the last line starts no line of its own
    return lines;
}

QChar detectSeparator(const QString &line)
{
    // The order sets priority, so a line holding both ";" and "," gives ";". Only the first
    // occurrence of each character is tested: one that stands last on the line is passed over. The
    // line feed returned when nothing fits never occurs inside a split line, so splitFields then
    // yields the whole line as one field.
    for (QChar c : {QChar(u'\t'), QChar(u';'), QChar(u','), QChar(u'.')}) {
        const qsizetype at = line.indexOf(c);
        if (at >= 0 && at + 1 < line.size())
            return c;
    }
    return QChar(u'\n');
}

QStringList splitFields(const QString &line, QChar separator)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes the separator is plain text and a doubled quote adds one quote, so "a""b"
        // gives a"b. A quote met outside quotes starts quoted text wherever it stands in the
        // field.
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == u'"')
                field += line[++i];
            else
                quoted = false;
        } else if (c == separator) {
            fields << field;
            field.clear();
        } else if (c == u'"') {
            quoted = true;
        } else {
            field += c;
        }
    }
    // The last field is appended after the loop, so an empty line yields one empty field and a
    // line ending in the separator yields a trailing empty one.
    fields << field;
    return fields;
}

namespace {

// Indexed by field number for error messages. Field 0 is never read as a number, so its name is
// empty.
const char *const kFieldNames[] = {"", "łatwość", "moc różnicująca", "frakcja opuszczeń"};

struct LineReader {
    int lineNo;
    QChar separator;

    [[noreturn]] void fail(const QString &text) const { throw UserError(statmsg::line(lineNo, text)); }

    // The first five characters of field 1 … 3, a decimal comma read as the point.
    QString head(const QString &field) const
    {
        // With separator ";" the field " 0,4567" becomes "0,456" and then "0.456".
        QString t = field.trimmed().left(5);
        if (separator != u',')
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        return t;
    }

    QString number(const QStringList &fields, int index, const QRegularExpression &pattern) const
    {
        // The patterns are anchored only at the start, so text after the number is ignored:
        // "12abc" gives 12 and "85.5" read as a whole number gives 85.
        const QRegularExpressionMatch m = pattern.match(head(fields[index]));
        if (!m.hasMatch())
            fail(QStringLiteral("pole %1 (%2) nie zaczyna się od liczby: „%3”.")
                     .arg(index + 1).arg(QString::fromUtf8(kFieldNames[index]), fields[index]));
        return m.captured(0);
    }

    int whole(const QStringList &fields, int index) const
    {
        static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+"));
        return number(fields, index, digits).toInt();
    }

    int hundredths(const QStringList &fields) const
    {
        static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
        const double v = number(fields, 2, decimal).toDouble();
        // "0.456" gives 45.6, rounded to 46. "-0.3" gives -30, and "45" stays 45. lround rounds
        // halves away from zero.
        return int(std::lround(std::fabs(v) < 1.0 ? v * 100.0 : v));
    }
};

bool blank(const QStringList &fields)
{
    for (const QString &f : fields)
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

}

StatFile readStatFile(const QStringList &lines, QChar separator)
{
    StatFile file;
    // The header needs exactly six fields. With any other count the function returns at once, with
    // header false, no lines and no error.
    file.header = !lines.isEmpty() && splitFields(lines.first(), separator).size() == 6;
    if (!file.header)
        return file;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = splitFields(lines[i], separator);
        if (blank(fields))
            continue;
        const LineReader r{i + 1, separator};
        // Five fields suffice, because only fields 0 to 4 are read.
        if (fields.size() < 5)
            r.fail(QStringLiteral("za mało pól (%1 zamiast 6).").arg(fields.size()));
        StatLine l;
        l.lineNo = i + 1;
        l.latwosc = r.whole(fields, 1);
        if (l.latwosc < 0 || l.latwosc > 100)
            r.fail(QString::fromUtf8(tasks::histmsg::kBadEasiness) + QStringLiteral(" (%1).").arg(l.latwosc));
        l.mocSetne = r.hundredths(fields);
        if (l.mocSetne < -100 || l.mocSetne > 100)
            r.fail(QString::fromUtf8(tasks::histmsg::kBadPower) + QStringLiteral(" (%1).").arg(fields[2].trimmed()));
        // An empty omissions field keeps the -1 default.
        if (!fields[3].trimmed().isEmpty()) {
            l.opuszczenia = r.whole(fields, 3);
            if (l.opuszczenia < 0 || l.opuszczenia > 100)
                r.fail(QString::fromUtf8(tasks::histmsg::kBadOmissions) + QStringLiteral(" (%1).").arg(l.opuszczenia));
        }
        const QString id = fields[4].trimmed();
        if (id.isEmpty())
            r.fail(QString::fromUtf8(statmsg::kNoIdentifier));
        // At most nine digits keeps toInt within int range. "* 123" passes, while "12" and "*12a"
        // are refused.
        static const QRegularExpression taskId(QStringLiteral("^\\*\\s*(\\d{1,9})$"));
        const QRegularExpressionMatch m = taskId.match(id);
        if (!m.hasMatch())
            r.fail(QStringLiteral("identyfikator zadania musi mieć postać „*” i numer zadania, jest „%1”.").arg(id));
        l.taskId = m.captured(1).toInt();
        file.lines << l;
    }
    return file;
}

}
