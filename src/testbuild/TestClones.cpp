// Near-copies among the tasks of the current test.
#include "TestClones.h"
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "rtf/Reader.h"
#include <algorithm>

namespace pyt::testbuild {

// The IDs are sorted and made unique, so a task that appears twice in the test is compared only
// once and the pairs come in ID order. With fewer than two distinct tasks there is nothing to
// compare, and no query runs.
QList<quality::SimilarPair> KlonyWTescie(fb::Transaction &tr, const QList<int> &ids, quality::SimilarHost *host)
{
    QList<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.size() < 2)
        return {};
    quality::SearchBank bank;
    {
        // The variant count of every type is loaded, not only the types of the test's tasks; a
        // null count is read as 0.
        fb::Statement st(tr, QStringLiteral("SELECT ID, ILEWARIANTOW FROM TYPY"));
        st.execute();
        while (st.next())
            bank.variants.insert(st.value(0).toInt(), st.isNull(1) ? 0 : st.value(1).toInt());
    }
    // The IN list comes from the sorted IDs: {7, 12} gives "… IN (", "7", ", 12", ") ORDER BY ID",
    // joined into one statement.
    QStringList lines{QStringLiteral("SELECT ID, NR_TYPU, PYTANIE, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10 FROM ZADANIA WHERE ID IN (")};
    for (int i = 0; i < sorted.size(); ++i)
        lines << (i == 0 ? QString() : QStringLiteral(", ")) + QString::number(sorted[i]);
    lines << QStringLiteral(") ORDER BY ID");
    fb::Statement st(tr, bank::joinLines(lines));
    st.execute();
    while (st.next()) {
        quality::TaskTexts t;
        t.id = st.value(0).toInt();
        t.type = st.isNull(1) ? 0 : st.value(1).toInt();
        // Columns 2 onward hold the question and W1 … W10 as RTF. A null column keeps its text
        // empty, and any other column becomes plain text for the comparison.
        for (int i = 0; i < quality::kTexts; ++i)
            if (!st.isNull(2 + i))
                t.texts[size_t(i)] = rtf::plainText(st.value(2 + i).toByteArray());
        bank.tasks.push_back(std::move(t));
    }
    quality::SimilarOptions o;  // the search window's defaults: gather, questions and variants, same type, 20 %
    o.RadioCel = 1;             // targets: the test's tasks
    o.RadioZakres = 0;          // candidates: the test's tasks as well
    o.RadioStartZakres = 0;     // each pair once: the candidates after the target
    quality::SimilarSearch search(bank, {sorted, 0}, o);
    return search.run(host).pairs;
}

QStringList klonyListy(const QList<quality::SimilarPair> &pairs)
{
    QStringList entries;
    for (const quality::SimilarPair &p : pairs)
        entries << QStringLiteral("%1 - klon zadania %2").arg(p.candidate).arg(p.target);
    return entries;
}

}
