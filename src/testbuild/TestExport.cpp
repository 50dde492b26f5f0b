/*
 * Writes the chosen tasks of the test as an import file for a quiz platform. For Aiken and
 * Quizizz, Builder reads the tasks, their types and which of them have a picture, makes a
 * question, options and key for each task, drops tasks the platform could not take and produces
 * text lines. GIFT and Moodle XML are handed to the exchange module, which returns the file's
 * bytes. writeExport saves either the lines (UTF-8 with a byte order mark and CRLF) or the bytes,
 * but only for a complete result. showExportMessages then reports errors and notes, and
 * ZapiszEksport runs both steps in turn.
 */
#include "TestExport.h"
#include "exchange/BankExchange.h"
#include "platform/SaveWhole.h"
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "rtf/Reader.h"
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace pyt::testbuild {

// GIFT is also what any value outside the listed cases gets.
QString formatName(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Aiken: return QStringLiteral("Aiken");
    case ExportFormat::Quizizz: return QStringLiteral("Quizizz");
    case ExportFormat::MoodleXml: return QStringLiteral("Moodle XML");
    case ExportFormat::Gift: break;
    }
    return QStringLiteral("GIFT");
}

namespace exportmsg {
// A line is added only for a non-empty list. When both lists are empty, the result is an empty
// string, and showExportMessages then shows nothing.
QString leftOutNotice(const QList<int> &skipped, const QList<int> &firstLetterOnly)
{
    auto joined = [](const QList<int> &ids) {
        QStringList s;
        for (int id : ids)
            s << QString::number(id);
        return s.join(QStringLiteral(", "));
    };
    QStringList lines;
    if (!skipped.isEmpty())
        lines << QStringLiteral("Pominięto zadania, których nie można zapisać w tym formacie: nr ") + joined(skipped);
    if (!firstLetterOnly.isEmpty())
        lines << QStringLiteral("Moodle uzna za poprawną tylko pierwszą literę klucza: nr ") + joined(firstLetterOnly);
    return lines.join(QLatin1Char('\n'));
}
QString picturesLeftNotice(const QList<int> &ids)
{
    QStringList s;
    for (int id : ids)
        s << QString::number(id);
    return QStringLiteral("Format GIFT nie przenosi ilustracji; pominięto je w zadaniach nr ") + s.join(QStringLiteral(", "));
}
}

namespace {

// A null value, such as an empty column, is read as 0.
int toInt(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

// n is the type's variant count clamped to 0 … 10. individual types take their options from W1 …
// Wn, the others from the schema.
struct TypeFacts {
    int n = 0;
    bool individual = false;
    QVariant schema;
};

// The task's texts as the platform will see them.
struct Item {
    QString question;       // joined; null when the task has none
    QStringList options;    // joined texts, "" for an empty variant
    QString key;            // letters "A" … "J"
};

class Builder {
public:
    Builder(fb::Transaction &tr, ExportFormat f) : m_tr(tr), m_format(f) {}

    ExportResult run(const QList<int> &ids, const QStringList &keys);

private:
    // Lines of a text joined with "-LFCR-"; blank lines before and after the text dropped, and the
    // blanks at its ends (the platforms trim them, a file read back must give the same text).
    QString joined(const QVariant &rich)
    {
        // For example, the lines "", "Ile?", "Podaj", "" become "Ile?" and "Podaj" joined with
        // kLineBreak, and multi is set because two lines remain.
        QStringList lines = plainLines(rich);
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
            lines.removeFirst();
        if (lines.size() > 1)
            m_result.multi = true;
        return lines.join(QLatin1String(exportmsg::kLineBreak)).trimmed();
    }
    QString noSemicolons(QString s)
    {
        // Every semicolon becomes a comma and sets the semi flag, because Quizizz rows are joined
        // with ';'. schemaOptions also passes its lines through here.
        if (s.contains(QLatin1Char(';'))) {
            s.replace(QLatin1Char(';'), QLatin1Char(','));
            m_result.semi = true;
        }
        return s;
    }
    QStringList schemaOptions(const QVariant &schema, int n);
    bool usable(const Item &item) const;
    void writeAiken(const Item &item);
    QStringList quizizzRow(const Item &item);

    fb::Transaction &m_tr;
    ExportFormat m_format;
    ExportResult m_result;
};

// A field is quoted only when it contains a double quote, which is then doubled: a"b becomes
// "a""b". Fields without one stay bare.
QString quoted(const QString &field)
{
    if (!field.contains(QLatin1Char('"')))
        return field;
    QString q = field;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// An option line of an answer schema: a letter with "." or ")" opening it. The shipped schemas
// begin with an instruction for the pupil, which is no option.
const QRegularExpression &optionMarker()
{
    // "B) nie" matches with the marker "B) ", leaving "nie" as the option text.
    static const QRegularExpression re(QStringLiteral("^\\s*[A-Za-z][.)]\\s*"));
    return re;
}

}

QStringList plainLines(const QVariant &richText)
{
    // A null text gives no lines. Any other text is split on CRLF, CR, LF, VT, FF and the Unicode
    // line and paragraph separators, so an empty text gives one empty line.
    if (richText.isNull())
        return {};
    const QString text = rtf::plainText(richText.toByteArray());
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n\v\f\u2028\u2029]"));
    return text.split(breaks);
}

// When any non-blank line carries an option marker, only the marked lines count, without their
// markers; otherwise every non-blank line does. Options past n are dropped: "Zaznacz:", "A. tak",
// "B. nie" with n = 2 gives "tak" and "nie".
QStringList Builder::schemaOptions(const QVariant &schema, int n)
{
    QStringList all, marked;
    for (const QString &line : plainLines(schema)) {
        const QString text = noSemicolons(line);
        if (text.trimmed().isEmpty())
            continue;
        all << text.trimmed();
        const auto m = optionMarker().match(text);
        if (m.hasMatch())
            marked << text.mid(m.capturedLength()).trimmed();
    }
    QStringList options = marked.isEmpty() ? all : marked;
    while (options.size() > n)
        options.removeLast();
    return options;
}

// What the platform cannot take: no question, under two options with text, no key, a key whose
// (first) letter names no option with text, a question the Aiken reader would take for an option
// or for the answer line.
bool Builder::usable(const Item &item) const
{
    const QString q = item.question.trimmed();
    // The size is counted in UTF-8 bytes, so a question of one ASCII character is rejected, while
    // a single "ą" (two bytes) passes.
    if (q.toUtf8().size() < 2)
        return false;
    if (m_format == ExportFormat::Aiken
        && (QRegularExpression(QStringLiteral("^[A-Z][).]")).match(q).hasMatch() || q.startsWith(QLatin1String("ANSWER:"))))
        return false;
    int withText = 0;
    for (const QString &o : item.options)
        withText += o.trimmed().isEmpty() ? 0 : 1;
    if (withText < 2 || item.key.isEmpty())
        return false;
    // The key is sorted, so its first letter is the lowest one. Key "CA" becomes "AC", which needs
    // option 0 to have text.
    const int first = item.key.at(0).unicode() - 'A';
    return first < item.options.size() && !item.options.at(first).trimmed().isEmpty();
}

void Builder::writeAiken(const Item &item)
{
    // An empty line separates one question from the next.
    if (!m_result.lines.isEmpty())
        m_result.lines << QString();
    m_result.lines << item.question;
    for (int s = 0; s < item.options.size(); ++s) {
        const QString &o = item.options.at(s);
        // A blank option is written as its letter and ". " with nothing after it.
        m_result.lines << QChar(u'A' + s) + QStringLiteral(". ") + (o.trimmed().isEmpty() ? QString() : o);
    }
    m_result.lines << QStringLiteral("ANSWER: ") + item.key;
}

QStringList Builder::quizizzRow(const Item &item)
{
    QStringList row{quoted(noSemicolons(item.question)), QStringLiteral("Multiple Choice")};
    for (const QString &o : item.options)
        row << quoted(noSemicolons(o));
    return row;
}

ExportResult Builder::run(const QList<int> &ids, const QStringList &keys)
{
    // No IDs give a complete result with no lines; the saved file then holds only the byte order
    // mark, with no Quizizz header.
    if (ids.isEmpty()) {
        m_result.complete = true;
        return m_result;
    }
    QStringList idList{QStringLiteral("SELECT ID, NR_TYPU, PYTANIE, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, KLUCZ FROM ZADANIA WHERE ID IN (")};
    // This lists the tasks whose lowest-ID picture row has a non-null BLOB; their questions get
    // kPictureReminder in front.
    QStringList pictureList{QStringLiteral("SELECT B.NR_ZADANIA FROM BITMAPY B WHERE B.BITMAPA IS NOT NULL AND B.ID = "
                                           "(SELECT MIN(C.ID) FROM BITMAPY C WHERE C.NR_ZADANIA = B.NR_ZADANIA) AND B.NR_ZADANIA IN (")};
    for (int i = 0; i < ids.size(); ++i) {
        const QString id = QString::number(ids.at(i));
        idList << (i ? QStringLiteral(", ") + id : id);
        pictureList << (i ? QStringLiteral(", ") + id : id);
    }
    idList << QStringLiteral(")");
    pictureList << QStringLiteral(")");

    QHash<int, QVariantList> tasks;
    {
        fb::Statement st(m_tr, bank::joinLines(idList));
        st.execute();
        for (QVariantList &row : st.fetchAll())
            tasks.insert(toInt(row.value(0)), std::move(row));
    }
    QSet<int> pictures;
    {
        fb::Statement st(m_tr, bank::joinLines(pictureList));
        st.execute();
        for (const QVariantList &row : st.fetchAll())
            pictures.insert(toInt(row.value(0)));
    }
    QHash<int, TypeFacts> types;
    {
        fb::Statement st(m_tr, QStringLiteral("SELECT ID, ILEWARIANTOW, WARWYPISANE, SCHEMAT FROM TYPY"));
        st.execute();
        for (const QVariantList &row : st.fetchAll())
            types.insert(toInt(row.value(0)), {qBound(0, toInt(row.value(1)), 10), toInt(row.value(2)) == 1, row.value(3)});
    }

    // The caller's keys are used only when there is one for each ID; otherwise each task's KLUCZ
    // column is used.
    const bool ownKeys = keys.size() == ids.size();
    std::vector<QStringList> rows;
    int width = 2;
    for (int j = 0; j < ids.size(); ++j) {
        const auto task = tasks.constFind(ids.at(j));
        // A task or a type missing from the bank leaves the result incomplete, so nothing is
        // saved.
        if (task == tasks.constEnd())
            return m_result;  // not complete: nothing is saved
        const QVariantList &row = *task;
        const auto type = types.constFind(toInt(row.value(1)));
        Item item;
        if (!row.value(2).isNull()) {
            item.question = joined(row.value(2));
            if (pictures.contains(ids.at(j)))
                item.question.prepend(QLatin1String(exportmsg::kPictureReminder));
        }
        if (type == types.constEnd())
            return m_result;
        if (type->individual) {
            for (int s = 1; s <= type->n; ++s)
                item.options << (row.value(2 + s).isNull() ? QString() : joined(row.value(2 + s)));
        } else {
            item.options = schemaOptions(type->schema, type->n);
        }
        const QString rawKey = ownKeys ? keys.at(j) : row.value(13).toString();
        // Only the letters A … J are kept, each once, then sorted: "C, a, A" becomes "AC".
        for (QChar c : rawKey)
            if (c >= u'A' && c <= u'J' && !item.key.contains(c))
                item.key += c;
        std::sort(item.key.begin(), item.key.end());
        if (!usable(item)) {
            m_result.skipped << ids.at(j);
            continue;
        }
        if (m_format == ExportFormat::Aiken) {
            // A key of more than one letter is still written in full, and the task is recorded for
            // the notice about the first letter.
            if (item.key.size() > 1)
                m_result.firstLetterOnly << ids.at(j);
            writeAiken(item);
        } else {
            QStringList r = quizizzRow(item);
            // The answer column holds the 1-based number of the key's first letter ('A' gives 1),
            // followed by a time of 30 seconds.
            r << QString::number(item.key.at(0).unicode() - 64) << QStringLiteral("30");
            width = std::max(width, int(item.options.size()));
            rows.push_back(std::move(r));
        }
    }
    if (m_format == ExportFormat::Quizizz) {
        QStringList header{QStringLiteral("Question Text"), QStringLiteral("Question Type")};
        for (int i = 1; i <= width; ++i)
            header << QStringLiteral("Option %1").arg(i);
        header << QStringLiteral("Correct Answer") << QStringLiteral("Time in seconds");
        m_result.lines << header.join(QLatin1Char(';'));
        for (QStringList &r : rows) {
            // Shorter rows get empty options, so the answer stays in its column.
            while (r.size() < width + 4)
                r.insert(r.size() - 2, QString());
            m_result.lines << r.join(QLatin1Char(';'));
        }
    }
    m_result.complete = true;
    return m_result;
}

ExportResult buildExport(fb::Transaction &tr, const QList<int> &ids, const QStringList &keys, ExportFormat format)
{
    // Aiken and Quizizz are built here as lines; the other formats come from the exchange module
    // as bytes.
    if (format == ExportFormat::Aiken || format == ExportFormat::Quizizz)
        return Builder(tr, format).run(ids, keys);
    ExportResult r;
    QList<exchange::Item> items;
    try {
        items = exchange::loadItems(tr, ids, keys);
    } catch (const UserError &) {
        return r;  // a task gone: "Błąd bazy danych", nothing saved
    }
    exchange::WriteNotes notes;
    r.bytes = format == ExportFormat::MoodleXml ? exchange::writeMoodleXml(items) : exchange::writeGift(items, &notes);
    r.picturesLeft = notes.picturesLeft;
    r.complete = true;
    return r;
}

bool writeExportFile(const QString &path, const QStringList &lines)
{
    // The file starts with the UTF-8 byte order mark, and each line ends in CRLF.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return saveWhole(path, bytes);
}

ExportOutcome writeExport(fb::Transaction &tr, const QList<int> &ids, const QStringList &keys, ExportFormat format, const QString &path)
{
    ExportOutcome o{buildExport(tr, ids, keys, format), false, path};
    // An incomplete result is never saved. Empty bytes mean the result came as lines, from Aiken
    // or Quizizz.
    o.saved = o.result.complete && (o.result.bytes.isEmpty() ? writeExportFile(path, o.result.lines) : saveWhole(path, o.result.bytes));
    return o;
}

void showExportMessages(const ExportOutcome &o, ExportFormat format)
{
    const ExportResult &r = o.result;
    Prompter &p = Prompter::current();
    // Either a database error or a write error is shown, and the format notes follow in any case.
    // The notices about tasks left out or pictures dropped appear only after a successful save.
    if (!r.complete)
        p.error(QString::fromUtf8(exportmsg::kDatabaseError));
    else if (!o.saved)
        p.error(QString::fromUtf8(exportmsg::kWriteFailed) + QLatin1Char('\n') + QDir::toNativeSeparators(o.path));
    if (format == ExportFormat::Aiken && r.multi)
        p.notice(QString::fromUtf8(exportmsg::kMultiLine));
    if (format == ExportFormat::Quizizz && r.semi)
        p.notice(QString::fromUtf8(exportmsg::kSemicolons));
    if (o.saved) {
        const QString leftOut = exportmsg::leftOutNotice(r.skipped, r.firstLetterOnly);
        if (!leftOut.isEmpty())
            p.notice(leftOut);
        if (!r.picturesLeft.isEmpty())
            p.notice(exportmsg::picturesLeftNotice(r.picturesLeft));
    }
}

bool ZapiszEksport(fb::Transaction &tr, const QList<int> &ids, const QStringList &keys, ExportFormat format, const QString &path)
{
    const ExportOutcome o = writeExport(tr, ids, keys, format, path);
    showExportMessages(o, format);
    return o.saved;
}

}
