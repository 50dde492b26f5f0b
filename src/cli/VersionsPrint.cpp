// The versions of a test as pytalnik-cli prints them.
#include "VersionsPrint.h"
#include "bank/BankDatabase.h"
#include "fb/Firebird.h"
#include <QHash>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

// Slots start at 1: slot 1 is A and slot 3 is C.
QString letter(int slot)
{
    return QString(QChar(char16_t('A' + slot - 1)));
}

}

QString printVersions(TestVersions &tv, bank::BankDatabase &db, int versions)
{
    // The number of variants of each task's type, to print only the slots the task uses.
    QHash<int, int> variants;
    fb::Statement st(db.transaction(), QStringLiteral(
        "SELECT Z.ID, T.ILEWARIANTOW FROM ZADANIA Z LEFT JOIN TYPY T ON T.ID = Z.NR_TYPU"));
    st.execute();
    // A task whose type is missing or has no variant count gets 0, so no answer order is printed
    // for it. Other counts are clamped to 0..kSlots.
    while (st.next())
        variants.insert(st.value(0).toInt(), st.isNull(1) ? 0 : qBound(0, st.value(1).toInt(), kSlots));

    // n is the number of tasks in the grid, which is also the number of positions in each version.
    const int n = tv.grid().ilewGridzie();
    QString out = QStringLiteral("Ziarno: %1\n").arg(tv.Ziarno());
    for (int v = 1; v <= versions; ++v) {
        out += QStringLiteral("\nWersja %1\npoz.\tID\tklucz\tkolejność odpowiedzi (pole=wariant)\n").arg(v);
        for (int pos = 1; pos <= n; ++pos) {
            // Version 1 lists the grid rows in order. Later versions map each position through the
            // interleave of version v-1.
            const int row = v == 1 ? pos : tv.przeplot(pos, v - 1);
            const int id = tv.grid().idNumber(row);
            QStringList order;
            for (int s = 1; s <= variants.value(id); ++s)
                order << letter(s) + QLatin1Char('=') + QString::number(tv.OryginalnyWariant(pos, v, s));
            out += QStringLiteral("%1\t%2\t%3\t%4\n").arg(pos).arg(id).arg(tv.KluczzMieszanego(pos, v), order.join(QLatin1Char(' ')));
        }
        QStringList counts;
        // The key letter counts are printed only when PoliczRozklad succeeds for the version;
        // otherwise the Rozkład line stays empty.
        if (tv.PoliczRozklad(v))
            for (int l = 1; l <= tv.MaksDyst(); ++l)
                counts << letter(l) + QLatin1Char('=') + QString::number(tv.Rozklad(v, l));
        out += QStringLiteral("Rozkład: %1\n").arg(counts.join(QLatin1Char(' ')));
    }
    return out;
}

