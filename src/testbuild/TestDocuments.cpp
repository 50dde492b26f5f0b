// ZapiszWersjeRTF: the documents of the versions.
#include "TestDocuments.h"
#include "platform/SaveWhole.h"
#include "VersionsInternal.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "print/BankRender.h"
#include "print/PageSetup.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QtEndian>

namespace pyt::testbuild {

namespace {
// Any inconsistency the writer finds in the bank ends as a UserError with the writer's database
// message. The function never returns, so a branch can end with it.
[[noreturn]] void databaseError()
{
    throw UserError(QString::fromUtf8(writermsg::kDatabaseError));
}
}

std::optional<rtf::Picture> pictureOfBlob(const QByteArray &bytes)
{
    rtf::Picture p;
    // A JPEG is recognised by its start-of-image marker. Only its header is read, through
    // QImageReader, to get the pixel size, and a size that cannot be read rejects the picture.
    if (bytes.startsWith("\xFF\xD8")) {
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        const QSize size = QImageReader(&buf, "JPEG").size();
        if (!size.isValid())
            return std::nullopt;
        p.kind = rtf::Picture::Jpeg;
        p.data = bytes;
        p.width = size.width();
        p.height = size.height();
    } else if (bytes.startsWith("BM") && bytes.size() > 14 + 40) {
        p.kind = rtf::Picture::Dib;
        p.data = bytes.mid(14);
        p.width = qFromLittleEndian<qint32>(p.data.constData() + 4);
        p.height = std::abs(qFromLittleEndian<qint32>(p.data.constData() + 8));
        if (p.width <= 0 || p.height <= 0)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // A 200 × 100 pixel picture gets a goal size of 3000 × 1500 twips.
    p.goalWidth = p.width * 15;  // at 96 dpi, as the pictures are shown in the bank
    p.goalHeight = p.height * 15;
    return p;
}

bool NarysujPodgladTestu(fb::Transaction &tr, const QList<int> &ids, rtf::Document &preview,
                         const print::UstawieniaWydruku &settings)
{
    if (ids.size() < 2)
        return false;
    // Only the first two IDs are read. The LEFT JOIN keeps a task whose type row is missing; its
    // ILE_W and WYP_W are then null.
    fb::Statement st(tr, QStringLiteral("SELECT Z.*, T.ILEWARIANTOW AS ILE_W, T.WARWYPISANE AS WYP_W FROM ZADANIA Z "
                                        "LEFT JOIN TYPY T ON T.ID = Z.NR_TYPU WHERE Z.ID IN (%1, %2)")
                             .arg(ids[0]).arg(ids[1]));
    st.execute();
    std::vector<std::pair<QList<QByteArray>, int>> rows;
    while (st.next()) {
        QList<QByteArray> lines{st.value(st.columnIndex(QStringLiteral("PYTANIE"))).toByteArray()};
        const int variants = std::clamp(toInt(st.value(st.columnIndex(QStringLiteral("ILE_W")))), 0, kSlots);
        // Only the first row returned gets its variant texts, and only when its type prints them
        // (WARWYPISANE 1). The second row keeps only its question.
        if (rows.empty() && toInt(st.value(st.columnIndex(QStringLiteral("WYP_W")))) == 1)
            for (int k = 1; k <= variants; ++k)
                lines << st.value(st.columnIndex(QStringLiteral("W%1").arg(k))).toByteArray();
        rows.emplace_back(lines, variants);
    }
    // Fewer than two rows means that not both tasks were found in the bank.
    if (rows.size() < 2)
        databaseError();
    // The renderer gets an empty source and runs with Podglad set. The preview is emptied first,
    // and each task is drawn at its end, numbered 1 and 2.
    print::RenderSource none;
    print::TaskRenderer r(settings, none);
    r.Podglad = true;
    preview = rtf::Document();
    for (int n = 0; n < 2; ++n) {
        r.LiczbaWariantow = rows[n].second;
        r.Pozycja = preview.length();
        r.NarysujZadanie(preview, rows[n].first, 1, 1, QString(), n + 1);
    }
    return true;
}

// For j = -1 the suffix is "_AUTOR_PTK.RTF". For j = 0 it is "_1.RTF" for a pupil and
// "_1_AUTOR.RTF" for the author.
QString documentSuffix(int j, bool author)
{
    if (j < 0)
        return QStringLiteral("_AUTOR_PTK.RTF");
    return author ? QStringLiteral("_%1_AUTOR.RTF").arg(j + 1) : QStringLiteral("_%1.RTF").arg(j + 1);
}

namespace {

QString idList(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QStringLiteral(", "));
}

// A text counts only when its plain text holds something besides whitespace, so an RTF text with
// formatting alone is treated as empty.
bool hasText(const QByteArray &rtfText)
{
    return !rtfText.isEmpty() && !rtf::plainText(rtfText).trimmed().isEmpty();
}

}

// Everything read from the bank for one run, filled by load and read by build and its helpers. The
// three document caches are keyed by the file name or by the raw RTF bytes, so identical texts are
// parsed once.
struct TestDocuments::Data {
    struct Task {
        int type = 0, group = 0;
        // Always eleven entries, taken from columns 3 … 13.
        QList<QByteArray> texts;  // the question, W1 … W10 (null: empty)
        QList<QByteArray> pictures;
    };
    struct Type {
        int variants = 0;
        bool individual = false;
        QByteArray schema;
    };
    struct Group {
        QString name;
        QByteArray intro;
        QList<QByteArray> pictures;
        // The number of the test's distinct tasks in the group; the group's start and end lines
        // are written only when it is above 1.
        int inTest = 0;
    };
    QHash<int, Task> tasks;
    QHash<int, Type> types;
    QHash<int, Group> groups;
    QList<int> typeOrder;  // TypyWTescie
    QHash<QString, rtf::Document> files;  // the introduction and the second file, read once
    QHash<QByteArray, rtf::Document> texts;  // the task texts, parsed once for every version
    QHash<QByteArray, rtf::Document> pieces;  // group introductions and answer schemas
};

TestDocuments::TestDocuments(CurrentTest &test, TransactionSource transaction, const print::UstawieniaWydruku &settings,
                             const TestWriterOptions &options, TestWriterHost &host)
    : m_test(test), m_transaction(std::move(transaction)), m_settings(settings), m_options(options), m_host(host)
{
}

TestDocuments::~TestDocuments() = default;

void TestDocuments::load()
{
    // The data is loaded once per object. m_data is set only at the very end, so an exception part
    // way through leaves nothing loaded, and the next build reads again.
    if (m_data)
        return;
    auto data = std::make_unique<Data>();
    fb::Transaction &tr = m_transaction();
    QList<int> ids;
    // Grid rows are 1-based. Repeated IDs are collapsed, so the IN list names each task once.
    for (int r = 1; r <= m_test.ilewGridzie(); ++r)
        if (!ids.contains(m_test.idNumber(r)))
            ids << m_test.idNumber(r);
    const QString in = idList(ids);
    {
        fb::Statement st(tr, QStringLiteral("SELECT ID, NR_TYPU, NR_GRUPY, PYTANIE, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10 "
                                            "FROM ZADANIA WHERE ID IN (") + in + QLatin1Char(')'));
        st.execute();
        while (st.next()) {
            Data::Task t;
            t.type = toInt(st.value(1));
            t.group = toInt(st.value(2));
            for (int c = 3; c < 14; ++c)
                t.texts << st.value(c).toByteArray();
            data->tasks.insert(toInt(st.value(0)), t);
        }
    }
    {
        // A task's pictures are kept in their ID order. Rows with a null BLOB, or for a task that
        // was not loaded, are skipped.
        fb::Statement st(tr, QStringLiteral("SELECT NR_ZADANIA, BITMAPA FROM BITMAPY WHERE NR_ZADANIA IN (") + in
                                 + QStringLiteral(") ORDER BY NR_ZADANIA, ID"));
        st.execute();
        while (st.next())
            if (!st.value(1).isNull() && data->tasks.contains(toInt(st.value(0))))
                data->tasks[toInt(st.value(0))].pictures << st.value(1).toByteArray();
    }
    {
        // typeOrder holds the distinct type numbers of the test's tasks in the order the query
        // returns them; frontMatter writes the schemas in this order.
        fb::Statement st(tr, QStringLiteral("select distinct nr_typu from zadania where id in(") + in + QLatin1Char(')'));
        st.execute();
        while (st.next())
            data->typeOrder << toInt(st.value(0));
        fb::Statement ty(tr, QStringLiteral("SELECT ID, ILEWARIANTOW, WARWYPISANE, SCHEMAT FROM TYPY"));
        ty.execute();
        // Every type is loaded, with its variant count clamped to 0 … kSlots. individual is true
        // only when WARWYPISANE is 1.
        while (ty.next())
            data->types.insert(toInt(ty.value(0)),
                               {std::clamp(toInt(ty.value(1)), 0, kSlots), toInt(ty.value(2)) == 1, ty.value(3).toByteArray()});
    }
    // Only tasks with a group above 0 are counted, per group. A counted group missing from GRUPY
    // stops the run with the database error.
    QSet<int> groupIds;
    for (auto it = data->tasks.cbegin(); it != data->tasks.cend(); ++it)
        if (it->group > 0) {
            groupIds.insert(it->group);
            ++data->groups[it->group].inTest;
        }
    if (!groupIds.isEmpty()) {
        const QString gin = idList(QList<int>(groupIds.begin(), groupIds.end()));
        fb::Statement st(tr, QStringLiteral("SELECT ID, NAZWA, WSTEP FROM GRUPY WHERE ID IN (") + gin + QLatin1Char(')'));
        st.execute();
        QSet<int> found;
        while (st.next()) {
            Data::Group &g = data->groups[toInt(st.value(0))];
            g.name = st.value(1).toString();
            g.intro = st.value(2).toByteArray();
            found.insert(toInt(st.value(0)));
        }
        if (found != groupIds)
            databaseError();
        fb::Statement pics(tr, QStringLiteral("SELECT NR_GRUPY, BITMAPA FROM BITMAPYGRUP WHERE NR_GRUPY IN (") + gin
                                   + QStringLiteral(") ORDER BY NR_GRUPY, ID"));
        pics.execute();
        while (pics.next())
            if (!pics.value(1).isNull())
                data->groups[toInt(pics.value(0))].pictures << pics.value(1).toByteArray();
    }
    // The introduction and the second file are read once. A file that cannot be opened is not
    // stored, and insertFile then reaches an empty document through operator[].
    for (const QString &file : {m_settings.PLIKWSTEP, m_settings.PLIKNSTR.toString()})
        if (!file.isEmpty()) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                data->files.insert(file, rtf::read(f.readAll()));
        }
    m_data = std::move(data);
}

// The text and its paragraph mark share the character format, with the default paragraph format.
void TestDocuments::appendLine(rtf::Document &doc, const QString &text, const rtf::CharFormat &f) const
{
    doc.appendText(text, f);
    doc.appendParagraph(f, rtf::ParaFormat{});
}

void TestDocuments::appendRtf(rtf::Document &doc, const QByteArray &rtfText) const
{
    // Each distinct RTF text is parsed and trimmed only once per run, then copied from the cache.
    auto it = m_data->pieces.constFind(rtfText);
    if (it == m_data->pieces.cend()) {
        rtf::Document piece = rtf::read(rtfText);
        // A stored text ends with its own paragraph mark: the piece ends where its text ends.
        while (piece.paragraphs().size() > 1 && piece.paragraphs().last().runs.isEmpty())
            piece.remove(piece.length() - 1, 1);
        it = m_data->pieces.insert(rtfText, piece);
    }
    // The piece goes at the end, and a paragraph mark in the format found there follows it, so the
    // next text starts a new paragraph.
    doc.insert(doc.length(), *it);
    doc.appendParagraph(doc.formatAt(doc.length()), rtf::ParaFormat{});
}

void TestDocuments::appendPictures(rtf::Document &doc, const QList<QByteArray> &pictures) const
{
    // Each picture that pictureOfBlob can read is followed by three empty paragraphs. Bytes it
    // cannot read are skipped without notice.
    for (const QByteArray &bytes : pictures)
        if (const auto p = pictureOfBlob(bytes)) {
            doc.appendPicture(*p);
            doc.appendParagraph({}, rtf::ParaFormat{});
            doc.appendParagraph({}, rtf::ParaFormat{});
            doc.appendParagraph({}, rtf::ParaFormat{});
        }
}

// A type missing from TYPY stops the run with the database error. A schema without visible text
// adds nothing; any other schema comes after a line holding a single space.
void TestDocuments::appendSchema(rtf::Document &doc, int type) const
{
    const auto it = m_data->types.constFind(type);
    if (it == m_data->types.cend())
        databaseError();
    if (hasText(it->schema)) {
        appendLine(doc, QStringLiteral(" "));
        appendRtf(doc, it->schema);
    }
}

void TestDocuments::frontMatter(rtf::Document &doc, int j, bool author) const
{
    const print::UstawieniaWydruku &s = m_settings;
    // Each leading "^p" is stripped, and in pupils' documents it becomes an empty line above the
    // heading. For example, TEKSTWER "^p^pWersja " with j = 0 gives two empty lines and then
    // "Wersja 1"; in the key document the heading ends in "1 - klucz Pytalnik.".
    QString heading = s.TEKSTWER + (j < 0 ? QStringLiteral("1 - klucz Pytalnik.") : QString::number(j + 1));
    while (heading.startsWith(QLatin1String("^p"))) {
        heading.remove(0, 2);
        if (!author)
            appendLine(doc, QString());
    }
    appendLine(doc, heading, print::slotFormat(s.E, false, 1.0));
    auto insertFile = [&](const QString &file) {
        const rtf::Document &piece = m_data->files[file];
        doc.insert(doc.length(), piece);
        appendLine(doc, QString());
    };
    // The introduction is left out of the author's documents when AUTOWORD and AUTORPUSTAKOL are
    // both set.
    if (!s.PLIKWSTEP.isEmpty() && !(s.AUTOWORD && author && s.AUTORPUSTAKOL))
        insertFile(s.PLIKWSTEP);
    // Schemas are placed here only when they are not printed before each type's tasks further
    // down.
    if (s.DRUKSCHEMAT && !s.schemasBeforeTypes())
        for (int type : m_data->typeOrder)
            appendSchema(doc, type);
    if (!s.PLIKNSTR.toString().isEmpty())
        insertFile(s.PLIKNSTR.toString());
    appendLine(doc, QString());
}

std::optional<rtf::Document> TestDocuments::build(int j, bool author)
{
    load();
    const print::UstawieniaWydruku &s = m_settings;
    const bool special = m_options.TrybSpecjalny;
    const TestVersions &tv = m_test.versions();
    // The bank's side of the renderer, and the interleave entry "[k]" of the teacher's versions.
    struct Source : print::BankRenderSource {
        const TestVersions &tv;
        Source(fb::Transaction &tr, const TestVersions &v) : BankRenderSource(tr), tv(v) {}
        QString przeplot(int number, int version) override { return QString::number(tv.przeplot(number, version)); }
    };
    Source source(m_transaction(), tv);
    print::TaskRenderer r(s, source, &Prompter::current());
    r.Komentarze = m_options.Komentarze;
    r.DataDoPrezentacji = m_options.DataDoPrezentacji;
    r.InnyNizWord2016 = m_options.InnyNizWord2016;
    r.IgnorujBrakStatystyk = m_ignoreStatistics;
    r.Teksty = &m_data->texts;
    // When build ends by any path, the renderer's choice about missing statistics is copied back.
    // A choice made while writing one document therefore holds for the later documents of the same
    // run.
    const ScopeGuard keep([&] { m_ignoreStatistics = r.IgnorujBrakStatystyk; });

    rtf::Document doc;
    rtf::CharFormat base;
    base.font = s.T.fontName();
    base.size = 20;
    doc.lastParagraph().markFormat = base;
    if (!special)
        frontMatter(doc, j, author);

    const int n = m_test.ilewGridzie();
    int group = 0;
    bool open = false;
    int lastType = -1;
    QString groupName;
    for (int i = 0; i < n; ++i) {
        m_host.setProgress(i);
        // The stop check runs before each task; a stop returns nullopt, and nothing is written.
        if (m_host.stopRequested() || m_test.PrzerwijPostep)
            return std::nullopt;
        // Versions j ≥ 1 take their row order from przeplot. Version 0 and the key document (j =
        // -1) keep the grid order.
        const int row = j >= 1 ? tv.przeplot(i + 1, j) : i + 1;
        const int id = m_test.idNumber(row);
        const auto t = m_data->tasks.constFind(id);
        if (t == m_data->tasks.cend())
            databaseError();
        // On a change of group, an open group is first closed with a black end line and an empty
        // line. The new group's start line appears only when it has more than one task in the
        // test, but its introduction and pictures are always written.
        if (t->group != group) {
            if (open) {
                rtf::CharFormat black = base;
                black.color = Qt::black;
                appendLine(doc, QStringLiteral(" **Koniec zadań z grupy ") + groupName + QStringLiteral(" **"), black);
                appendLine(doc, QString(), black);
                open = false;
            }
            group = t->group;
            // The index of the paragraph that was last before the group's opening; the paragraphs
            // from there up to, but not including, the current last one are then marked to stay
            // with the next.
            const int opening = int(doc.paragraphs().size()) - 1;
            if (group > 0) {
                const Data::Group &g = m_data->groups[group];
                groupName = g.name;
                if (g.inTest > 1) {
                    appendLine(doc, QStringLiteral(" **Początek zadań z grupy ") + g.name + QStringLiteral("** "), base);
                    open = true;
                }
                if (hasText(g.intro)) {
                    appendLine(doc, QStringLiteral(" "), base);
                    appendRtf(doc, g.intro);
                }
                appendPictures(doc, g.pictures);
            }
            // With tasks kept whole a group's opening goes with its first task.
            if (s.AUTOWORD && s.NIEZAWIJAC)
                for (int p = opening; p < doc.paragraphs().size() - 1; ++p)
                    doc.paragraphsForBuilding()[p].format.keepNext = true;
        }
        // Schemas inside the tasks are printed only for versions grouped by type. lastType gives
        // each run of tasks of one type a single schema.
        if (s.DRUKSCHEMAT && s.schemasBeforeTypes() && tv.Pogrupowane() && t->type != lastType) {
            lastType = t->type;
            appendSchema(doc, t->type);
        }
        QString key;
        // The key document takes its key by position from Klucze. Other versions use
        // KluczzMieszanego with the 1-based row and version. Author documents outside the special
        // mode append "<*id> ".
        if (author || special) {
            key = j < 0 ? tv.Klucze().value(i) : tv.KluczzMieszanego(i + 1, j + 1);
            if (author && !special)
                key += QStringLiteral("<*%1> ").arg(id);
        }
        const auto type = m_data->types.constFind(t->type);
        const int variants = type == m_data->types.cend() ? 0 : type->variants;
        QList<QByteArray> lines{t->texts.value(0)};
        // For an individual type, slot k of version j shows the variant OryginalnyWariant names,
        // and an out-of-range answer falls back to k. For example, if slot 2 maps to 4, W4 is
        // printed second. The key document keeps the stored order.
        if (type != m_data->types.cend() && type->individual)
            for (int slot = 1; slot <= variants; ++slot) {
                const int w = j < 0 ? slot : tv.OryginalnyWariant(i + 1, j + 1, slot);
                lines << t->texts.value(w >= 1 && w <= kSlots ? w : slot);
            }
        r.LiczbaWariantow = variants;
        r.Pozycja = doc.length();
        // In the special mode, a false from NarysujZadaniePPT ends the build the same way as a
        // stop.
        if (special) {
            if (!r.NarysujZadaniePPT(doc, lines, t->type, id, key, i + 1))
                return std::nullopt;
        } else {
            r.NarysujZadanie(doc, lines, j, id, key, i + 1);
        }
        appendPictures(doc, t->pictures);
    }
    if (open) {
        // A group still open at the end is closed like any other.
        rtf::CharFormat black = base;
        black.color = Qt::black;
        appendLine(doc, QStringLiteral(" **Koniec zadań z grupy ") + groupName + QStringLiteral(" **"), black);
        appendLine(doc, QString(), black);
    }
    return doc;
}

bool TestDocuments::save(const rtf::Document &doc, const QString &path, bool author)
{
    // The page setup goes onto a copy, so the built document is unchanged. A failed save throws a
    // UserError, so the function returns only true.
    rtf::Document out = doc;
    print::applyPageSetup(out, m_settings, author, m_options.WejsciowkiA5);
    const QByteArray bytes = rtf::write(out);
    if (!saveWhole(path, bytes))
        throw UserError(filemsg::saveFailed(path));
    return true;
}

bool TestDocuments::ZapiszWersjeRTF(bool author, const QString &base, QStringList &saved)
{
    const bool special = m_options.TrybSpecjalny;
    // The choice to ignore missing statistics starts afresh with each run.
    m_ignoreStatistics = false;
    // The special mode writes one version. Author runs start at the key document (j = -1): with
    // SpinAutorskich 2 they write _AUTOR_PTK, _1_AUTOR and _2_AUTOR.
    const int count = special ? 1 : (author ? m_options.SpinAutorskich : m_test.LiczbaWersji);
    const int n = m_test.ilewGridzie();
    for (int j = author ? -1 : 0; j < count; ++j) {
        const QString path = base + documentSuffix(j, author);
        m_host.startDocument(path, n);
        // The document is built before any question about overwriting. When the overwrite is
        // declined, the document is not saved, but documentDone is still reported.
        const auto doc = build(j, author);
        if (!doc)
            return false;
        if (QFileInfo::exists(path)) {
            Message m;
            m.caption = QString::fromUtf8(writermsg::kCaption);
            m.text = writermsg::overwrite(path);
            m.icon = Icon::Question;
            m.buttons = Yes | No;
            if (Prompter::current().show(m) != Yes) {
                m_host.documentDone();
                continue;
            }
        }
        save(*doc, path, author);
        saved << path;
        m_host.documentDone();
    }
    return true;
}

}
