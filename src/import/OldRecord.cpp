/*
 * Turns one record of an old table into a row of the new bank's table. The constructor matches
 * each target column to a source field by case-insensitive name once, so row only has to index.
 * The free functions convert the old codes of AUTOWORD and ORIENT and strip a leader from
 * pictures. row advances the schema counter, so one OldRecordCopy should see a table's records in
 * order.
 */
#include "OldRecord.h"

namespace pyt::import {

// head reaches 3 bytes past the limit, so a three-byte start that begins at byte 64 is still
// found, and the earlier of the two starts wins. For example, 8 leader bytes then "BM" give at 8
// and the bytes from 8 on. A start at 0, or none, returns the bytes whole.
QByteArray pictureFromOldField(const QByteArray &bytes)
{
    // Old fields may keep a few bytes of their own before the picture itself.
    constexpr qsizetype kLeaderLimit = 64;
    const QByteArray head = bytes.left(kLeaderLimit + 3);
    qsizetype at = -1;
    for (const char *start : {"BM", "\xFF\xD8\xFF"}) {
        const qsizetype i = head.indexOf(start);
        if (i >= 0 && (at < 0 || i < at))
            at = i;
    }
    return at > 0 ? bytes.mid(at) : bytes;
}

// Taken with autorpustakolFromOld: d 0 gives AUTOWORD 0 and AUTORPUSTAKOL 1, d 1 gives 1 and 1, d
// 11 gives 1 and 0, and any other d gives 0 and 0.
int autowordFromOld(int d)
{
    return d == 1 || d == 11 ? 1 : 0;
}

int autorpustakolFromOld(int d)
{
    return d == 0 || d == 1 ? 1 : 0;
}

// For example, 0x10D keeps 0x0D, 13, which is above 9, so the result is 2 + 1 = 3; 7 stays 7, and
// 12 gives 2.
int orientFromOld(int value)
{
    const int o = value & 0xFF;
    return o <= 9 ? o : 2 + (o % 2);
}

// A target column with no field of the same name gets index -1 and kind Other. m_picture is looked
// up only for ZADANIA, so picture() is empty for every other table.
OldRecordCopy::OldRecordCopy(const bank::Table &target, const std::vector<OldField> &source) : m_target(target)
{
    auto find = [&](const QString &name) {
        for (size_t i = 0; i < source.size(); ++i)
            if (source[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    for (const bank::Column &c : target.columns) {
        const int i = find(c.name);
        m_sourceIndex.push_back(i);
        m_sourceKind.push_back(i >= 0 ? source[size_t(i)].kind : OldFieldKind::Other);
    }
    m_id = find(QStringLiteral("ID"));
    if (target.name == QLatin1String("ZADANIA"))
        m_picture = find(QStringLiteral("BITMAPA"));
}

QVariantList OldRecordCopy::row(const QVariantList &values)
{
    const bool schemat = m_target.name == QLatin1String("SCHEMAT");
    const bool zadania = m_target.name == QLatin1String("ZADANIA");
    // out starts with one null per column, so AUTOWORD can write AUTORPUSTAKOL at its index
    // whether that column comes before or after it.
    QVariantList out;
    for (size_t c = 0; c < m_target.columns.size(); ++c)
        out << QVariant();
    auto columnIndex = [&](const char *name) {
        for (size_t c = 0; c < m_target.columns.size(); ++c)
            if (m_target.columns[c].name == QLatin1String(name))
                return qsizetype(c);
        return qsizetype(-1);
    };
    for (size_t c = 0; c < m_target.columns.size(); ++c) {
        const QString &name = m_target.columns[c].name;
        const int s = m_sourceIndex[c];
        if (s < 0) {
            // A SCHEMAT row without an old ID gets 1 for the first row, then 2, and so on from
            // this object's m_schemaId.
            if (schemat && name == QLatin1String("ID"))
                out[qsizetype(c)] = ++m_schemaId;
            else if (zadania && name == QLatin1String("STANDARD"))
                out[qsizetype(c)] = 1;
            continue;  // any other stays as it is: empty, or set by AUTOWORD
        }
        // A record shorter than the field list yields null for the values it lacks.
        const QVariant v = s < values.size() ? values.at(s) : QVariant();
        if (name == QLatin1String("AUTOWORD")) {
            const int d = v.toInt();
            out[qsizetype(c)] = autowordFromOld(d);
            const qsizetype pusta = columnIndex("AUTORPUSTAKOL");
            // When AUTORPUSTAKOL has a source field of its own and comes later in the target, that
            // value replaces this one.
            if (pusta >= 0)
                out[pusta] = autorpustakolFromOld(d);
        } else if (name == QLatin1String("ORIENT")) {
            out[qsizetype(c)] = v.isNull() ? QVariant() : QVariant(orientFromOld(v.toInt()));
        } else if (m_sourceKind[c] == OldFieldKind::Logical) {
            out[qsizetype(c)] = v.toBool() ? 1 : 0;  // "True" 1, "False" and empty 0
        } else {
            out[qsizetype(c)] = v;
        }
    }
    return out;
}

QByteArray OldRecordCopy::picture(const QVariantList &values) const
{
    if (m_picture < 0 || m_picture >= values.size())
        return {};
    const QVariant v = values.at(m_picture);
    if (v.isNull())
        return {};
    // A string value is turned into Latin-1 bytes; any other type is read as a byte array.
    return pictureFromOldField(v.typeId() == QMetaType::QString ? v.toString().toLatin1() : v.toByteArray());
}

QVariant OldRecordCopy::sourceId(const QVariantList &values) const
{
    return m_id >= 0 && m_id < values.size() ? values.at(m_id) : QVariant();
}

}
