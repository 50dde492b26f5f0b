// The rules of the key confirmation window.
#include "KeyConfirm.h"
#include "bank/FData.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "testbuild/CurrentTest.h"

namespace pyt::testbuild {

KeyConfirm::KeyConfirm(TestVersions &versions, int row, int variants)
    : m_versions(versions), m_row(row), m_variants(qBound(0, variants, kSlots))
{
}

QString KeyConfirm::storedKey() const
{
    // Klucze is indexed from 0 and rows from 1. A row outside the list gives an empty string.
    return m_versions.Klucze().value(m_row - 1);
}

int KeyConfirm::position(int v) const
{
    // Version 1 shows tasks in grid order. For any other version, the interleave column v − 1 is
    // searched for the position showing row R. The result is 0 when none does.
    if (v == 1)
        return m_row;
    const int n = int(m_versions.Przeplot().size());
    for (int p = 1; p <= n; ++p)
        if (m_versions.przeplot(p, v - 1) == m_row)
            return p;
    return 0;
}

QString KeyConfirm::keyInVersion(int v) const
{
    const int pos = position(v);
    return pos > 0 ? m_versions.KluczzMieszanego(pos, v) : QString();
}

bool KeyConfirm::change(int v, const QString &letters)
{
    const int mask = KluczNaMaske(letters);
    // The chosen letters must mark as many answers as the stored key. Otherwise the warning is
    // shown and nothing changes.
    if (IleWZbiorze(quint32(KluczNaMaske(storedKey())) << 1) != IleWZbiorze(quint32(mask) << 1)) {
        Message m;
        m.caption = QString::fromUtf8(confirmmsg::kCountCaption);
        m.text = QString::fromUtf8(confirmmsg::kCountDiffers);
        m.icon = Icon::Warning;
        Prompter::current().show(m);
        return false;
    }
    QString newKey;
    // The new key is rebuilt in slot order from the mask, so "CA" becomes "AC".
    for (int i = 0; i < kSlots; ++i)
        if (mask & (1 << i))
            newKey += QChar(char16_t('A' + i));
    // The swap happens only when the task has a position in version v. The result is still true
    // when it has none.
    if (const int pos = position(v); pos > 0) {
        m_versions.ZamianaDystrMieszany(pos, v, newKey, keyInVersion(v));
        m_versions.setZmianyNiezapisane(true);
    }
    return true;
}

std::optional<int> prepareKeyConfirm(bank::TFrData &data, TestVersions &versions, int taskId)
{
    QVariant przestWar, type;
    {
        fb::Statement st(data.database().transaction(), QStringLiteral("SELECT PRZEST_WAR, NR_TYPU FROM ZADANIA WHERE ID = ?"));
        st.set(0, taskId);
        st.execute();
        // A task no longer in the bank gives nullopt without a message.
        if (!st.next())
            return std::nullopt;
        przestWar = st.value(0);
        type = st.value(1);
    }
    // Only PRZEST_WAR = 1 allows reordering. NULL or any other value is refused with the warning.
    if (przestWar.isNull() || przestWar.toInt() != 1) {
        Prompter::current().show({QString::fromUtf8(testmsg::kCaption), QString::fromUtf8(confirmmsg::kNotReorderable),
                                  Icon::Warning, Ok, Ok, true});
        return std::nullopt;
    }
    if (!versions.PrzeplotAktualny())
        versions.InicjujPrzeplot_i_Klucz();
    const QVariant variants = data.Ile_Wariantow(type);
    // A type with no variant count gives 0.
    return variants.isNull() ? 0 : variants.toInt();
}

}
