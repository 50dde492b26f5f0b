/*
 * Builds a demo bank whose content is random but fixed by a seed. It first creates an empty bank
 * through bazy_nowe and loads the shipped print schemas. Then it writes authors, sections with
 * five topics each, task types, groups, tasks with their histories, pictures, and near-copies of
 * some tasks. Every random choice goes through Gen, a wrapper over mt19937, so the same options
 * give the same bank. Rows carry explicit IDs, so every table's generator is reset before the
 * final commit.
 */
#include "DemoBank.h"
#include "BankCheck.h"
#include "Schema.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <QBuffer>
#include <QImage>
#include <random>

namespace pyt::bank {

namespace {

// Words that sentence() draws from at random, with equal odds.
const char *const kWords[] = {
    "zadanie", "liczba", "równanie", "wartość", "funkcja", "wykres", "trójkąt", "okrąg", "prędkość", "siła",
    "energia", "długość", "pole", "objętość", "kąt", "punkt", "prosta", "odcinek", "średnia", "wynik",
    "uczeń", "nauczyciel", "szkoła", "lekcja", "książka", "zdanie", "wyraz", "litera", "głoska", "przyroda",
    "roślina", "zwierzę", "woda", "powietrze", "ziemia", "rzeka", "góra", "miasto", "państwo", "historia",
    "król", "wojna", "pokój", "wiek", "rok", "miesiąc", "dzień", "godzina", "minuta", "czas",
    "oblicz", "wskaż", "zaznacz", "podaj", "uzasadnij", "porównaj", "wyjaśnij", "określ", "narysuj", "odczytaj",
    "jest", "będzie", "był", "może", "musi", "należy", "który", "która", "które", "jeżeli",
    "większy", "mniejszy", "równy", "prawdziwy", "fałszywy", "poprawny", "żółty", "źródło", "ćwiczenie", "następny",
    "w", "na", "z", "do", "od", "przez", "dla", "oraz", "lub", "i", "że", "się", "nie", "po", "przy",
};
// The count is derived from the array, so adding a word needs no other change.
constexpr int kWordCount = int(sizeof kWords / sizeof kWords[0]);

const char *const kSurnames[] = {"Nowak", "Kowalska", "Wiśniewski", "Wójcik", "Kamińska", "Lewandowski", "Zieliński",
                                 "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska", "Jankowski", "Mazur", "Krawczyk"};
const char *const kSections[] = {"Algebra", "Geometria", "Fizyka", "Chemia", "Biologia", "Historia", "Język polski",
                                 "Geografia"};
const char *const kTypes[][2] = {{"Wybór jednokrotny", "4"}, {"Wybór wielokrotny", "5"}, {"Prawda/Fałsz", "2"},
                                 {"Odpowiedź otwarta", "1"}, {"Dopasowanie", "6"}};

class Gen {
public:
    explicit Gen(quint32 seed) : m_rng(seed) {}
    // Reduced modulo n; n of zero or less always gives 0.
    int upTo(int n) { return n <= 0 ? 0 : int(m_rng() % quint32(n)); }  // 0 … n-1
    // Both ends are included: between(4, 16) gives 4 to 16.
    int between(int a, int b) { return a + upTo(b - a + 1); }
    // Example: chance(20) is true for 20 of the 100 values upTo(100) can return.
    bool chance(int percent) { return upTo(100) < percent; }

    QString sentence(int words)
    {
        QString s;
        for (int i = 0; i < words; ++i) {
            QString w = QString::fromUtf8(kWords[upTo(kWordCount)]);
            // Only the first word is capitalised. About one sentence in five ends with a question
            // mark.
            if (i == 0)
                w[0] = w[0].toUpper();
            s += (i ? QStringLiteral(" ") : QString()) + w;
        }
        return s + (chance(20) ? QStringLiteral("?") : QStringLiteral("."));
    }

    // A rich text of 1 to maxSentences sentences, now and then a bold or italic word, a new paragraph.
    QByteArray richText(int minSentences, int maxSentences)
    {
        rtf::Document doc;
        rtf::CharFormat plain = rtf::defaultTaskFormat();
        const int n = between(minSentences, maxSentences);
        for (int i = 0; i < n; ++i) {
            // A paragraph break can come before any sentence except the first.
            if (i && chance(15))
                doc.appendParagraph(plain, {});
            const QString s = sentence(between(4, 16)) + QLatin1Char(' ');
            if (chance(20)) {
                rtf::CharFormat f = plain;
                (chance(50) ? f.bold : f.italic) = true;
                // Each sentence ends with a space, so a space is always found. The first word and
                // its space get bold or italic, and the rest stays plain.
                const int cut = int(s.indexOf(QLatin1Char(' ')));
                doc.appendText(s.left(cut + 1), f);
                doc.appendText(s.mid(cut + 1), plain);
            } else {
                doc.appendText(s, plain);
            }
        }
        return rtf::write(doc);
    }

    // A few characters changed, inserted or removed, never inside a paragraph break.
    QString nearCopy(QString text, int edits)
    {
        // The letter set includes a space, so edits can also split or join words.
        static const QString letters = QStringLiteral("abcdefghijklmnoprstuwyząćęłńóśźż ");
        for (int e = 0; e < edits && !text.isEmpty(); ++e) {
            const int at = upTo(int(text.size()));
            // An edit that lands on a line break is skipped but still counted, so fewer than edits
            // changes can result.
            if (text[at] == QLatin1Char('\r') || text[at] == QLatin1Char('\n'))
                continue;
            const QChar c = letters[upTo(int(letters.size()))];
            switch (upTo(3)) {
            case 0: text[at] = c; break;
            case 1: text.insert(at, c); break;
            default: text.remove(at, 1); break;
            }
        }
        return text;
    }

    QByteArray picture()
    {
        QImage img(between(40, 160), between(30, 120), QImage::Format_RGB32);
        // The background takes 24 random bits, while each of the six squares forces its alpha byte
        // to opaque.
        img.fill(QColor::fromRgb(m_rng() & 0xFFFFFF));
        for (int k = 0; k < 6; ++k) {
            const int x = upTo(img.width()), y = upTo(img.height());
            const QRgb c = m_rng() | 0xFF000000u;
            // Squares are 10 by 10 pixels, clipped at the right and bottom edges.
            for (int dy = 0; dy < 10 && y + dy < img.height(); ++dy)
                for (int dx = 0; dx < 10 && x + dx < img.width(); ++dx)
                    img.setPixel(x + dx, y + dy, c);
        }
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        // The image is saved as BMP or JPEG with equal odds.
        img.save(&b, chance(50) ? "BMP" : "JPEG");
        return bytes;
    }

private:
    std::mt19937 m_rng;
};

// Passed to bazy_nowe, answering false to both of the host's questions.
struct DemoHost : BankHost {
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

// The near-copies come from a generator of their own, so the tasks before them stay as they were.
void plantNearCopies(fb::Transaction &tr, fb::Statement &insert, const DemoBankOptions &o, std::vector<NearCopy> *copies)
{
    // XOR with a constant gives this a stream of its own, distinct from the main generator seeded
    // with o.seed.
    Gen g(o.seed ^ 0x6b43a9b5u);
    std::vector<int> originals(size_t(o.tasks));
    for (int i = 0; i < o.tasks; ++i)
        originals[size_t(i)] = i + 1;
    // A partial shuffle: each of the first nearCopies slots is swapped with a random slot at or
    // after it, so the originals chosen are distinct. Example: with 5 tasks and 2 copies, two
    // different task IDs end up in slots 0 and 1.
    for (int i = 0; i < o.nearCopies && i < o.tasks; ++i)
        std::swap(originals[size_t(i)], originals[size_t(i + g.upTo(o.tasks - i))]);
    fb::Statement read(tr, QStringLiteral("select ID, PYTANIE, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, KLUCZ, NR_TYPU, NR_AUTORA, "
                                          "DATA, NR_DZIALU, PRZEST_WAR, POZIOM, STANDARD, NR_TEMATU, WAGA, KOMENTARZ, NR_GRUPY "
                                          "from ZADANIA where ID = ?"));
    for (int i = 0; i < o.nearCopies && i < o.tasks; ++i) {
        // Copies take the IDs right after the generated tasks: with 100 tasks, 101, 102 and so on.
        const int original = originals[size_t(i)], copy = o.tasks + i + 1;
        read.set(0, original);
        read.execute();
        read.next();
        QVariantList v;
        for (int c = 0; c < read.columnCount(); ++c)
            v << read.value(c);
        read.close();
        v[0] = copy;
        // Columns 1 to 11 are PYTANIE and W1 to W10. The question is always altered when present,
        // and each answer with even odds.
        for (int f = 1; f <= 11; ++f) {
            if (v[f].isNull() || (f > 1 && g.chance(50)))
                continue;
            const QString text = rtf::plainText(v[f].toByteArray());
            rtf::Document doc;
            // The question gets 1 to a fiftieth of its length in edits (400 characters gives 1 to
            // 8), each answer gets one. The text is rebuilt as plain text in the default format,
            // so the original bold and italic are lost.
            doc.insertText(0, g.nearCopy(text, f == 1 ? g.between(1, std::max(1, int(text.size()) / 50)) : 1),
                           rtf::defaultTaskFormat());
            v[f] = rtf::write(doc);
        }
        // The select lists its columns in the same order as the task insert, so the values bind by
        // position.
        for (int c = 0; c < v.size(); ++c)
            insert.set(c, v.at(c));
        insert.execute();
        if (copies)
            copies->push_back({copy, original});
    }
}

}

bool makeDemoBank(BankDatabase &db, BankSession &s, const DemoBankOptions &o, const std::function<void(int)> &progress,
                  std::vector<NearCopy> *copies)
{
    DemoHost host;
    // The only false return: the new bank could not be created.
    if (!bazy_nowe(db, s, host))
        return false;
    // The print schemas of a new bank, so that a demo bank prints as one made by the program does;
    // the tasks' types are the demo's own, which its tasks are written for.
    loadShippedSchemas(db);
    Gen g(o.seed);
    fb::Transaction &tr = db.transaction();
    auto run = [&](const QString &sql, const QVariantList &values) {
        fb::Statement st(tr, sql);
        for (int i = 0; i < values.size(); ++i)
            st.set(i, values.at(i));
        st.execute();
    };
    const int authors = int(std::size(kSurnames)), sections = int(std::size(kSections)), topicsPer = 5;
    for (int i = 0; i < authors; ++i)
        run(QStringLiteral("insert into AUTORZY (ID, NAZWISKO) values (?, ?)"), {i + 1, QString::fromUtf8(kSurnames[i])});
    for (int i = 0; i < sections; ++i) {
        run(QStringLiteral("insert into DZIALY (ID, NAZWA) values (?, ?)"), {i + 1, QString::fromUtf8(kSections[i])});
        // Topic IDs run on across sections: section i (from 0) holds IDs i*5+1 to i*5+5.
        for (int t = 0; t < topicsPer; ++t)
            run(QStringLiteral("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (?, ?, ?)"),
                {i * topicsPer + t + 1, i + 1, QStringLiteral("Temat %1.%2 ").arg(i + 1).arg(t + 1) + g.sentence(3)});
    }
    std::vector<int> variants;
    for (int i = 0; i < int(std::size(kTypes)); ++i) {
        variants.push_back(QByteArray(kTypes[i][1]).toInt());
        run(QStringLiteral("insert into TYPY (ID, NAZWA, SCHEMAT, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) values (?, ?, ?, ?, ?, ?)"),
            {i + 1, QString::fromUtf8(kTypes[i][0]), g.richText(1, 2), variants.back(), i == 0 ? 1 : 0, 1});
    }
    // One group per 50 tasks, at least one: 120 tasks give 2 groups.
    const int groups = std::max(1, o.tasks / 50);
    for (int i = 0; i < groups; ++i)
        run(QStringLiteral("insert into GRUPY (ID, NAZWA, WSTEP) values (?, ?, ?)"),
            {i + 1, QStringLiteral("Grupa %1").arg(i + 1), g.richText(2, 6)});
    // IDs of the levels and standards already in the new bank; an empty list falls back to ID 1
    // below.
    const QStringList levels = db.firstColumn(QStringLiteral("select ID from POZIOMY order by ID"));
    const QStringList standards = db.firstColumn(QStringLiteral("select ID from STANDARDY order by ID"));

    fb::Statement task(tr, QStringLiteral("insert into ZADANIA (ID, PYTANIE, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, KLUCZ, "
                                          "NR_TYPU, NR_AUTORA, DATA, NR_DZIALU, PRZEST_WAR, POZIOM, STANDARD, NR_TEMATU, WAGA, "
                                          "KOMENTARZ, NR_GRUPY) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                          "?, ?, ?, ?, ?)"));
    fb::Statement hist(tr, QStringLiteral("insert into HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA) values (?, ?, ?, ?, ?, ?)"));
    const QDateTime start(QDate(2015, 9, 1), QTime(0, 0));  // dates only, as the editor stores them
    int historyId = 0;
    for (int id = 1; id <= o.tasks; ++id) {
        const int type = g.upTo(int(variants.size()));
        const int nv = variants[size_t(type)];
        const int section = g.upTo(sections);
        QVariantList v{id, g.richText(1, 8)};
        QString key;
        for (int w = 1; w <= 10; ++w) {
            // Answers are written only for types with more than one variant; a one-variant type
            // leaves all ten null and has no key.
            if (w <= nv && nv > 1) {
                v << g.richText(1, 2);
                // The first answer enters the key with 60% odds, the others with 25%. The first
                // type takes at most one letter. Example: with four variants, picking answers 1
                // and 3 gives "AC".
                if (g.chance(w == 1 ? 60 : 25) && (type != 0 || key.isEmpty()))
                    key += QChar(u'A' + w - 1);
            } else {
                v << QVariant();
            }
        }
        if (nv > 1 && key.isEmpty())
            key = QStringLiteral("A");
        // Values follow the insert's column order. PRZEST_WAR can be 1 only with more than two
        // variants. The topic is drawn from the task's own section in 85% of tasks.
        v << (key.isEmpty() ? QVariant() : QVariant(key)) << type + 1 << g.upTo(authors) + 1
          << start.addDays(g.upTo(3000)) << section + 1 << (nv > 2 && g.chance(50) ? 1 : 0)
          << levels.value(g.upTo(int(levels.size())), QStringLiteral("1")).toInt()
          << standards.value(g.upTo(int(standards.size())), QStringLiteral("1")).toInt()
          << (g.chance(85) ? QVariant(section * topicsPer + g.upTo(topicsPer) + 1) : QVariant()) << g.between(1, 3)
          << (g.chance(30) ? QVariant(g.richText(1, 3)) : QVariant())
          << (g.chance(10) ? QVariant(g.upTo(groups) + 1) : QVariant());
        for (int i = 0; i < v.size(); ++i)
            task.set(i, v.at(i));
        task.execute();
        // Zero to twice historyPerTask history rows, historyPerTask on average. MOC ranges from
        // -0.50 to 0.99.
        const int h = o.historyPerTask > 0 ? g.between(0, 2 * o.historyPerTask) : 0;
        for (int k = 0; k < h; ++k) {
            const QVariantList hv{++historyId, id, start.addDays(g.upTo(3000)), g.between(-50, 99) / 100.0, g.between(0, 100),
                                  g.between(0, 30)};
            for (int i = 0; i < hv.size(); ++i)
                hist.set(i, hv.at(i));
            hist.execute();
        }
        // Every 2000 tasks, the work is committed with the transaction kept open and progress is
        // reported with the task ID reached.
        if (id % 2000 == 0) {
            db.commitRetaining();
            if (progress)
                progress(id);
        }
    }
    // Picture IDs count p for both tables, so each table gets gaps. About four in five pictures go
    // to a task, the rest to a group.
    for (int p = 1; p <= o.pictures && o.tasks > 0; ++p) {
        if (g.chance(80))
            run(QStringLiteral("insert into BITMAPY (ID, NR_ZADANIA, BITMAPA) values (?, ?, ?)"), {p, g.upTo(o.tasks) + 1, g.picture()});
        else
            run(QStringLiteral("insert into BITMAPYGRUP (ID, NR_GRUPY, BITMAPA) values (?, ?, ?)"), {p, g.upTo(groups) + 1, g.picture()});
    }
    // Near-copies reuse the task insert statement and its column order.
    plantNearCopies(tr, task, o, copies);
    // The generators continue after the rows written here.
    for (const Table &t : schemaTables())
        resetGenerator(db, t.name, t.generator);
    db.commit();
    if (progress)
        progress(o.tasks + std::min(o.nearCopies, o.tasks));
    return true;
}

}
