// The tables of the versions, their rebuilding and the generation of the interleave.
#include "TestVersions.h"
#include "VersionsInternal.h"
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include <algorithm>
#include <bit>

namespace pyt::testbuild {

QString msg::outOfDate()
{
    return QStringLiteral("Uwaga! wszystkie zmiany mieszania/porządkowania jakich wcześniej dokonałeś w oknie: \n"
                          "\"Bieżący test\" są już nieaktualne.");
}

QString msg::balanceShort(int missing)
{
    return QStringLiteral("Zabrakło ") + QString::number(missing)
           + QStringLiteral(" zadań pozwalających dokonać pełnego wyrównania rozkładu - ")
           + QStringLiteral("(zaznaczona opcja: \"Kolejność wariantów odpowiedzi może być zmieniana\").");
}

// Letters outside "A" … "J" are skipped, lowercase included: "CA" gives bits 0 and 2, so 5, and
// "AA" gives 1, while "a" and "K" give 0.
int KluczNaMaske(const QString &key)
{
    // An OR, not a sum: a key read from elsewhere may repeat a letter or carry other characters,
    // and neither may turn into a different letter.
    int m = 0;
    for (QChar c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('J'))
            m |= 1 << (c.unicode() - 'A');
    return m;
}

// Only bits 1 … 10 are counted, so bit 0 and any higher bits are ignored. Example: the key "AC"
// shifted left by one is binary 1010, which counts 2.
int IleWZbiorze(quint32 zbior)
{
    int n = 0;
    for (int k = 1; k <= 10; ++k)
        if (zbior & (1u << k))
            ++n;
    return n;
}

// The seed starts from the time of day. The answer orders are built for kMaxTasks rows, all in
// stored order (slot s shows variant s), before any test is loaded.
TestVersions::TestVersions(TestGrid &grid, TransactionSource transaction, Generator &generator)
    : m_grid(grid), m_transaction(std::move(transaction)), m_generator(generator)
{
    m_ziarno = m_generator.msecsSinceMidnight();
    resizeMieszanie(kMaxTasks);
    ZerujMieszanie();
}

TestVersions::~TestVersions() = default;

// --- Tables -----------------------------------------------------------------------------------

int TestVersions::przeplot(int pos, int v) const
{
    // Any position, column or version outside the table gives 0, which rowAt and the callers of
    // rowAt treat as "no row".
    if (pos < 1 || pos > int(m_przeplot.size()) || v < 0 || v >= kVersions)
        return 0;
    return m_przeplot[pos - 1][v];
}

void TestVersions::setPrzeplot(int pos, int v, int value)
{
    // Unlike przeplot, this goes through at(), so an index outside the table throws
    // std::out_of_range instead of being ignored.
    m_przeplot.at(pos - 1).at(v) = value;
}

void TestVersions::setKlucz(int row, const QString &key)
{
    // A row outside 1 … the number of keys is ignored without notice.
    if (row >= 1 && row <= m_klucze.size())
        m_klucze[row - 1] = key;
}

int TestVersions::Mieszanie(int row, int ver, int slot) const
{
    // All three indices are 1-based and checked by at(), so an index out of range throws.
    return m_mieszanie.at(row - 1).at(ver - 1).at(slot - 1);
}

void TestVersions::setMieszanie(int row, int ver, int slot, int variant)
{
    // The table is grown first, so a test-file reader may set rows beyond its current size; ver
    // and slot must still lie in 1 … 10.
    resizeMieszanie(row);
    m_mieszanie.at(row - 1).at(ver - 1).at(slot - 1) = qint8(variant);
}

const TestVersions::AnswerOrder &TestVersions::answerOrder(int row, int ver) const
{
    return m_mieszanie.at(row - 1).at(ver - 1);
}

void TestVersions::resizeMieszanie(int rows)
{
    // The table only ever grows. Rows already present keep their orders, and only new rows are set
    // to 1 … 10. Example: with 200 rows, a call for 250 fills rows 201 … 250.
    const int old = int(m_mieszanie.size());
    if (rows <= old)
        return;
    m_mieszanie.resize(rows);
    for (int r = old; r < rows; ++r)
        for (auto &order : m_mieszanie[r])
            for (int s = 0; s < kSlots; ++s)
                order[s] = qint8(s + 1);
}

int TestVersions::rowAt(int pos, int ver) const
{
    // Version 1 is the grid order itself, so a position is its own row. Version v reads column v −
    // 1 of the interleave: rowAt(3, 2) is m_przeplot[2][1].
    if (ver < 1 || ver > kVersions)
        return 0;
    if (ver == 1)
        return pos;
    return przeplot(pos, ver - 1);
}

// --- Statements -------------------------------------------------------------------------------

std::vector<QVariantList> TestVersions::query(const QStringList &lines)
{
    // The text is logged before it is executed, so a statement that fails still appears in the
    // log.
    const QString sql = bank::joinLines(lines);
    if (m_log)
        m_log->append(sql);
    fb::Statement st(m_transaction(), sql);
    st.execute();
    return st.fetchAll();
}

// "head" / first ID / ", " + ID … / ")". The IDs go in as the numbers the grid holds, never as the
// grid's text, so nothing but digits can reach the statement.
QStringList TestVersions::idListStatement(const QString &head) const
{
    // For IDs 17 and 4 the lines are head, "17", ", 4", ")". An empty grid would give head
    // followed directly by ")", so GenerujPrzeplot only builds this when N > 0.
    QStringList lines{head};
    const int n = m_grid.ilewGridzie();
    for (int r = 1; r <= n; ++r)
        lines << (r == 1 ? QString() : QStringLiteral(", ")) + QString::number(m_grid.idNumber(r));
    lines << QStringLiteral(")");
    return lines;
}

// Looks each grid row's ID up in "ID; …" and gives the one or two columns after the ID; a
// missing ID stops the operation before anything has changed.
std::vector<std::array<int, 2>> TestVersions::lookUpRows(const QString &head)
{
    // Rows are keyed by ID, so grid rows that repeat an ID share one result. A result with only
    // two columns gets 0 in the second value.
    QHash<int, std::array<int, 2>> byId;
    for (const QVariantList &row : query(idListStatement(head)))
        byId.insert(toInt(row.value(0)), {toInt(row.value(1)), row.size() > 2 ? toInt(row.value(2)) : 0});
    const int n = m_grid.ilewGridzie();
    std::vector<std::array<int, 2>> values(n);
    for (int r = 1; r <= n; ++r) {
        auto it = byId.constFind(m_grid.idNumber(r));
        if (it == byId.constEnd())
            throw UserError(QString::fromUtf8(msg::kMissingTask));
        values[r - 1] = *it;
    }
    return values;
}

QHash<int, int> TestVersions::readTypes()
{
    QHash<int, int> variants;
    for (const QVariantList &row : query({QStringLiteral("SELECT ID, ILEWARIANTOW FROM TYPY")}))
        variants.insert(toInt(row.value(0)), qBound(0, toInt(row.value(1)), kSlots));
    return variants;
}

// --- Rebuilding and generating ----------------------------------------------------------------

void TestVersions::InicjujPrzeplot_i_Klucz()
{
    // The tables are emptied to N rows first. PrzeplotNieaktualny then warns if needed and resets
    // the answer orders. With no tasks nothing is generated and the tables stay out of date.
    const int n = m_grid.ilewGridzie();
    m_przeplot.assign(n, PrzeplotRow{});
    m_klucze = QStringList();
    for (int i = 0; i < n; ++i)
        m_klucze << QString();
    PrzeplotNieaktualny();
    if (n > 0)
        GenerujPrzeplot();
}

void TestVersions::GenerujPrzeplot()
{
    const int n = m_grid.ilewGridzie();
    // Seeding with a fresh seed as well keeps the promise that Ziarno, as written into the key
    // files, reproduces this interleave.
    if (m_ziarno == 0)
        m_ziarno = m_generator.msecsSinceMidnight();
    m_generator.seed(m_ziarno);

    // A NULL key becomes an empty string, and a grid ID missing from the result also gets an empty
    // key through value().
    QHash<int, QString> keys;
    if (n > 0)
        for (const QVariantList &row : query(idListStatement(QStringLiteral("SELECT ID, KLUCZ FROM ZADANIA WHERE ID IN ("))))
            keys.insert(toInt(row.value(0)), row.value(1).isNull() ? QString() : row.value(1).toString());

    // The answer orders must have a row for each of the N rows; below kMaxTasks this changes
    // nothing.
    resizeMieszanie(n);
    m_przeplot.assign(n, PrzeplotRow{});
    m_klucze = QStringList();
    for (int j = 0; j < n; ++j) {
        const int id = m_grid.idNumber(j + 1);
        // Column 0 holds the task ID itself, not a row number. Columns 1 … 9 hold grid rows.
        m_przeplot[j][0] = id;
        m_klucze << keys.value(id);
    }
    // Rejection sampling exactly as the versions have always been drawn: a draw already in the
    // column is drawn again.
    std::vector<char> used(n + 1);
    // Random(n) + 1 is used as a row in 1 … n, and used[] has an entry for each row. Each version
    // column therefore ends as a permutation of 1 … n; for n = 3 it might be 3, 1, 2.
    for (int v = 1; v < kVersions; ++v) {
        std::fill(used.begin(), used.end(), 0);
        for (int j = 0; j < n; ++j) {
            int s;
            do
                s = m_generator.Random(n) + 1;
            while (used[s]);
            used[s] = 1;
            m_przeplot[j][v] = s;
        }
    }
    ScalGrupy();
    // The tables count as current only after the groups have been gathered over the new
    // interleave.
    m_aktualny = true;
}

bool TestVersions::anyDone() const
{
    return std::any_of(m_done.begin(), m_done.end(), [](bool d) { return d; });
}

void TestVersions::PrzeplotNieaktualny()
{
    // m_done is checked before ResetujZnaczniki clears it. In the other order the warning about
    // lost changes could never be shown.
    m_mieszane = m_rownane = m_mieszana1Wer = m_pogrupowane = false;
    if (anyDone())
        Prompter::current().warning(msg::outOfDate());
    ResetujZnaczniki();
    m_aktualny = false;
}

void TestVersions::ResetujZnaczniki()
{
    m_done.fill(false);
    // The changes that would have been unsaved are the answer orders, which are discarded on the
    // next line.
    m_niezapisane = false;
    ZerujMieszanie();
}

void TestVersions::ZerujMieszanie()
{
    // Every row is reset, including rows beyond the grid's N.
    for (auto &row : m_mieszanie)
        for (auto &order : row)
            for (int s = 0; s < kSlots; ++s)
                order[s] = qint8(s + 1);
}

// --- Keys -------------------------------------------------------------------------------------

QString TestVersions::KluczzMieszanego(int pos, int ver) const
{
    // The stored key letters are mapped through this version's answer order to the letters shown.
    // The mask is read from variant 10 down, and for each variant o the slot showing o gives the
    // letter. Example: key "B" with order 2, 1, … is shown as "A". A variant that no slot shows is
    // dropped.
    const int row = rowAt(pos, ver);
    if (row < 1 || row > m_klucze.size() || row > int(m_mieszanie.size()))
        return {};
    int m = KluczNaMaske(m_klucze[row - 1]);
    const AnswerOrder &order = m_mieszanie[row - 1][ver - 1];
    QString key;
    for (int o = 10; o >= 1 && m > 0; --o) {
        const int bit = 1 << (o - 1);
        if (m < bit)
            continue;
        m -= bit;
        for (int s = 1; s <= kSlots; ++s)
            if (order[s - 1] == o) {
                key += QChar(char16_t('A' + s - 1));
                break;
            }
    }
    // For a key with several answers, the letters are sorted and repeats removed, so "CA" comes
    // out as "AC".
    if (key.size() > 1) {
        std::sort(key.begin(), key.end());
        key.erase(std::unique(key.begin(), key.end()), key.end());
    }
    return key;
}

int TestVersions::OryginalnyWariant(int pos, int ver, int slot) const
{
    const int row = rowAt(pos, ver);
    // ver is checked inside rowAt. Any row or slot out of range gives 0.
    if (row < 1 || row > int(m_mieszanie.size()) || slot < 1 || slot > kSlots)
        return 0;
    return m_mieszanie[row - 1][ver - 1][slot - 1];
}

void TestVersions::ZamianaDystrMieszany(int zad, int wer, const QString &KluczNew, const QString &KluczOld)
{
    // A correct answer moved by hand is followed into the order. Letters that left the key are
    // paired lowest-first with letters that joined it, and their slots swap variants. Example: old
    // "A", new "C" swaps order[0] and order[2]. Letters in both keys, and unpaired extras, stay
    // where they are.
    const int row = rowAt(zad, wer);
    if (row < 1 || row > int(m_mieszanie.size()))
        return;
    // Member k of a set is bit k, k = letter number 1 … 10.
    const quint32 oldSet = quint32(KluczNaMaske(KluczOld)) << 1;
    const quint32 newSet = quint32(KluczNaMaske(KluczNew)) << 1;
    quint32 out = oldSet & ~newSet;
    quint32 in = newSet & ~oldSet;
    AnswerOrder &order = m_mieszanie[row - 1][wer - 1];
    while (IleWZbiorze(out) > 0 && IleWZbiorze(in) > 0) {
        const int p = std::countr_zero(out);
        const int q = std::countr_zero(in);
        out &= ~(1u << p);
        in &= ~(1u << q);
        std::swap(order[p - 1], order[q - 1]);
    }
}

bool TestVersions::ZmienionaKolejnosc(int row) const
{
    // True when any of the ten versions shows this row's answers in other than stored order.
    if (row < 1 || row > int(m_mieszanie.size()))
        return false;
    for (const AnswerOrder &order : m_mieszanie[row - 1])
        for (int s = 0; s < kSlots; ++s)
            if (order[s] != s + 1)
                return true;
    return false;
}

bool TestVersions::CzyPomieszanoOdpowiedzi() const
{
    // The scan covers every row of the table, at least kMaxTasks, not only the grid's N.
    for (int r = 1; r <= int(m_mieszanie.size()); ++r)
        if (ZmienionaKolejnosc(r))
            return true;
    return false;
}

void TestVersions::resetOrder(int row, int ver)
{
    // Only row is checked; ver must be in 1 … 10.
    if (row < 1 || row > int(m_mieszanie.size()))
        return;
    for (int s = 0; s < kSlots; ++s)
        m_mieszanie[row - 1][ver - 1][s] = qint8(s + 1);
}

// --- Buttons of step 4 ------------------------------------------------------------------------

void TestVersions::requireTwoTasks() const
{
    if (m_grid.ilewGridzie() < 2)
        throw UserError(QString::fromUtf8(msg::kTooFewTasks));
}

// The tables must describe the grid as it is; a grid changed without a rebuild counts as out of
// date as well, since its tables no longer have a row per task.
void TestVersions::ensureCurrent()
{
    // The size comparison catches tasks added or removed since the last rebuild, even while
    // m_aktualny is still set.
    if (!m_aktualny || int(m_przeplot.size()) != m_grid.ilewGridzie())
        InicjujPrzeplot_i_Klucz();
}

void TestVersions::buttonMieszaj1wer()
{
    // The rebuild comes first, because a rebuild resets the answer orders the operation is about
    // to set.
    ensureCurrent();
    MieszajKolejnosc1Wer();
}

void TestVersions::buttonGrupujWgTypu()
{
    ensureCurrent();
    UporzadkujWgTypu();
}

void TestVersions::buttonMieszaj()
{
    // The two-task check runs before the rebuild, so a test that is too short throws before its
    // tables change.
    requireTwoTasks();
    ensureCurrent();
    MieszajOdpowiedzi();
    m_host->RysujSlupki(1);
}

void TestVersions::buttonRownaj()
{
    requireTwoTasks();
    ensureCurrent();
    WyrownajRozklad();
}

void TestVersions::buttonXRozklad()
{
    // The order is reset through rowAt, so position i of version v resets the row shown there.
    // Positions with no row give 0, and resetOrder ignores them.
    const int n = m_grid.ilewGridzie();
    for (int v = 1; v <= kVersions; ++v)
        for (int i = 1; i <= n; ++i)
            resetOrder(rowAt(i, v), v);
    setDone(StepButton::Mieszaj, false);
    setDone(StepButton::Rownaj, false);
    m_mieszane = m_rownane = false;
    // The orders of the tasks stay; the answers are the stored ones again.
    m_niezapisane = done(StepButton::Mieszaj1wer) || done(StepButton::GrupujWgTypu);
    m_host->RysujSlupki(1);
}

}
