/*
 * Moves tasks between a bank's tables and the exchange Item form. loadItems reads the requested
 * tasks in chunks, together with their type, section, topic, pictures and comment, and returns
 * them in the order asked, each key reduced to its variant letters. storeItems imports within a
 * single transaction: it checks the author, section and forced type, plans a section, topic and
 * type for every item, and asks the host before creating whatever is missing. Only then does it
 * add the missing rows, reserve ID ranges from the generators, insert tasks and pictures, and
 * commit. Both sides share the TYPY rows in TypeRow form.
 */
#include "BankExchange.h"
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <map>

namespace pyt::exchange {

namespace {

// A null value reads as 0.
int toInt(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

// One TYPY row: n is the variant count clamped to 0..10, single and individual are true only for
// the value 1, and individual false means the variants come from the schema; storeItems uses id 0
// for a type still to be created.
struct TypeRow {
    int id = 0;
    QString name;
    int n = 0;
    bool single = false;
    bool individual = true;
    QVariant schema;
};

// Rows come in ID order, so any search that stops at the first fit picks the lowest ID.
QList<TypeRow> typeRows(fb::Transaction &tr)
{
    QList<TypeRow> types;
    fb::Statement st(tr, QStringLiteral("SELECT ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE, SCHEMAT FROM TYPY ORDER BY ID"));
    st.execute();
    for (const QVariantList &row : st.fetchAll())
        types.append({toInt(row[0]), row[1].toString(), qBound(0, toInt(row[2]), 10), toInt(row[3]) == 1, toInt(row[4]) == 1, row[5]});
    return types;
}

// Maps column 0 to column 1 for every row of sql; when an ID repeats, the last row wins.
QHash<int, QString> names(fb::Transaction &tr, const QString &sql)
{
    QHash<int, QString> out;
    fb::Statement st(tr, sql);
    st.execute();
    while (st.next())
        out.insert(toInt(st.value(0)), st.value(1).toString());
    return out;
}

// The variant lines of an answer schema: lines opened by "A." or "A)"; without such lines, every
// line with text.
QList<rtf::Document> schemaVariants(const QVariant &schema, int n)
{
    // The marker takes a letter in either case; e.g. schema "A. tak / B. nie" with n = 3 gives
    // "tak", "nie" and "C".
    static const QRegularExpression marker(QStringLiteral("^\\s*[A-Za-z][.)]\\s*"));
    QStringList all, marked;
    const QString text = schema.isNull() ? QString() : rtf::plainText(schema.toByteArray());
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n\v]+")))) {
        if (line.trimmed().isEmpty())
            continue;
        all << line.trimmed();
        const auto m = marker.match(line);
        if (m.hasMatch())
            marked << line.mid(m.capturedLength()).trimmed();
    }
    // Falls back to all lines only when not a single line was marked.
    const QStringList &lines = marked.isEmpty() ? all : marked;
    QList<rtf::Document> out;
    for (int s = 0; s < n; ++s)
        out << detail::plainDocument(lines.value(s, QString(QChar(char16_t(u'A' + s)))));
    return out;
}

// Comma-separated IDs starting at position from, at most count of them, stopping at the list's
// end.
QString idList(const QList<int> &ids, qsizetype from, qsizetype count)
{
    QStringList s;
    for (qsizetype i = from; i < from + count && i < ids.size(); ++i)
        s << QString::number(ids[i]);
    return s.join(QStringLiteral(", "));
}

}

// Throws UserError for an ID that is not in the bank; keys replace the stored keys only when there
// is one for each ID, matched by position.
QList<Item> loadItems(fb::Transaction &tr, const QList<int> &ids, const QStringList &keys)
{
    const QList<TypeRow> typeList = typeRows(tr);
    QHash<int, TypeRow> types;
    for (const TypeRow &t : typeList)
        types.insert(t.id, t);
    const QHash<int, QString> sections = names(tr, QStringLiteral("SELECT ID, NAZWA FROM DZIALY"));
    const QHash<int, QString> topics = names(tr, QStringLiteral("SELECT ID, TEMAT FROM TEMATY"));

    QHash<int, Item> byId;
    // 1200 IDs, for instance, take three statements: 500, 500 and 200.
    constexpr qsizetype kChunk = 500;  // the server takes at most 1500 values in one IN list
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const QString in = idList(ids, from, kChunk);
        fb::Statement st(tr, QStringLiteral("SELECT ID, PYTANIE, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, KLUCZ, NR_TYPU, NR_DZIALU, "
                                            "NR_TEMATU, PRZEST_WAR, KOMENTARZ FROM ZADANIA WHERE ID IN (")
                                 + in + u')');
        st.execute();
        while (st.next()) {
            Item item;
            item.id = toInt(st.value(0));
            item.question = st.isNull(1) ? rtf::Document() : rtf::read(st.value(1).toByteArray());
            const auto type = types.constFind(toInt(st.value(13)));
            int n = 0;
            if (type != types.constEnd()) {
                n = type->n;
                item.single = type->single;
                item.typeName = type->name;
                item.schemaVariants = !type->individual;
            } else {
                // With an unknown type, n is the highest non-null W column (column 1 + s holds
                // Ws), e.g. W1 to W4 filled gives 4.
                for (int s = 10; s >= 1 && n == 0; --s)
                    if (!st.isNull(1 + s))
                        n = s;
                item.single = false;
            }
            // Only set in the known-type branch, so type is valid here.
            if (item.schemaVariants)
                item.variants = schemaVariants(type->schema, n);
            else
                for (int s = 1; s <= n; ++s)
                    item.variants << (st.isNull(1 + s) ? rtf::Document() : rtf::read(st.value(1 + s).toByteArray()));
            // An open task: a type of one variant without text is no choice at all.
            if (n == 1 && !item.schemaVariants && item.variants.first().isEmpty())
                item.variants.clear();
            item.key = st.value(12).toString();
            item.section = sections.value(toInt(st.value(14)));
            // A topic is kept only when its section was found.
            item.topic = item.section.isEmpty() ? QString() : topics.value(toInt(st.value(15)));
            item.shuffle = toInt(st.value(16)) == 1;
            if (!st.isNull(17)) {
                rtf::Document c = rtf::read(st.value(17).toByteArray());
                // A comment is kept when it has visible text or any length.
                if (!c.plainText().trimmed().isEmpty() || c.length() > 0)
                    item.comment = std::move(c);
            }
            byId.insert(item.id, std::move(item));
        }
        // Pictures are read per chunk in ID order and attached only to tasks of this chunk that
        // were found.
        fb::Statement pics(tr, QStringLiteral("SELECT NR_ZADANIA, BITMAPA FROM BITMAPY WHERE BITMAPA IS NOT NULL AND NR_ZADANIA IN (") + in
                                   + QStringLiteral(") ORDER BY ID"));
        pics.execute();
        while (pics.next()) {
            auto it = byId.find(toInt(pics.value(0)));
            if (it != byId.end())
                it->pictures << pics.value(1).toByteArray();
        }
    }
    QList<Item> items;
    items.reserve(ids.size());
    const bool ownKeys = keys.size() == ids.size();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        auto it = byId.constFind(ids[i]);
        if (it == byId.constEnd())
            throw UserError(QStringLiteral("Nie ma w bazie zadania nr %1").arg(ids[i]));
        // Copied, so a repeated ID yields the same task again.
        Item item = *it;
        const QString raw = ownKeys ? keys[i] : item.key;
        QString key;
        // Only letters from A up to the last variant's letter are kept, each once, then sorted:
        // with three variants, "CADA" gives "AC".
        for (const QChar c : raw)
            if (c >= u'A' && c < QChar(char16_t(u'A' + item.variants.size())) && !key.contains(c))
                key += c;
        std::sort(key.begin(), key.end());
        item.key = key;
        items.append(std::move(item));
    }
    return items;
}

// ---- storing ----

namespace {

// One variant or none means an open question; e.g. 4 with single gives "Jednokrotny wybór (4
// war.)".
QString typeLabel(int n, bool single)
{
    if (n <= 1)
        return QStringLiteral("Pytanie otwarte");
    return (single ? QStringLiteral("Jednokrotny wybór (%1 war.)") : QStringLiteral("Wielokrotny wybór (%1 war.)")).arg(n);
}

// Prefix for import errors: the item's line, then its name or the name derived from its question.
QString where(const Item &item)
{
    const QString name = item.name.isEmpty() ? detail::questionName(item) : item.name;
    return QStringLiteral("Wiersz %1, pytanie „%2”: ").arg(item.line).arg(name);
}

}

// Every refusal before the commit stops the whole import; when the host refuses the creations, the
// outcome is returned with refused set and the list of what would have been created, without a
// commit.
ImportOutcome storeItems(fb::Attachment &att, const QList<Item> &items, const ImportOptions &options, ImportHost &host)
{
    ImportOutcome outcome;
    fb::Transaction tr(att);
    auto exists = [&tr](const QString &table, int id) {
        fb::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(table));
        st.set(0, id);
        st.execute();
        return st.next() && st.value(0).toInt() > 0;
    };
    if (!exists(QStringLiteral("AUTORZY"), options.author))
        throw UserError(QStringLiteral("Nie ma w bazie autora o ID %1").arg(options.author));
    // A section of 0 means no default section was chosen.
    if (options.section != 0 && !exists(QStringLiteral("DZIALY"), options.section))
        throw UserError(QStringLiteral("Nie ma w bazie działu o ID %1").arg(options.section));
    QList<TypeRow> types = typeRows(tr);
    // Points into types; with a forced type typeIndex never runs, so types does not grow and the
    // pointer stays valid.
    const TypeRow *forced = nullptr;
    if (options.type != 0) {
        for (const TypeRow &t : types)
            if (t.id == options.type)
                forced = &t;
        if (!forced)
            throw UserError(QStringLiteral("Nie ma w bazie typu zadań o ID %1").arg(options.type));
    }
    std::map<QString, int> sections;  // name -> ID (0: to be created)
    for (auto [id, name] : names(tr, QStringLiteral("SELECT ID, NAZWA FROM DZIALY")).asKeyValueRange())
        sections[name] = id;
    // Keyed by section name and topic, since topic names can repeat across sections.
    std::map<std::pair<QString, QString>, int> topics;
    {
        fb::Statement st(tr, QStringLiteral("SELECT D.NAZWA, T.TEMAT, T.ID FROM TEMATY T JOIN DZIALY D ON D.ID = T.NR_DZIALU"));
        st.execute();
        while (st.next())
            topics[{st.value(0).toString(), st.value(1).toString()}] = toInt(st.value(2));
    }

    // What each task takes: its section and topic by name, its type by index into types.
    struct Plan {
        QString section, topic;
        int type = -1;
    };
    QList<Plan> plans;
    QStringList missing;
    // Order of choice: a type with the item's name and variant count (an open item fits n <= 1);
    // else a new type under that name if no type uses it and it has at most 50 characters; else
    // the first individual type with the same count and single flag; else a new type named by
    // typeLabel. Returns an index into types; new entries keep id 0.
    auto typeIndex = [&](const Item &item) -> int {
        const int count = int(item.variants.size());
        if (!item.typeName.isEmpty()) {
            for (int i = 0; i < types.size(); ++i)
                if (types[i].name == item.typeName && (types[i].n == count || (count == 0 && types[i].n <= 1)))
                    return i;
            bool taken = false;
            for (const TypeRow &t : types)
                taken = taken || t.name == item.typeName;
            if (!taken && item.typeName.size() <= 50) {
                // A new type has at least one variant and is single only when it has variants.
                types.append({0, item.typeName, std::max(count, 1), item.single && count > 0, true, {}});
                missing << QStringLiteral("Typ: ") + item.typeName;
                return int(types.size()) - 1;
            }
        }
        for (int i = 0; i < types.size(); ++i) {
            const TypeRow &t = types[i];
            // Schema types are skipped in the automatic choice, because their variants come from
            // the schema.
            if (!t.individual)
                continue;
            if (count == 0 ? t.n <= 1 : (t.n == count && t.single == item.single))
                return i;
        }
        QString name = typeLabel(count, item.single);
        for (const TypeRow &t : types)
            if (t.name == name)
                name += QStringLiteral(" – import");
        types.append({0, name, std::max(count, 1), item.single && count > 0, true, {}});
        missing << QStringLiteral("Typ: ") + name;
        return int(types.size()) - 1;
    };
    QString defaultSection;
    if (options.section != 0)
        for (const auto &[name, id] : sections)
            if (id == options.section)
                defaultSection = name;
    for (const Item &item : items) {
        Plan p;
        // The item's own section wins over the default; a topic is kept only with the item's own
        // section.
        p.section = item.section.isEmpty() ? defaultSection : item.section;
        p.topic = item.section.isEmpty() ? QString() : item.topic;
        if (p.section.isEmpty())
            throw UserError(where(item) + QStringLiteral("pytanie nie należy do żadnej kategorii, a nie podano działu.\nNie wczytano żadnego zadania."));
        if (p.section.size() > 50 || p.topic.size() > 50)
            throw UserError(where(item) + QStringLiteral("nazwa działu lub tematu ma więcej niż 50 znaków.\nNie wczytano żadnego zadania."));
        // Each missing section or topic is listed once; later items find the 0 entry.
        if (!sections.count(p.section)) {
            sections[p.section] = 0;
            missing << QStringLiteral("Dział: ") + p.section;
        }
        if (!p.topic.isEmpty() && !topics.count({p.section, p.topic})) {
            topics[{p.section, p.topic}] = 0;
            missing << QStringLiteral("Temat: ") + p.section + QStringLiteral(" / ") + p.topic;
        }
        if (forced) {
            // An item with more variants than the forced type allows is refused; fewer are
            // accepted.
            if (item.variants.size() > forced->n)
                throw UserError(where(item) + QStringLiteral("pytanie ma %1 wariantów, a typ „%2” tylko %3.\nNie wczytano żadnego zadania.")
                                                  .arg(item.variants.size())
                                                  .arg(forced->name)
                                                  .arg(forced->n));
        } else {
            p.type = typeIndex(item);
        }
        plans.append(p);
    }
    // What would be created is reported even when the host refuses.
    outcome.created = missing;
    if (!missing.isEmpty() && !host.mayCreate(missing)) {
        outcome.refused = true;
        return outcome;
    }

    // The generator's value counts as the last of count reserved IDs: 103 with count 3 gives the
    // range 101–103.
    auto nextIds = [&tr](const char *generator, int count) {
        return int(fb::generatorValue(tr, QString::fromLatin1(generator), count)) - count + 1;
    };
    // Sections are created before topics, because a topic's NR_DZIALU is read from sections.
    for (auto &[name, id] : sections)
        if (id == 0) {
            id = nextIds("IDAUTOD", 1);
            fb::Statement st(tr, QStringLiteral("INSERT INTO DZIALY (ID, NAZWA) VALUES (?, ?)"));
            st.set(0, id);
            st.set(1, name);
            st.execute();
        }
    for (auto &[key, id] : topics)
        if (id == 0) {
            id = nextIds("IDAUTOY", 1);
            fb::Statement st(tr, QStringLiteral("INSERT INTO TEMATY (ID, NR_DZIALU, TEMAT) VALUES (?, ?, ?)"));
            st.set(0, id);
            st.set(1, sections[key.first]);
            st.set(2, key.second);
            st.execute();
        }
    for (TypeRow &t : types)
        if (t.id == 0) {
            t.id = nextIds("IDAUTOT", 1);
            // WARWYPISANE 1 makes every new type individual.
            fb::Statement st(tr, QStringLiteral("INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (?, ?, ?, ?, 1)"));
            st.set(0, t.id);
            st.set(1, t.name);
            st.set(2, t.n);
            st.set(3, t.single ? 1 : 0);
            st.execute();
        }
    auto firstId = [&tr](const QString &table) {
        fb::Statement st(tr, QStringLiteral("SELECT MIN(ID) FROM ") + table);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    };
    // Each task gets the lowest level and standard ID, or null when the table is empty.
    const QVariant level = firstId(QStringLiteral("POZIOMY")), standard = firstId(QStringLiteral("STANDARDY"));
    // The creation date is today at midnight.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));

    // One range covers all tasks and another all pictures, so IDs are consecutive in item order.
    int taskId = items.isEmpty() ? 0 : nextIds("IDAUTOZ", int(items.size()));
    int pictureCount = 0;
    for (const Item &item : items)
        pictureCount += int(item.pictures.size());
    int pictureId = pictureCount ? nextIds("IDAUTOB", pictureCount) : 0;
    // WAGA is always 1; there are 22 parameters, 0 to 21.
    fb::Statement task(tr, QStringLiteral("INSERT INTO ZADANIA (ID, PYTANIE, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, KLUCZ, NR_TYPU, "
                                          "NR_AUTORA, DATA, NR_DZIALU, PRZEST_WAR, POZIOM, STANDARD, NR_TEMATU, WAGA, KOMENTARZ) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"));
    fb::Statement picture(tr, QStringLiteral("INSERT INTO BITMAPY (ID, NR_ZADANIA, BITMAPA) VALUES (?, ?, ?)"));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        const Plan &p = plans[i];
        const TypeRow &type = forced ? *forced : types[p.type];
        task.set(0, taskId);
        task.set(1, QVariant(rtf::write(item.question)));
        for (int s = 0; s < 10; ++s) {
            // A variant is stored only for an individual type, within its n and when not empty;
            // every other W column is null.
            const bool stored = type.individual && s < item.variants.size() && s < type.n && !item.variants[s].isEmpty();
            task.set(2 + s, stored ? QVariant(rtf::write(item.variants[s])) : QVariant());
        }
        QString key;
        // Letters beyond the type's variants are dropped: with n = 4, "ACE" becomes "AC"; an empty
        // key is stored as null.
        for (const QChar c : item.key)
            if (c.unicode() - 'A' < type.n)
                key += c;
        task.set(12, key.isEmpty() ? QVariant() : QVariant(key));
        task.set(13, type.id);
        task.set(14, options.author);
        task.set(15, today);
        task.set(16, sections[p.section]);
        task.set(17, item.shuffle ? 1 : 0);
        task.set(18, level);
        task.set(19, standard);
        task.set(20, p.topic.isEmpty() ? QVariant() : QVariant(topics[{p.section, p.topic}]));
        task.set(21, item.comment ? QVariant(rtf::write(*item.comment)) : QVariant());
        task.execute();
        for (const QByteArray &pic : item.pictures) {
            picture.set(0, pictureId++);
            picture.set(1, taskId);
            picture.set(2, pic);
            picture.execute();
        }
        // New IDs are reported in item order.
        outcome.ids << taskId++;
    }
    // Nothing is committed until every task and picture has been inserted.
    tr.commit();
    return outcome;
}

namespace importmsg {
// Picks the Polish plural: 1 gives "zadanie", 22 gives "zadania", and 12 or 0 give "zadań".
QString summary(const ImportOutcome &o, const QList<Skipped> &skipped)
{
    const qsizetype n = o.ids.size();
    const QString word = n == 1 ? QStringLiteral("zadanie")
                         : (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20)) ? QStringLiteral("zadania")
                                                                                                : QStringLiteral("zadań");
    QString text = QStringLiteral("Wczytano %1 %2.").arg(n).arg(word);
    if (!skipped.isEmpty()) {
        text += QStringLiteral("\nPominięto pytania innych rodzajów:");
        // Each skipped question shows its name, its kind and its line.
        for (const Skipped &s : skipped)
            text += QStringLiteral("\n„%1” (%2, wiersz %3)").arg(s.name, s.kind).arg(s.line);
    }
    return text;
}
}

}
