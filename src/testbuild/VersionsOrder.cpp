// The reorderings: gathering groups, order by type, random and alphabetical order of version 1.
#include "TestVersions.h"
#include "VersionsInternal.h"
#include "platform/Prompter.h"
#include <algorithm>
#include <climits>

namespace pyt::testbuild {

void TestVersions::takeSnapshot(Snapshot &c)
{
    const int n = int(m_przeplot.size());
    resizeMieszanie(n);
    c.przeplot = m_przeplot;
    c.klucze = m_klucze;
    c.texts.clear();
    for (int r = 1; r <= n; ++r)
        c.texts << (r <= m_grid.rowCount() ? m_grid.text(r) : QString());
    c.mieszanie.assign(m_mieszanie.begin(), m_mieszanie.begin() + std::min<size_t>(n, m_mieszanie.size()));
}

void TestVersions::restore(const Snapshot &c)
{
    m_przeplot = c.przeplot;
    m_klucze = c.klucze;
    std::copy(c.mieszanie.begin(), c.mieszanie.end(), m_mieszanie.begin());
    for (int r = 1; r <= int(c.przeplot.size()) && r <= m_grid.rowCount(); ++r)
        m_grid.setRow(r, QString::number(c.przeplot[r - 1][0]), c.texts[r - 1]);
}

// One pass per column: each group is pulled together at the place of its first member, in the
// order its members had. With a type order, members come type by type within their group and all
// tasks without a group form one group. Column 0 moves the grid rows with everything that belongs
// to them; the other columns are read against the grid as column 0 has just left it.
bool TestVersions::regroup(const Snapshot &c, const std::vector<int> &gOld, const std::vector<int> *yOld,
                           const QList<int> *typeOrder)
{
    const int n = int(c.przeplot.size());
    std::vector<int> gNew = gOld;
    std::vector<int> yNew = yOld ? *yOld : std::vector<int>(n);
    // A separate mark for taken entries: an ID of 0 read from a damaged grid must still be
    // placed, or the rows behind it would be left twice in the table.
    std::vector<std::array<char, kVersions>> taken(n);
    for (int i = 0; i < n; ++i)
        for (int v = 1; v < kVersions; ++v)
            taken[i][v] = c.przeplot[i][v] == 0;  // a column of zeros has not been generated
    constexpr int kInvalid = INT_MIN;  // a row number outside the grid (a damaged test file)

    for (int v = 0; v < kVersions; ++v) {
        int k = 0;
        auto at = [&](int p, const std::vector<int> &byRow) {
            const int row = c.przeplot[p][v];
            return row >= 1 && row <= n ? byRow[row - 1] : kInvalid;
        };
        auto groupOf = [&](int p) { return v == 0 ? gOld[p] : at(p, gNew); };
        auto typeOf = [&](int p) { return v == 0 ? (*yOld)[p] : at(p, yNew); };
        auto place = [&](int p) {
            m_przeplot[k][v] = c.przeplot[p][v];
            taken[p][v] = 1;
            if (v == 0) {
                gNew[k] = gOld[p];
                if (yOld)
                    yNew[k] = (*yOld)[p];
                m_klucze[k] = c.klucze.value(p);
                if (p < int(c.mieszanie.size()))
                    m_mieszanie[k] = c.mieszanie[p];
                m_grid.setRow(k + 1, QString::number(m_przeplot[k][0]), c.texts[p]);
            }
            ++k;
        };
        for (int i = 0; i < n; ++i) {
            if (typeOrder) {
                m_host->setProgress(n * v + i + 1);
                if (m_host->stopRequested()) {
                    restore(c);
                    return false;
                }
            }
            if (taken[i][v])
                continue;
            const int g = groupOf(i);
            if (!typeOrder) {
                for (int p = i; p < n; ++p) {
                    if (!taken[p][v] && groupOf(p) == g)
                        place(p);
                    else if (g == 0)
                        break;
                }
                continue;
            }
            for (int type : *typeOrder)
                for (int p = i; p < n; ++p)
                    if (!taken[p][v] && groupOf(p) == g && typeOf(p) == type)
                        place(p);
            // A type the list did not name (changed meanwhile by another user) still gets its
            // place after the listed ones, so no task is lost from the version.
            for (int p = i; p < n; ++p)
                if (!taken[p][v] && groupOf(p) == g)
                    place(p);
        }
    }
    return true;
}

void TestVersions::ScalGrupy()
{
    const int n = int(m_przeplot.size());
    if (n <= 2)
        return;
    std::vector<int> groups;
    for (const auto &row : lookUpRows(QStringLiteral("SELECT ID, NR_GRUPY FROM ZADANIA WHERE ID IN (")))
        groups.push_back(row[0]);
    gatherGroups(groups);
}

void TestVersions::gatherGroups(const std::vector<int> &groups)
{
    const int n = int(m_przeplot.size());
    if (n <= 2 || int(groups.size()) < n)
        return;
    Snapshot c;
    takeSnapshot(c);
    regroup(c, groups, nullptr, nullptr);
}

bool TestVersions::UporzadkujWgTypu()
{
    const int n = m_grid.ilewGridzie();
    if (n < 2)
        throw UserError(QString::fromUtf8(msg::kTooFewTasks));
    if (int(m_przeplot.size()) != n)
        InicjujPrzeplot_i_Klucz();

    QStringList lines{QStringLiteral("select distinct nr_typu from zadania"), QStringLiteral("where id in(")};
    for (int r = 1; r < n; ++r)
        lines << QString::number(m_grid.idNumber(r)) + QLatin1Char(',');
    lines << QString::number(m_grid.idNumber(n)) << QStringLiteral(")");
    QList<int> typeOrder;
    for (const QVariantList &row : query(lines))
        typeOrder << toInt(row.value(0));  // a task without type counts as type 0 everywhere

    std::vector<int> types, groups;
    for (const auto &row : lookUpRows(QStringLiteral("SELECT ID, NR_TYPU, NR_GRUPY FROM ZADANIA WHERE ID IN ("))) {
        types.push_back(row[0]);
        groups.push_back(row[1]);
    }
    return orderByType(typeOrder, types, groups);
}

bool TestVersions::orderByType(const QList<int> &typeOrder, const std::vector<int> &types, const std::vector<int> &groups)
{
    const int n = int(m_przeplot.size());
    if (int(types.size()) < n || int(groups.size()) < n)
        return false;
    Snapshot c;
    takeSnapshot(c);
    {
        ProgressGuard progress(*m_host, QString::fromUtf8(msg::kProgressByType), n * kVersions);
        if (!regroup(c, groups, &types, &typeOrder))
            return false;
    }
    m_pogrupowane = true;
    setDone(StepButton::GrupujWgTypu, true);
    return true;
}

// Puts the rows of version 1 into the given order (order[i] = the old row index placed at i)
// and generates the other versions anew.
bool TestVersions::placeVersion1(const std::vector<int> &order)
{
    Snapshot c;
    takeSnapshot(c);
    for (int i = 0; i < int(order.size()); ++i) {
        const int p = order[i];
        m_grid.setRow(i + 1, QString::number(c.przeplot[p][0]), c.texts[p]);
        m_przeplot[i][0] = c.przeplot[p][0];
        m_klucze[i] = c.klucze.value(p);
        m_mieszanie[i] = c.mieszanie[p];
    }
    for (auto &row : m_przeplot)
        row.fill(0);
    GenerujPrzeplot();
    m_mieszana1Wer = true;
    setDone(StepButton::Mieszaj1wer, true);
    setDone(StepButton::GrupujWgTypu, false);
    m_pogrupowane = false;
    return true;
}

bool TestVersions::MieszajKolejnosc1Wer()
{
    const int n = m_grid.ilewGridzie();
    if (n < 2)
        throw UserError(QString::fromUtf8(msg::kTooFewTasks));
    if (int(m_przeplot.size()) != n)
        InicjujPrzeplot_i_Klucz();

    m_generator.reseedFromClock();
    std::vector<int> order;
    {
        ProgressGuard progress(*m_host, QString::fromUtf8(msg::kProgressRandomOrder), n - 1);
        // Placed rows are marked apart from their IDs, so a row whose ID is not a number cannot
        // keep the drawing going for ever.
        std::vector<char> placed(n);
        for (int i = 0; i < n; ++i) {
            int r;
            do
                r = m_generator.Random(n);
            while (placed[r]);
            m_host->setProgress(i);
            if (m_host->stopRequested())
                return false;
            placed[r] = 1;
            order.push_back(r);
        }
    }
    return placeVersion1(order);
}

bool TestVersions::SortujAlfabetycznie()
{
    const int n = m_grid.ilewGridzie();
    if (n < 2)
        throw UserError(QString::fromUtf8(msg::kTooFewTasks));
    if (int(m_przeplot.size()) != n)
        InicjujPrzeplot_i_Klucz();

    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    {
        ProgressGuard progress(*m_host, QString::fromUtf8(msg::kProgressAlphabetical), n - 1);
        // Ordinal comparison of UTF-16 code units; equal texts keep their order.
        std::vector<QString> texts;
        for (int r = 1; r <= n; ++r)
            texts.push_back(m_grid.text(r));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return QStringView(texts[a]).compare(QStringView(texts[b]), Qt::CaseSensitive) < 0;
        });
        m_host->setProgress(n - 1);
    }
    return placeVersion1(order);
}

}
