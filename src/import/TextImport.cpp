/*
 * Reads a task file into lines and works out how those lines group into tasks. The bytes are
 * decoded and split on any line ending. TextImport then cleans blanks and counts tasks, either
 * from numbered question lines or from the first task's variant markers, and derives the variant
 * count. It confirms the structure through the prompter, strips numbers and markers, and hands
 * tasks out one at a time. Each task takes lineLength() consecutive lines: question lines, then
 * variant lines, then an ANSWER: line when aiken is set. analyse sets tasksInFile and variants,
 * which structureText and UsunNumery then use.
 */
#include "TextImport.h"
#include "bank/BankCheck.h"
#include "platform/Ansi.h"
#include "platform/Prompter.h"
#include <QFile>
#include <QStringDecoder>

namespace pyt::import {

namespace textmsg {
QString expectedAnswer(int lineFrom1)
{
    return QStringLiteral("W wierszu nr %1 oczekiwano wyrażenia: ANSWER:").arg(lineFrom1);
}

// The total is computed in qint64 so large counts cannot overflow, and the texts match only on
// exact equality: for example, 10 tasks with h=1, v=4 and aiken give 60 lines.
QString structure(int tasks, int h, int v, bool aiken, int lines, bool *matches)
{
    const int a = aiken ? 1 : 0;
    const qint64 total = qint64(h + v + a) * tasks;
    QString t = QStringLiteral("Podczas analizy pliku wyodrębniono ") + QString::number(tasks)
        + bank::SlowoZadania(QString::number(tasks)) + QStringLiteral(". Każde składa się z ") + QLatin1Char('\n')
        + QString::number(h) + QStringLiteral(" wierszy w nagłówku pytania oraz ") + QLatin1Char('\n') + QString::number(v)
        + QStringLiteral(" wariantów odpowiedzi");
    t += a ? QStringLiteral("\ni jednego wiersza wskazującego poprawną odpowiedź.") : QStringLiteral(".\n");
    t += QStringLiteral("\nTo powinno dać łącznie: ") + QString::number(total) + QStringLiteral(" wierszy. ")
        + QStringLiteral("Liczba wierszy w pliku = ") + QString::number(lines);
    const bool ok = total == lines;
    if (matches)
        *matches = ok;
    t += ok ? QStringLiteral(" odpowiada tym wartościom. Kontynuować?")
            : QStringLiteral(" nie odpowiada tym wartościom. Należy dokładnie sprawdzić wszystkie wiersze pliku, lub zmienić "
                             "wpis o liczbie wariantów. Czy kontynuować pomimo to?");
    return t;
}
}

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    // ASCII letters plus the Polish diacritics count, so «ą)» is a marker while other accented
    // letters are not.
    static const QString polish = QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźż");
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || polish.contains(c);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool hasAnswer(const QString &line)
{
    return line.contains(QLatin1String("ANSWER:"), Qt::CaseInsensitive);
}

}

// Digits are not separators, so the digit run in PrefiksNumeruPytania stops exactly where they
// end.
bool isSeparator(QChar c)
{
    static const QString seps = QStringLiteral("\t ()-,./:;<>\\_");
    return seps.contains(c);
}

// Byte-order marks are checked first, and each mark is stripped and picks its decoder. A stateless
// strict UTF-8 pass follows, whose hasError covers the whole buffer, and fromAnsi is used only
// when that pass fails, so plain ASCII decodes as UTF-8.
QString decodeImportText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return d.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return d.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromAnsi(bytes);
}

// A "\r\n", a lone "\r" or a lone "\n" each end one line, so "a\r\n\r\nb" gives "a", "" and "b". A
// final line ending adds no empty last line, and empty text gives no lines.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

ImportFile readImportFile(const QString &path)
{
    ImportFile r;
    QFile f(path);
    if (!f.exists()) {
        r.error = QString::fromUtf8(textmsg::kNoFile);
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("Wystąpił problem z otwarciem pliku.\n") + f.errorString();
        return r;
    }
    const QString text = decodeImportText(f.readAll());
    // A NUL character in the decoded text marks the file as binary.
    if (text.contains(QChar(u'\0'))) {
        r.error = QStringLiteral("Wystąpił problem z otwarciem pliku.\nTo nie jest plik tekstowy.");
        return r;
    }
    r.lines = splitLines(text);
    // Only a file with no characters after its mark gives no lines; a file of blank lines passes
    // here and is emptied later by cleanBlanks.
    if (r.lines.isEmpty())
        r.error = QStringLiteral("Wystąpił problem z otwarciem pliku.\nPlik jest pusty.");
    return r;
}

// Trace for "(4) Ile": '(' is skipped as a leading separator, '4' is the single digit, and ") "
// are the trailing separators with a blank among them, so the result is "(4) ".
QString PrefiksNumeruPytania(const QString &line)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && isSeparator(line.at(i)))
        ++i;
    const qsizetype digits = i;
    while (i < n && isDigit(line.at(i)))
        ++i;
    const qsizetype count = i - digits;
    // Zero digits ("W 1410", whose first character is no separator) or five or more ("12345.
    // Tekst") mean no prefix.
    if (count < 1 || count > 4)
        return {};
    const qsizetype seps = i;
    bool blank = false;
    while (i < n && isSeparator(line.at(i))) {
        blank = blank || isBlank(line.at(i));
        ++i;
    }
    // «3,5 kg»: a separator straight between digits belongs to the number; «12.» alone is no prefix.
    if (i == seps || i >= n || (!blank && isDigit(line.at(i))))
        return {};
    return line.left(i);
}

// Trace for "10: x": two digits are taken, the next character ':' is not a digit, ':' closes the
// marker and the blank follows, so the result is "10: ". For "123. " the third digit rejects the
// line.
QString PrefiksWariantu(const QString &line)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    const bool paren = i < n && line.at(i) == u'(';
    if (paren)
        ++i;
    if (i < n && isLetter(line.at(i))) {
        ++i;
    } else {
        const qsizetype start = i;
        // At most two digits are taken; a third digit right after them rejects the line at the
        // check below.
        while (i < n && isDigit(line.at(i)) && i - start < 2)
            ++i;
        if (i == start || (i < n && isDigit(line.at(i))))
            return {};
    }
    if (paren) {
        if (i >= n || line.at(i) != u')')
            return {};
        ++i;
    } else {
        if (i >= n || (line.at(i) != u'.' && line.at(i) != u')' && line.at(i) != u':'))
            return {};
        ++i;
    }
    // A marker stands apart from the text: blanks after it, or the end of the line.
    const qsizetype mark = i;
    while (i < n && isBlank(line.at(i)))
        ++i;
    // "A.Tekst" and "(A)." are refused here, while "A." alone at the end of the line is accepted.
    if (i == mark && i < n)
        return {};
    return line.left(i);
}

// Each tab becomes exactly one space, with no column alignment.
void TextImport::tabsToSpaces()
{
    for (QString &l : lines)
        l.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// Leading and trailing blanks go; a run of three or more spaces loses pairs of its first spaces
// until under three are left (3 → 1, 4 → 2, 5 → 1); empty lines go.
void TextImport::cleanBlanks()
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString &l : std::as_const(lines)) {
        qsizetype b = 0, e = l.size();
        while (b < e && isBlank(l.at(b)))
            ++b;
        while (e > b && isBlank(l.at(e - 1)))
            --e;
        // Lines holding only blanks are dropped, so after cleaning the line indices no longer
        // match the file's line numbers.
        if (b == e)
            continue;
        QString c;
        c.reserve(e - b);
        for (qsizetype i = b; i < e;) {
            // Only runs of spaces are shortened; tabs inside the line stay as they are.
            if (l.at(i) != u' ') {
                c += l.at(i++);
                continue;
            }
            qsizetype j = i;
            while (j < e && l.at(j) == u' ')
                ++j;
            const qsizetype run = j - i;
            c += QString(run < 3 ? run : (run % 2 ? 1 : 2), QLatin1Char(' '));
            i = j;
        }
        out << c;
    }
    lines = out;
}

// The number of tasks comes from the count j of lines starting with a question number. When every
// line is numbered, each line is one task. Otherwise each task should span n/j lines: for example
// n=50, j=10, a=0 gives v=4 and 50/5 = 10 tasks.
int TextImport::PoliczZadania(QStringList *warnings) const
{
    const int n = int(lines.size());
    int a = aiken ? 1 : 0;
    int j = 0;
    for (const QString &l : lines)
        j += PrefiksNumeruPytania(l.trimmed()).isEmpty() ? 0 : 1;
    // An empty list gives 0, which analyse reports as an unrecognised structure.
    if (n == 0)
        return 0;
    if (j == n)
        return j;
    // With no numbered line, v is 0 and the count falls through to the variant scan.
    const int v = j >= 1 ? n / j - a - 1 : 0;
    if (v >= 1 && v <= 10)
        return n / (v + 1 + a);
    // No numbering to go by: the first task's variant markers tell where it ends.
    const int m = std::min(15, n);
    int w = 2;
    for (; w <= m; ++w)
        if (w >= n || PrefiksWariantu(lines.at(w)).isEmpty())
            break;
    // The ANSWER: line is counted whenever the file has one at that index, whether or not aiken is
    // set.
    a = w < n && hasAnswer(lines.at(w)) ? 1 : 0;
    if (aiken && a == 0 && warnings)
        *warnings << QString::fromUtf8(textmsg::kNoAnswerSomewhere);
    return n / (w + a);
}

// analyse always counts one question line per task, whatever questionLines holds. When the
// structure is unrecognised it returns before setting anything, so variants stays empty and the
// fields keep their values.
TextAnalysis TextImport::analyse()
{
    TextAnalysis r;
    r.tasks = tasksInFile = PoliczZadania(&r.warnings);
    if (r.tasks <= 0) {
        r.warnings << QString::fromUtf8(textmsg::kNotRecognised);
        return r;
    }
    const int k = int(lines.size()) / r.tasks;
    const bool answer = k >= 1 && hasAnswer(lines.at(k - 1));
    int v = aiken && answer ? k - 2 : k - 1;
    if (aiken && !answer)
        r.warnings << QString::fromUtf8(textmsg::kNoAnswerLine);
    v = std::clamp(v, 0, 10);
    r.variants = v;
    variants = v;
    questionsOnly = v == 0;
    return r;
}

// tasksInFile is reset by integer division when the lines do not fill the given structure exactly:
// for example 62 lines with a task length of 6 give 10 tasks, and the text then reports 60 against
// 62.
QString TextImport::structureText(bool *matches)
{
    const int n = int(lines.size());
    const int a = aiken ? 1 : 0;
    const int h = questionLines;
    const int v = questionsOnly ? 0 : variants;
    if (!questionsOnly) {
        if (qint64(n) != qint64(v + h + a) * tasksInFile)
            tasksInFile = v + h + a > 0 ? n / (v + h + a) : 0;
    } else {
        tasksInFile = h + a > 0 ? n / (h + a) : 0;
    }
    return textmsg::structure(tasksInFile, h, variants, aiken, n, matches);
}

bool TextImport::PotwierdzStrukture()
{
    bool matches = false;
    const QString text = structureText(&matches);
    // The Warning icon marks a count mismatch; Yes is the default button, and only Yes returns
    // true.
    return Prompter::current().show({QStringLiteral("Pytalnik"), text, matches ? Icon::Question : Icon::Warning, Yes | No, Yes, true})
        == Yes;
}

// The lines are walked task by task with a stride of lineLength(). The limit stops at tasksInFile
// tasks, so the lines of a trailing partial task keep their numbers. Only the first question line
// of each task loses its number.
QString TextImport::UsunNumery()
{
    const int n = int(lines.size());
    const int a = aiken ? 1 : 0;
    const int step = lineLength();
    // A zero stride would never advance L.
    if (step <= 0)
        return {};
    const qint64 limit = tasksInFile > 0 ? std::min<qint64>(n, qint64(tasksInFile) * step) : n;
    int L = 0;
    while (L < limit) {
        if (questionLines > 0)
            lines[L].remove(0, PrefiksNumeruPytania(lines.at(L)).size());
        L += questionLines;
        if (!questionsOnly) {
            for (int i = 0; i < variants; ++i, ++L)
                if (L < n)
                    lines[L].remove(0, PrefiksWariantu(lines.at(L)).size());
            if (a && (L >= n || !hasAnswer(lines.at(L))))
                return textmsg::expectedAnswer(L + 1);
        }
        L += a;
    }
    return {};
}

// Lines are read consecutively and the reading stops at the end of the list. In aiken mode the
// answer slot is consumed even when it lacks ANSWER:, so the following tasks stay aligned.
ImportedTask TextImport::PobierzZadanie(int first) const
{
    ImportedTask t;
    const int n = int(lines.size());
    t.first = first;
    int L = first;
    QStringList question;
    for (int i = 0; i < questionLines && L < n; ++i)
        question << lines.at(L++);
    t.question = question.join(QLatin1Char('\n'));
    if (!questionsOnly)
        for (int i = 0; i < variants && L < n; ++i)
            t.variants << lines.at(L++);
    if (aiken && L < n) {
        const QString &answer = lines.at(L);
        const qsizetype at = answer.indexOf(QLatin1String("ANSWER:"), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            t.hasAnswerLine = true;
            // Seven is the length of "ANSWER:", so "ANSWER: B" gives the key "B".
            t.key = answer.mid(at + 7).trimmed();
        }
        ++L;
    }
    t.complete = qint64(first) + lineLength() <= n;
    // next is at least first+1, so a caller's loop advances even when lineLength() is 0.
    t.next = std::max(L, first + 1);
    return t;
}

}
