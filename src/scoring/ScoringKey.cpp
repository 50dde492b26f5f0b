// The complete key file read for scoring.
#include "ScoringKey.h"
#include "platform/Prompter.h"
#include "testbuild/TestFileParse.h"
#include "testbuild/TestVersions.h"
#include <QFile>
#include <bit>

namespace pyt::scoring {

using namespace pyt::testbuild;

// Sets bit (letter − 'A') for each character from A to J and passes over everything else, lower
// case included, so "a,C" gives only bit 2.
LetterMask maskOf(QStringView letters)
{
    LetterMask m = 0;
    for (QChar c : letters)
        if (c >= u'A' && c <= u'J')
            m |= LetterMask(1u << (c.unicode() - u'A'));
    return m;
}

// Walks the bits upward, so a mask with bits 0 and 2 reads "AC"; bits at kSlots or above are not
// written.
QString lettersOf(LetterMask mask)
{
    QString s;
    for (int b = 0; b < kSlots; ++b)
        if (mask & (1u << b))
            s += QChar(u'A' + b);
    return s;
}

int letterCount(LetterMask mask)
{
    return std::popcount(unsigned(mask));
}

// Slot s shows stored variant variant(row, version, s), so a marked slot sets that variant's bit
// in the bank mask; if slot A of a version shows variant 2, a pupil marking A gives bank letter C.
LetterMask ScoringKey::bankLetters(int row, int version, LetterMask slotLetters) const
{
    LetterMask bank = 0;
    for (int s = 0; s < m_slots; ++s)
        if (slotLetters & (1u << s))
            bank |= LetterMask(1u << variant(row, version, s));
    return bank;
}

// The reverse of bankLetters: a slot belongs to the version's key when the variant it shows is in
// the stored key. Every order is checked as a permutation and no key reaches past the slots, so
// bankLetters(row, version, versionKey(row, version)) gives back the stored key.
LetterMask ScoringKey::versionKey(int row, int version) const
{
    LetterMask k = 0;
    for (int s = 0; s < m_slots; ++s)
        if (m_tasks[size_t(row)].key & (1u << variant(row, version, s)))
            k |= LetterMask(1u << s);
    return k;
}

namespace {

// Every refusal is a UserError that starts with the common read-error text and gives the fault on
// the next line.
[[noreturn]] void refuse(const QString &fault)
{
    throw UserError(QString::fromUtf8(filemsg::kReadError) + QLatin1Char('\n') + fault);
}

QString lineNo(int index)
{
    return QStringLiteral("Wiersz %1: ").arg(index + 1);
}

// Reads a decimal comma, so "0,5" is 0.5. An empty or unreadable field gives the fallback, which
// is 1 for OK points and 0 for wrong ones.
double points(const QString &field, double fallback)
{
    bool ok = false;
    const double v = QString(field).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

}

// Works in three passes: task lines, the interleave of each version, then answer orders, refusing
// at the first fault. The slot count is known only from the orders, so the check that no key
// reaches past it comes last.
ScoringKey ScoringKey::fromLines(const QStringList &lines)
{
    const KeyFileLayout layout = analyseKeyFile(lines);
    if (layout.hasFault)
        refuse(layout.fault);
    if (layout.hasEntryFault)
        refuse(layout.entryFault);
    for (const KeyFileEntry &e : layout.entries)
        if (!e.columnFault.isEmpty())
            refuse(e.columnFault);

    ScoringKey k;
    const int n = int(layout.entries.size());
    k.m_versions = layout.versions;

    // The task lines: "k, key, OK, Złe, …" for grid rows 1 … N, from line 3 on.
    k.m_tasks.resize(size_t(n));
    for (int r = 0; r < n; ++r) {
        const int i = 2 + r;
        // A task line at or past layout.first is taken as empty, so it fails the size check and is
        // reported as missing its number.
        const QStringList f = i < layout.first ? lines[i].split(QLatin1Char('\t')) : QStringList();
        // The first field must be r + 1, so the task lines must run 1, 2, … in order; an
        // unreadable number counts as 0 and is refused.
        if (f.size() < 2 || fieldInteger(f.first()).value_or(0) != r + 1)
            refuse(lineNo(i) + QStringLiteral("oczekiwano klucza zadania nr %1.").arg(r + 1));
        KeyTask &t = k.m_tasks[size_t(r)];
        t.id = layout.entries[size_t(r)].id;
        t.key = maskOf(f[1]);
        t.pointsOk = points(f.value(2), 1);
        t.pointsWrong = points(f.value(3), 0);
    }

    // Where each task stands in each version: version 1 in grid order, the others as written.
    k.m_rowAt.assign(size_t(k.m_versions), std::vector<int>(size_t(n)));
    for (int v = 1; v <= k.m_versions; ++v) {
        // seen refuses a row named twice in one version; n positions with no repeat among rows 1 …
        // n means each row stands exactly once.
        std::vector<bool> seen(static_cast<size_t>(n));
        for (int p = 0; p < n; ++p) {
            // Version 1 is the grid order itself; version v reads column v − 2 of each entry.
            const int row = v == 1 ? p + 1 : layout.entries[size_t(p)].columns[v - 2];
            if (row < 1 || row > n || seen[size_t(row - 1)])
                refuse(lineNo(layout.entries[size_t(p)].line)
                       + QStringLiteral("przeplot wersji %1 nie jest kolejnością zadań 1 … %2 (numer %3).").arg(v).arg(n).arg(row));
            seen[size_t(row - 1)] = true;
            k.m_rowAt[size_t(v - 1)][size_t(p)] = row - 1;
        }
    }

    // The answer orders, one line per task. The test builder keeps the stored orders when their
    // count is off; a score cannot, since the versions' letters may well have been shuffled.
    const KeyFileOrders orders = readOrders(lines, layout, n);
    if (orders.hasFault)
        refuse(orders.fault);
    if (!orders.present || orders.slots < 1)
        refuse(lineNo(layout.orderTitle) + QStringLiteral("wierszy kolejności odpowiedzi po tym wierszu: %2, a zadań w teście: %1.")
                                              .arg(n)
                                              .arg(std::max(0, int(lines.size()) - layout.orderTitle - 2)));
    k.m_slots = orders.slots;
    const int a = k.m_slots;
    // A flat table indexed (row × versions + version − 1) × slots + slot, the same formula
    // variant() reads.
    k.m_variant.assign(size_t(n) * size_t(k.m_versions) * size_t(a), 0);
    for (int r = 0; r < n; ++r)
        for (int v = 1; v <= k.m_versions; ++v) {
            unsigned seen = 0;
            for (int s = 0; s < a; ++s) {
                const int variant = orders.orders[size_t(r)][size_t(v - 1)][size_t(s)];
                // seen keeps one bit per variant already named in this row and version. With 3
                // slots, the order must name 1, 2 and 3 once each; 0, 4 or a repeat is refused.
                if (variant < 1 || variant > a || (seen & (1u << (variant - 1))))
                    refuse(lineNo(layout.orderTitle + 2 + r)
                           + QStringLiteral("kolejność odpowiedzi wersji %1 nie jest przestawieniem wariantów 1 … %2.").arg(v).arg(a));
                seen |= 1u << (variant - 1);
                k.m_variant[(size_t(r) * size_t(k.m_versions) + size_t(v - 1)) * size_t(a) + size_t(s)] = variant - 1;
            }
        }
    for (int r = 0; r < n; ++r)
        if (k.m_tasks[size_t(r)].key >> a)
            refuse(lineNo(2 + r) + QStringLiteral("klucz „%1” sięga poza %2 odpowiedzi testu.").arg(lettersOf(k.m_tasks[size_t(r)].key)).arg(a));
    return k;
}

QStringList keyFileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw UserError(filemsg::openFailed(path));
    const auto text = decodeTestFile(f.readAll());
    if (!text)
        throw UserError(filemsg::utf16(path));
    return textLines(*text);
}

ScoringKey loadScoringKey(const QString &path)
{
    return ScoringKey::fromLines(keyFileLines(path));
}

}
