// The layout of the test files read back.
#include "TestFileParse.h"
#include "TestVersions.h"
#include "platform/Ansi.h"
#include <QStringDecoder>

namespace pyt::testbuild {

QString filemsg::openFailed(const QString &file)
{
    return QStringLiteral("Wystąpił błąd podczas próby otwarcia pliku:\n") + file;
}

QString filemsg::utf16(const QString &file)
{
    return QStringLiteral("Plik %1 jest zapisany w kodowaniu UTF-16 lub UTF-32, którego program nie odczytuje.\n"
                          "Zapisz go jako tekst w kodowaniu Windows-1250 (ANSI) lub UTF-8.")
        .arg(file);
}

namespace {

const QChar kTab(u'\t');

// Turns a 0-based list index into the 1-based number the user sees: index 0 gives "Wiersz 1: ".
QString lineNo(int index)
{
    return QStringLiteral("Wiersz %1: ").arg(index + 1);
}

// The text before the first "=" of a line, compared without regard to letter case.
bool named(const QString &line, QStringView name)
{
    // Example: "PRZEPLOT\tg.pseudolosowy=5" matches u"Przeplot\tg.pseudolosowy"; a line without
    // "=" never matches.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0;
}

// The ID of a "*=" field whose text reads as an integer above 0; 0 when the line has none.
int starId(const QStringList &fields)
{
    // Fields such as "*=0" or "*=x" are passed over, so a later valid "*=" field can still give
    // the ID.
    for (const QString &f : fields)
        if (f.startsWith(QLatin1String("*="))) {
            const auto id = fieldInteger(QStringView(f).mid(2));
            if (id && *id > 0)
                return *id;
        }
    return 0;
}

}

std::optional<QString> decodeTestFile(const QByteArray &bytes)
{
    // A UTF-8 mark is dropped and the rest is read as UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Marks of UTF-16 and UTF-32 in either byte order are refused; "\xFF\xFE" also covers UTF-32
    // LE. The big-endian UTF-32 mark needs an explicit length because it begins with zero bytes.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return std::nullopt;
    // UTF-16 without its mark: a zero byte in every other place of the first characters.
    const qsizetype probe = std::min<qsizetype>(bytes.size(), 64);
    int zeros = 0;
    for (qsizetype i = 0; i < probe; ++i)
        zeros += bytes.at(i) == '\0';
    // Up to 64 leading bytes are probed. Example: "A\0B\0" has 2 zeros in 4 bytes, 2*4 >= 4, so it
    // is refused. Files under 4 bytes are never refused here.
    if (probe >= 4 && zeros * 4 >= probe)
        return std::nullopt;
    return fromAnsi(bytes);
}

// Any of CR, LF or CR LF ends a line. Example: "a\r\nb\n\nc" gives "a", "b", "", "c". A final
// break adds no empty last line, and empty text gives no lines.
QStringList textLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // Skipping the LF makes CR LF one break and not two.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

std::optional<qint64> leadingInteger(QStringView text)
{
    // One optional sign, then digits up to the first other character: "12ab" gives 12; "", "-" or
    // "x1" give nothing.
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    const qsizetype digits = i;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = (value * 10 + (text[i].unicode() - '0')) & 0xFFFFFFFFLL;  // a seed wraps at 32 bits
    if (i == digits)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> fieldInteger(QStringView text)
{
    // Unlike leadingInteger, the whole trimmed text must be an int: " 7 " gives 7, "7a" gives
    // nothing.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

KeyFileLayout analyseKeyFile(const QStringList &lines)
{
    KeyFileLayout l;
    // Returns a copy of l with the fault set, so fields already filled in stay visible to the
    // caller.
    auto refuse = [&l](const QString &message) {
        l.fault = message;
        l.hasFault = true;
        return l;
    };
    if (lines.isEmpty())
        return refuse(QStringLiteral("Plik jest pusty."));
    const QStringList head = lines.first().split(kTab);
    // The first field must be exactly "KluczPTK", letter case included.
    if (head.first() != QLatin1String("KluczPTK"))
        return refuse(QString::fromUtf8(filemsg::kNotKeyFile));
    // The last readable "Zadania=" field wins; an unreadable count is ignored.
    for (const QString &f : head)
        if (f.startsWith(QLatin1String("Zadania=")))
            if (const auto n = fieldInteger(QStringView(f).mid(8)))
                l.declaredTasks = *n;

    // The first line with this name is taken, searching from the head line on; without one, the
    // file is refused with kBadTaskCount.
    int seedLine = -1;
    for (int i = 0; i < lines.size() && seedLine < 0; ++i)
        if (named(lines[i], u"Przeplot\tg.pseudolosowy"))
            seedLine = i;
    if (seedLine < 0)
        return refuse(QString::fromUtf8(filemsg::kBadTaskCount));
    const QString after = lines[seedLine].mid(lines[seedLine].indexOf(QLatin1Char('=')) + 1);
    if (after.size() > 1)
        if (const auto seed = leadingInteger(after.trimmed()))
            l.seed = qint32(quint32(quint64(*seed)));

    l.first = seedLine + 1;
    if (l.first >= lines.size())
        return refuse(lineNo(seedLine) + QStringLiteral("po wierszu ziarna plik nie ma wierszy przeplotu."));
    // The version count comes from the first interleave line only. Example: "1\t*=17\t3\t2" has 4
    // fields, so 3 versions; it must lie in 1 … kVersions.
    l.versions = int(lines[l.first].split(kTab).size()) - 1;
    if (l.versions < 1 || l.versions > kVersions)
        return refuse(QString::fromUtf8(filemsg::kBadVersions));
    int k = 0;
    // Counting stops at the first line without a positive "*=" ID, or once kMaxTasks + 1 lines
    // have been counted, which is then refused as too many.
    while (l.first + k < lines.size() && k <= kMaxTasks && starId(lines[l.first + k].split(kTab)) > 0)
        ++k;
    if (k < 1 || k > kMaxTasks)
        return refuse(QString::fromUtf8(filemsg::kBadTaskCount));
    l.taskLines = k;
    // The interleave lines may not end the file; the answer-order part must follow them.
    if (l.first + k >= lines.size())
        return refuse(lineNo(l.first + k - 1) + QStringLiteral("plik kończy się na wierszach przeplotu; brak list poziomów, "
                                                              "standardów i kolejności odpowiedzi."));
    // A file cut short would load part of a test without a word.
    for (int i = l.first + k; i < lines.size() && l.orderTitle < 0; ++i)
        if (named(lines[i], u"Mieszanie odpowiedzi"))
            l.orderTitle = i;
    if (l.orderTitle < 0)
        return refuse(QStringLiteral("W pliku brak wiersza \"Mieszanie odpowiedzi=\"; plik jest niekompletny."));
    // Fewer interleave lines than "Zadania=" declares is refused; more are accepted.
    if (l.declaredTasks >= 0 && k < l.declaredTasks)
        return refuse(QStringLiteral("Plik zapowiada %1 zadań, a ma tylko %2 wierszy przeplotu (wiersze %3 … %4).")
                          .arg(l.declaredTasks)
                          .arg(k)
                          .arg(l.first + 1)
                          .arg(l.first + k));
    // The line right after the title is not an order line. Example: 20 lines with the title at
    // index 12 leave 20 − 14 = 6 order lines.
    const int orderLines = int(lines.size()) - (l.orderTitle + 2);
    if (orderLines < 1 || (l.declaredTasks >= 0 && orderLines < l.declaredTasks))
        return refuse(QStringLiteral("Plik zapowiada %1 zadań, a ma tylko %2 wierszy kolejności odpowiedzi (po wierszu %3).")
                          .arg(std::max(l.declaredTasks, 1))
                          .arg(std::max(orderLines, 0))
                          .arg(l.orderTitle + 2));

    // Each interleave line must begin with its 1-based position. The first bad line stops the
    // check but still returns the layout, with hasEntryFault set and only the earlier entries.
    for (int j = 1; j <= k; ++j) {
        const int i = l.first + j - 1;
        const QStringList f = lines[i].split(kTab);
        if (f.size() < 2) {
            l.entryFault = lineNo(i) + QStringLiteral("wiersz przeplotu ma tylko jedno pole.");
            l.hasEntryFault = true;
            break;
        }
        if (fieldInteger(f.first()).value_or(0) != j) {
            l.entryFault = lineNo(i) + QStringLiteral("oczekiwano pozycji %1, a wiersz zaczyna się od \"%2\".").arg(j).arg(f.first());
            l.hasEntryFault = true;
            break;
        }
        KeyFileEntry e{i, starId(f), {}, {}};
        // Fields 1 … versions − 1 must be integers; a fault is kept on that entry only, and the
        // other entries are still read.
        for (int c = 1; c <= l.versions - 1 && e.columnFault.isEmpty(); ++c) {
            const auto v = c < f.size() ? fieldInteger(f[c]) : std::nullopt;
            if (!v)
                e.columnFault = c < f.size()
                                    ? lineNo(i) + QStringLiteral("pole %1 (\"%2\") nie jest liczbą całkowitą.").arg(c + 1).arg(f[c])
                                    : lineNo(i) + QStringLiteral("brak pola %1.").arg(c + 1);
            else
                e.columns << *v;
        }
        l.entries.push_back(e);
    }
    return l;
}

KeyFileOrders readOrders(const QStringList &lines, const KeyFileLayout &layout, int rows)
{
    KeyFileOrders o;
    const int M = layout.orderTitle;
    const int V = layout.versions;
    // Orders are read only when exactly rows lines follow the title and the line after it;
    // otherwise present stays false and nothing is reported.
    if (M < 0 || V < 1 || M + 2 >= lines.size() || lines.size() != M + rows + 2)
        return o;
    o.present = true;
    // The slot count is the first order line's field count divided by the versions, capped at
    // kSlots. Example: 2 versions and 8 fields give 4 slots per version.
    o.slots = std::min(int(lines[M + 2].split(kTab).size()) / V, kSlots);
    const int A = o.slots;
    for (int r = 0; r < rows; ++r) {
        const int i = M + 2 + r;
        const QStringList f = lines[i].split(kTab);
        // Extra fields are ignored; too few stop the whole read with a fault.
        if (f.size() < V * A) {
            o.fault = lineNo(i) + QStringLiteral("za mało pól kolejności odpowiedzi (%1 zamiast %2).").arg(f.size()).arg(V * A);
            o.hasFault = true;
            return o;
        }
        std::vector<std::vector<int>> row(V, std::vector<int>(A));
        for (int m = 0; m < V; ++m)
            for (int s = 0; s < A; ++s) {
                const QString &text = f[m * A + s];
                const auto v = fieldInteger(text);
                if (v && (*v < -128 || *v > 127)) {
                    o.fault = lineNo(i) + QStringLiteral("wartość %1 w polu %2 wykracza poza zakres -128 … 127.")
                                              .arg(text.trimmed())
                                              .arg(m * A + s + 1);
                    o.hasFault = true;
                    return o;
                }
                // An empty or non-numeric field takes its slot's own position, s + 1, as if that
                // answer were not moved.
                row[m][s] = v ? *v : s + 1;
            }
        o.orders.push_back(std::move(row));
    }
    return o;
}

QChar lineSeparator(const QString &line)
{
    // The first of tab, semicolon, comma or full stop found at a place other than the end wins, in
    // that order. "a;b,c" gives ';'; "a." gives '\n', meaning no separator.
    for (QChar c : {QChar(u'\t'), QChar(u';'), QChar(u','), QChar(u'.')}) {
        const qsizetype at = line.indexOf(c);
        if (at >= 0 && at + 1 < line.size())
            return c;
    }
    return QChar(u'\n');
}

TextFileScan scanTextFile(const QStringList &lines)
{
    TextFileScan s;
    // A blank or whitespace-only first line marks the whole file empty, whatever follows.
    if (lines.isEmpty() || lines.first().trimmed().isEmpty()) {
        s.empty = true;
        return s;
    }
    s.separator = lineSeparator(lines.first());
    // A first line with exactly five separators is taken as a header and skipped.
    s.header = lines.first().count(s.separator) == 5 ? 1 : 0;
    for (int i = s.header; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // Lines of at most one character after trimming are passed over and give no item.
        if (line.trimmed().size() <= 1)
            continue;
        // The first line starting with "&" ends the scan; its seed is taken when readable, but
        // seedLine is set either way.
        if (line.startsWith(QLatin1Char('&'))) {
            if (const auto seed = leadingInteger(QStringView(line).mid(1).trimmed()))
                s.seed = qint32(quint32(quint64(*seed)));
            s.seedLine = i;
            break;
        }
        TextFileItem item{i, 0};
        const qsizetype star = line.indexOf(QLatin1Char('*'));
        if (star >= 0) {
            qint64 id = 0;
            // Only ASCII digits right after the first "*" count. The loop stops once the ID passes
            // INT_MAX, and such an ID or a bare "*" becomes 0.
            for (qsizetype c = star + 1; c < line.size() && line[c].isDigit() && line[c].unicode() < 128 && id <= INT_MAX; ++c)
                id = id * 10 + (line[c].unicode() - '0');
            item.id = id > INT_MAX ? 0 : int(id);
        }
        s.items.push_back(item);
    }
    return s;
}

}
