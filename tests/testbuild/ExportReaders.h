#pragma once
// Independent readers of the two export formats, written from the platforms' rules and sharing no
// code with the program: Moodle's Aiken reader and a ";" CSV reader for Quizizz.
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace exportreaders {

struct AikenQuestion {
    QString question;
    QMap<QChar, QString> options;
    QChar answer;
};

// Valid UTF-8 (a leading BOM allowed); lines split at CR and LF, trimmed, those under two bytes
// skipped; "^[A-Z][).]" is an option of the open question; "ANSWER:" closes it, the first
// character after the colon and blanks naming an option with text; two options with text at
// least; any other line opens a question (an error while one is open); none open at the end.
inline std::optional<QList<AikenQuestion>> parseAiken(QByteArray bytes, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return fail(QStringLiteral("not UTF-8"));
    static const QRegularExpression option(QStringLiteral("^[A-Z][).]"));
    static const QRegularExpression breaks(QStringLiteral("[\r\n]"));
    QList<AikenQuestion> out;
    std::optional<AikenQuestion> open;
    int lineNo = 0;
    for (const QString &raw : text.split(breaks)) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.toUtf8().size() < 2)
            continue;
        if (open && option.match(line).hasMatch()) {
            open->options.insert(line.at(0), line.mid(2).trimmed());
        } else if (open && line.startsWith(QLatin1String("ANSWER:"))) {
            const QString rest = line.mid(7).trimmed();
            if (rest.isEmpty())
                return fail(QStringLiteral("empty answer at %1").arg(lineNo));
            const QChar a = rest.at(0);
            if (open->options.value(a).isEmpty())
                return fail(QStringLiteral("answer %1 names no option with text at %2").arg(a).arg(lineNo));
            int withText = 0;
            for (const QString &o : std::as_const(open->options))
                withText += o.isEmpty() ? 0 : 1;
            if (withText < 2)
                return fail(QStringLiteral("under two options at %1").arg(lineNo));
            open->answer = a;
            out << *open;
            open.reset();
        } else {
            if (open)
                return fail(QStringLiteral("question without answer before line %1").arg(lineNo));
            open = AikenQuestion{line, {}, {}};
        }
    }
    if (open)
        return fail(QStringLiteral("question open at the end"));
    return out;
}

// Fields separated by ";", a field in quotes may hold ";" and doubled quotes.
inline QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString f;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                f += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                f += c;
            }
        } else if (c == u'"' && f.isEmpty()) {
            quoted = true;
        } else if (c == u';') {
            fields << f;
            f.clear();
        } else {
            f += c;
        }
    }
    fields << f;
    return fields;
}

// The rows of a Quizizz file (header first), each as wide as the header, Correct Answer naming a
// non-empty option; nullopt with the reason otherwise.
inline std::optional<QList<QStringList>> parseQuizizz(QByteArray bytes, QString *error)
{
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        *error = QStringLiteral("no BOM");
        return std::nullopt;
    }
    bytes.remove(0, 3);
    if (!bytes.endsWith("\r\n")) {
        *error = QStringLiteral("no CR LF at the end");
        return std::nullopt;
    }
    bytes.chop(2);
    QList<QStringList> rows;
    for (const QByteArray &l : bytes.split('\n')) {
        QString line = QString::fromUtf8(l);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        rows << csvFields(line);
    }
    const QStringList &h = rows.first();
    const int answer = int(h.indexOf(QStringLiteral("Correct Answer")));
    if (h.value(0) != QLatin1String("Question Text") || answer < 4) {
        *error = QStringLiteral("bad header");
        return std::nullopt;
    }
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        const int k = row.value(answer).toInt();
        if (row.size() != h.size() || k < 1 || k > answer - 2 || row.at(1 + k).isEmpty()) {
            *error = QStringLiteral("row %1 unusable").arg(r);
            return std::nullopt;
        }
    }
    return rows;
}

}
