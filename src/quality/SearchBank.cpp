/*
 * Reads the bank into memory with two queries. The first reads the variant count of every type,
 * and the second reads every task in ID order with its eleven rich-text fields turned into plain
 * text. indexOf relies on that order for its binary search.
 */
#include "SearchBank.h"
#include "fb/Firebird.h"
#include "rtf/Reader.h"
#include <algorithm>

namespace pyt::quality {

int SearchBank::indexOf(int id) const
{
    const auto it = std::lower_bound(tasks.begin(), tasks.end(), id, [](const TaskTexts &t, int v) { return t.id < v; });
    return it != tasks.end() && it->id == id ? int(it - tasks.begin()) : -1;
}

SearchBank readSearchBank(fb::Transaction &tr)
{
    SearchBank bank;
    {
        fb::Statement st(tr, QStringLiteral("SELECT ID, ILEWARIANTOW FROM TYPY"));
        st.execute();
        while (st.next())
            bank.variants.insert(st.value(0).toInt(), st.isNull(1) ? 0 : st.value(1).toInt());
    }
    fb::Statement st(tr, QStringLiteral("SELECT ID, NR_TYPU, PYTANIE, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10 "
                                        "FROM ZADANIA ORDER BY ID"));
    st.execute();
    while (st.next()) {
        TaskTexts t;
        t.id = st.value(0).toInt();
        t.type = st.isNull(1) ? 0 : st.value(1).toInt();
        // Columns 2 to 12 fill texts 0 to 10, and a null column leaves its text empty.
        for (int i = 0; i < kTexts; ++i)
            if (!st.isNull(2 + i))
                t.texts[size_t(i)] = rtf::plainText(st.value(2 + i).toByteArray());
        bank.tasks.push_back(std::move(t));
    }
    return bank;
}

}
