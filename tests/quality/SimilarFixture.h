/*
 * Builds in-memory banks for the similar-task search tests: task fills a TaskTexts from a list,
 * pairsText writes found pairs as space-joined "target>candidate" for plain comparison, and
 * randomBank draws a bank from a seed, so each seed always gives the same bank.
 */
#pragma once
// Banks for the similar-task search held in memory: the search reads nothing else.
#include "quality/SimilarSearch.h"
#include <QStringList>
#include <random>

namespace simtest {

using namespace pyt::quality;

// texts: the question, then W1, W2, …
inline TaskTexts task(int id, int type, const QStringList &texts)
{
    TaskTexts t;
    t.id = id;
    t.type = type;
    // Texts beyond kTexts are dropped; missing ones keep their default.
    for (int i = 0; i < texts.size() && i < kTexts; ++i)
        t.texts[size_t(i)] = texts.at(i);
    return t;
}

inline QString pairsText(const QList<SimilarPair> &pairs)
{
    QStringList s;
    for (const SimilarPair &p : pairs)
        s << QStringLiteral("%1>%2").arg(p.target).arg(p.candidate);
    return s.join(QLatin1Char(' '));
}

// Tasks of three types with Polish-like texts; about every fifth a near-copy of an earlier one.
inline SearchBank randomBank(int tasks, quint32 seed, int questionWords = 12)
{
    static const QStringList words = QStringLiteral(
        "oblicz wartość funkcji dla liczby prędkość siła trójkąt okrąg pole źródło żółty ćwiczenie i w na z do że się nie")
        .split(QLatin1Char(' '));
    std::mt19937 rng(seed);
    // Gives 0 … n-1 by modulo; n must be positive.
    auto up = [&](int n) { return int(rng() % quint32(n)); };
    auto sentence = [&](int n) {
        QStringList s;
        for (int i = 0; i < n; ++i)
            s << words[up(int(words.size()))];
        return s.join(QLatin1Char(' '));
    };
    auto edit = [&](QString s, int edits) {
        for (int e = 0; e < edits && !s.isEmpty(); ++e)
            s[up(int(s.size()))] = QChar(u'a' + up(26));
        return s;
    };
    SearchBank b;
    b.variants = {{1, 4}, {2, 2}, {3, 1}};
    for (int id = 1; id <= tasks; ++id) {
        TaskTexts t;
        // Requiring id > 5 means at least five tasks exist, so up never gets zero; the copy keeps
        // the type and variant count.
        if (id > 5 && up(5) == 0) {
            t = b.tasks[size_t(up(int(b.tasks.size())))];
            for (QString &s : t.texts)
                s = edit(s, up(4));
        } else {
            t.type = 1 + up(3);
            t.texts[0] = sentence(2 + up(questionWords));
            // Type 1 gets W1–W4, type 2 W1–W2, type 3 only W1.
            for (int w = 1; w <= b.variants.value(t.type); ++w)
                t.texts[size_t(w)] = sentence(1 + up(4));
        }
        t.id = id * 2;  // IDs with gaps
        b.tasks.push_back(t);
    }
    return b;
}

}
