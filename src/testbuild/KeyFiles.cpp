// The writers of the key, selection and outline files.
#include "KeyFiles.h"
#include "platform/SaveWhole.h"
#include "VersionsInternal.h"
#include "bank/FData.h"
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "platform/Ansi.h"
#include "platform/Prompter.h"
#include <QDir>
#include <QFileInfo>

namespace pyt::testbuild {

QString filemsg::saveFailed(const QString &file)
{
    return QStringLiteral("Wystąpił błąd podczas próby zapisu pliku:\n") + file;
}

namespace {

const QChar kTab(u'\t');

// An unopened dataset gives no rows. fetchAll comes first, so recordCount covers every row and not
// only those fetched so far.
QList<ListRow> rowsOf(bank::Dataset &list)
{
    QList<ListRow> rows;
    if (!list.isOpen())
        return rows;
    list.fetchAll();
    for (int r = 0; r < list.recordCount(); ++r)
        rows.push_back({list.valueAt(r, list.fieldIndex(QStringLiteral("ID"))).toString(),
                        list.valueAt(r, list.fieldIndex(QStringLiteral("NAZWA"))).toString()});
    return rows;
}

QString numberText(const QVariant &v)
{
    // NULL becomes an empty field, and any other value its integer text.
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

[[noreturn]] void databaseError()
{
    throw UserError(QString::fromUtf8(filemsg::kDatabaseError));
}

}

KeyLists keyListsOf(bank::TFrData &data)
{
    KeyLists l;
    for (const ListRow &r : rowsOf(*data.IBDataSet_D))
        l.sections.insert(r.id.toInt(), r.name);
    l.levels = rowsOf(*data.IBDataSet_P);
    l.standards = rowsOf(*data.IBDataSet_R);
    l.levelsLabel = data.session().NAZWApoziomy;
    l.standardsLabel = data.session().NAZWAstandardy;
    return l;
}

// Every line, the last included, is converted with toAnsi and ended by CR LF.
QByteArray encodeLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += toAnsi(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool saveLines(const QString &path, const QStringList &lines)
{
    return saveWhole(path, encodeLines(lines));
}

// Tabs and line breaks become spaces, so a name can neither split a field nor a line of the
// tab-separated files.
QString fieldText(QString text)
{
    for (QChar c : {QChar(u'\t'), QChar(u'\r'), QChar(u'\n')})
        text.replace(c, QLatin1Char(' '));
    return text;
}

KeyFileWriter::KeyFileWriter(CurrentTest &test, TransactionSource transaction, KeyLists lists)
    : m_test(test), m_transaction(std::move(transaction)), m_lists(std::move(lists))
{
}

// A topic id with no row is a database error. A NULL name gives an empty string.
QString KeyFileWriter::topicName(int topic)
{
    fb::Statement st(m_transaction(), QStringLiteral("SELECT TEMAT FROM TEMATY WHERE ID = :ID"));
    st.set(QStringLiteral("ID"), topic);
    st.execute();
    if (!st.next())
        databaseError();
    return st.isNull(0) ? QString() : st.value(0).toString();
}

// Builds one query: the head, then the ids separated by ", ", then ")". For example, ids 5 and 9
// give head, "5", ", 9", ")". Rows are matched back to grid order by ID.
std::vector<KeyFileWriter::Props> KeyFileWriter::readProps(const QString &head)
{
    const int n = m_test.ilewGridzie();
    std::vector<Props> props;
    // An empty test returns no properties without querying, since "IN ()" would not be valid.
    if (n == 0)
        return props;
    QStringList lines{head};
    for (int r = 1; r <= n; ++r)
        lines << (r == 1 ? QString() : QStringLiteral(", ")) + QString::number(m_test.idNumber(r));
    lines << QStringLiteral(")");
    QHash<int, QVariantList> rows;
    {
        fb::Statement st(m_transaction(), bank::joinLines(lines));
        st.execute();
        for (const QVariantList &row : st.fetchAll())
            rows.insert(row.value(0).toInt(), row);
    }
    QHash<int, QString> topics;
    for (int r = 1; r <= n; ++r) {
        const auto it = rows.constFind(m_test.idNumber(r));
        // A task of the test missing from the result is a database error, and so is a section id
        // not in the lists.
        if (it == rows.constEnd())
            databaseError();
        const QVariantList &row = *it;
        Props p{numberText(row.value(1)), numberText(row.value(2)), numberText(row.value(3)), {}};
        // A task may have no section; it is written with an empty one.
        if (!row.value(4).isNull()) {
            const auto section = m_lists.sections.constFind(row.value(4).toInt());
            if (section == m_lists.sections.constEnd())
                databaseError();
            p.section = *section;
        }
        // A positive topic adds " / name" to the section. Names are fetched once per topic in each
        // call. With no section, the result starts with " / ".
        if (const int topic = row.value(5).isNull() ? 0 : row.value(5).toInt(); topic > 0) {
            if (!topics.contains(topic))
                topics.insert(topic, topicName(topic));
            p.section += QStringLiteral(" / ") + topics.value(topic);
        }
        p.section = fieldText(p.section);
        props.push_back(p);
    }
    return props;
}

QStringList KeyFileWriter::schematLines(int versions, int slots)
{
    TestVersions &tv = m_test.versions();
    const int n = m_test.ilewGridzie();
    // The interleave and key tables are rebuilt when their sizes no longer match the grid, so that
    // every row below has its entries.
    if (int(tv.Przeplot().size()) != n || tv.Klucze().size() != n)
        tv.InicjujPrzeplot_i_Klucz();
    // Versions are clamped to 0 … kVersions and answer slots to 0 … kSlots.
    const int V = qBound(0, versions, kVersions);
    const int A = qBound(0, slots, kSlots);
    const std::vector<Props> props =
        readProps(QStringLiteral("SELECT ID, POZIOM, STANDARD, WAGA, NR_DZIALU, NR_TEMATU, NR_TYPU FROM ZADANIA WHERE ID IN ("));

    QStringList out;
    out << QStringList{QStringLiteral("KluczPTK"), QStringLiteral("Zadania=%1").arg(n), QStringLiteral("Wersje=%1").arg(V),
                       QStringLiteral("Odpowiedzi=%1").arg(A)}.join(kTab);
    out << QStringList{QStringLiteral("LP"), QStringLiteral("Wzór"), QStringLiteral("OK"), QStringLiteral("Złe"),
                       QStringLiteral("Poziom"), QStringLiteral("Stand."), QStringLiteral("Waga"), QStringLiteral("Dział")}
               .join(kTab);
    for (int k = 1; k <= n; ++k) {
        const Props &p = props[k - 1];
        // "Wzór" is the stored key. Every task is written with 1 point for correct and 0 for
        // wrong.
        out << QStringList{QString::number(k), tv.Klucze().value(k - 1), QStringLiteral("1"), QStringLiteral("0"),
                           p.level, p.standard, p.weight, p.section}
                   .join(kTab);
    }
    out << QString();
    out << QStringList{QStringLiteral("Przeplot"), QStringLiteral("g.pseudolosowy="), QString::number(tv.Ziarno())}.join(kTab);
    for (int k = 1; k <= n; ++k) {
        QStringList f{QString::number(k)};
        // Version v's position is read from interleave column v − 1. Version 1 needs no column,
        // since it is grid order.
        for (int v = 2; v <= V; ++v)
            f << QString::number(tv.przeplot(k, v - 1));
        f << QStringLiteral("*=") + QString::number(m_test.idNumber(k));
        out << f.join(kTab);
    }
    out << QString();
    out << QStringLiteral("Poziomy NAZWA=") + fieldText(m_lists.levelsLabel);
    for (const ListRow &r : m_lists.levels)
        out << r.id + kTab + fieldText(r.name);
    out << QString();
    out << QStringLiteral("Standardy NAZWA=") + fieldText(m_lists.standardsLabel);
    for (const ListRow &r : m_lists.standards)
        out << r.id + kTab + fieldText(r.name);
    out << QString();
    out << QStringLiteral("Mieszanie odpowiedzi=");
    QStringList titles;
    // One column per version and slot. For example, V = 2 and A = 3 give 1A 1B 1C 2A 2B 2C, and
    // every task row gets six numbers.
    for (int m = 1; m <= V; ++m)
        for (int s = 1; s <= A; ++s)
            titles << QString::number(m) + QChar(char16_t('A' + s - 1));
    out << titles.join(kTab);
    for (int r = 1; r <= n; ++r) {
        QStringList f;
        for (int m = 1; m <= V; ++m)
            for (int s = 1; s <= A; ++s)
                f << QString::number(tv.Mieszanie(r, m, s));
        out << f.join(kTab);
    }
    return out;
}

// Uses the interleave tables as they stand, with no size check. Each row lists versions 2 … V,
// then "*" and the task id. The seed follows on a last line after "&".
QStringList KeyFileWriter::interleaveLines(int versions) const
{
    const TestVersions &tv = m_test.versions();
    const int n = m_test.ilewGridzie();
    const int V = qBound(0, versions, kVersions);
    QStringList out;
    for (int k = 1; k <= n; ++k) {
        QStringList f{QString::number(k)};
        for (int v = 1; v <= V - 1; ++v)
            f << QString::number(tv.przeplot(k, v));
        f << QStringLiteral("*") + QString::number(m_test.idNumber(k));
        out << f.join(kTab);
    }
    out << QStringLiteral("&") + QString::number(tv.Ziarno());
    return out;
}

QStringList KeyFileWriter::keyLines() const
{
    QStringList out;
    const int n = m_test.ilewGridzie();
    for (int k = 1; k <= n; ++k)
        out << QString::number(k) + kTab + m_test.versions().KluczzMieszanego(k, 1);
    return out;
}

// Reads the same properties without NR_TYPU. An empty test gives only the header line.
QStringList KeyFileWriter::klucz7Lines()
{
    const std::vector<Props> props =
        readProps(QStringLiteral("SELECT ID, POZIOM, STANDARD, WAGA, NR_DZIALU, NR_TEMATU FROM ZADANIA WHERE ID IN ("));
    QStringList out{QStringList{QStringLiteral("LP"), QStringLiteral("OK"), QStringLiteral("Złe"), QStringLiteral("Poziom"),
                                QStringLiteral("Stand."), QStringLiteral("Waga"), QStringLiteral("Dział")}
                        .join(kTab)};
    for (int k = 1; k <= int(props.size()); ++k) {
        const Props &p = props[k - 1];
        out << QStringList{QString::number(k), QStringLiteral("1"), QStringLiteral("0"), p.level, p.standard, p.weight, p.section}
                   .join(kTab);
    }
    return out;
}

QStringList KeyFileWriter::levelsLines() const
{
    QStringList out{QStringLiteral("NAZWA=") + fieldText(m_lists.levelsLabel)};
    for (const ListRow &r : m_lists.levels)
        out << r.id + kTab + fieldText(r.name);
    return out;
}

QStringList KeyFileWriter::standardsLines() const
{
    QStringList out{QStringLiteral("NAZWA=") + fieldText(m_lists.standardsLabel)};
    for (const ListRow &r : m_lists.standards)
        out << r.id + kTab + fieldText(r.name);
    return out;
}

QStringList KeyFileWriter::selectionLines(const TestGrid &grid, bool outline)
{
    QStringList out;
    const int n = grid.ilewGridzie();
    for (int k = 1; k <= n; ++k) {
        // The task id follows "*". In an outline, the task text follows: CR is removed and each LF
        // becomes a tab, so "a\r\nb" becomes "a\tb" and each task stays on one line.
        QString line = QString::number(k) + kTab + QLatin1Char('*') + grid.id(k);
        if (outline) {
            QString text = grid.text(k);
            text.remove(QLatin1Char('\r'));
            text.replace(QLatin1Char('\n'), kTab);
            line += kTab + text;
        }
        out << line;
    }
    return out;
}

bool ZapiszSchematTestu(KeyFileWriter &writer, const QString &file, int versions, int slots)
{
    const QStringList lines = writer.schematLines(versions, slots);
    // On failure, the error is shown with the file name and the result is false.
    if (saveLines(file, lines))
        return true;
    Prompter::current().error(filemsg::saveFailed(file));
    return false;
}

bool ZapiszKluczStary(KeyFileWriter &writer, const QString &base, int versions)
{
    // Every file is attempted even after an earlier one fails. The result is false if any save
    // failed.
    bool all = true;
    auto save = [&all](const QString &path, const QStringList &lines) {
        if (saveLines(path, lines))
            return true;
        Prompter::current().error(filemsg::saveFailed(path));
        all = false;
        return false;
    };
    save(base + QStringLiteral(".TXT"), writer.interleaveLines(versions));
    save(base + QStringLiteral("_Klucz.TXT"), writer.keyLines());
    // Poziomy.txt and Standardy.txt are written only once _Klucz7.Ext has been saved. They go to
    // the folder of base, so "dir/Test1" gives "dir/Poziomy.txt".
    if (save(base + QStringLiteral("_Klucz7.Ext"), writer.klucz7Lines())) {
        const QDir folder = QFileInfo(base).dir();
        save(folder.filePath(QStringLiteral("Poziomy.txt")), writer.levelsLines());
        save(folder.filePath(QStringLiteral("Standardy.txt")), writer.standardsLines());
    }
    return all;
}

}
