#pragma once
// A bank for the spell-check tests: tasks with known and unknown words of the fixture dictionary.
#include "../data/DataTestHelpers.h"
#include "fb/Firebird.h"
#include "rtf/Writer.h"

namespace spelltest {

inline QByteArray rtfOf(const QString &text)
{
    rtf::Document doc;
    doc.appendText(text, rtf::defaultTaskFormat());
    return rtf::write(doc);
}

// texts: the question, then W1 …; a null string leaves the field null.
inline void addTask(pyt::bank::TFrData &d, int id, const QStringList &texts)
{
    QStringList cols{QStringLiteral("PYTANIE")}, params{QStringLiteral(":T0")};
    for (int i = 1; i <= 10; ++i) {
        cols << QStringLiteral("W%1").arg(i);
        params << QStringLiteral(":T%1").arg(i);
    }
    fb::Statement st(d.database().transaction(),
                     QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, NR_AUTORA, NR_DZIALU, KLUCZ, %1, POZIOM, STANDARD, WAGA, "
                                    "PRZEST_WAR, DATA) VALUES (:ID, 1, 1, 1, 'A', %2, 1, 1, 1, 0, '2024-03-07')")
                         .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    st.set(QStringLiteral("ID"), id);
    for (int i = 0; i <= 10; ++i) {
        const QString t = texts.value(i);
        st.set(QStringLiteral("T%1").arg(i), t.isNull() ? QVariant() : QVariant(rtfOf(t)));
    }
    st.execute();
}

// The lists every task needs, and the three tasks of the tests:
//   1  clean;  2  unknown words in the question and W2;  3  no question, W1 and W3 (W2 null).
inline void addSpellTasks(pyt::bank::TFrData &d)
{
    d.executeWrite({"INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (1, 'Nowak')"});
    d.executeWrite({"INSERT INTO DZIALY (ID, NAZWA) VALUES (1, 'Zoologia')"});
    d.executeWrite({"INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Jednokrotny', 4, 1, 1)"});
    addTask(d, 1, {QStringLiteral("Ala ma koty."), QStringLiteral("kot"), QStringLiteral("koty")});
    addTask(d, 2, {QStringLiteral("Ala ma kto, kto?"), QStringLiteral("pies"), QStringLiteral("wartośc kto")});
    addTask(d, 3, {QString(), QStringLiteral("Kot kto"), QString(), QStringLiteral("zadanie xyz.")});
    d.database().commitRetaining();
}

}
