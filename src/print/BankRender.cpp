/*
 * Reads what the task renderer needs from a bank through SQL in the given transaction: each task's
 * comment, its classification names and one history row for a date, plus the stored print schemas.
 * renderTasks reads each requested task in turn, numbers it and passes its question and variant
 * lines to a TaskRenderer in the chosen layout, all into one RTF document.
 */
#include "print/BankRender.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"

namespace pyt::print {

std::optional<QByteArray> BankRenderSource::komentarz(int taskId)
{
    fb::Statement st(tr_, QStringLiteral("SELECT KOMENTARZ FROM ZADANIA WHERE ID = :ID"));
    st.set(QStringLiteral("ID"), taskId);
    st.execute();
    // No row and a null column both give nullopt.
    if (!st.next() || st.value(0).isNull())
        return std::nullopt;
    return st.value(0).toByteArray();
}

Klasyfikacja BankRenderSource::klasyfikacja(int taskId)
{
    fb::Statement st(tr_, QStringLiteral(
        "SELECT D.NAZWA DZIAL, Y.TEMAT, A.NAZWISKO, S.NAZWA STANDARD, P.NAZWA POZIOM, G.NAZWA GRUPA, "
        "Z.NR_TEMATU, Z.NR_GRUPY FROM ZADANIA Z "
        "LEFT JOIN DZIALY D ON D.ID = Z.NR_DZIALU LEFT JOIN TEMATY Y ON Y.ID = Z.NR_TEMATU "
        "LEFT JOIN AUTORZY A ON A.ID = Z.NR_AUTORA LEFT JOIN STANDARDY S ON S.ID = Z.STANDARD "
        "LEFT JOIN POZIOMY P ON P.ID = Z.POZIOM LEFT JOIN GRUPY G ON G.ID = Z.NR_GRUPY WHERE Z.ID = :ID"));
    st.set(QStringLiteral("ID"), taskId);
    st.execute();
    Klasyfikacja k;
    // A missing task yields an all-empty classification rather than an error.
    if (!st.next())
        return k;
    k.dzial = st.value(0).toString();
    k.autor = st.value(2).toString();
    k.standard = st.value(3).toString();
    k.poziom = st.value(4).toString();
    // Topic and group names count only when the task's number is above zero and the joined name is
    // present, so a number of 0 leaves them empty.
    if (!st.value(1).isNull() && st.value(6).toInt() > 0)
        k.temat = st.value(1).toString();
    if (!st.value(5).isNull() && st.value(7).toInt() > 0)
        k.grupa = st.value(5).toString();
    return k;
}

std::optional<Statystyki> BankRenderSource::historia(int taskId, const QDate &date)
{
    // An invalid date means no history row is looked up.
    if (!date.isValid())
        return std::nullopt;
    fb::Statement st(tr_, QStringLiteral("SELECT LATWOSC, MOC FROM HISTORIA WHERE NR_ZADANIA = :ID "
                                         "AND DATA >= :OD AND DATA < :DO ORDER BY ID"));
    st.set(QStringLiteral("ID"), taskId);
    st.set(QStringLiteral("OD"), QDateTime(date, QTime(0, 0)));
    st.set(QStringLiteral("DO"), QDateTime(date.addDays(1), QTime(0, 0)));
    st.execute();
    if (!st.next())
        return std::nullopt;
    return Statystyki{st.value(0).toString(), st.value(1).toString()};
}

QStringList schemaNames(fb::Transaction &tr)
{
    fb::Statement st(tr, QStringLiteral("SELECT NAZWA FROM SCHEMAT ORDER BY NAZWA"));
    st.execute();
    QStringList out;
    while (st.next())
        out << st.value(0).toString();
    return out;
}

std::optional<UstawieniaWydruku> schemaByName(fb::Transaction &tr, const QString &name)
{
    fb::Statement st(tr, QStringLiteral("SELECT * FROM SCHEMAT WHERE NAZWA = :N"));
    st.set(QStringLiteral("N"), name);
    st.execute();
    if (!st.next())
        return std::nullopt;
    QVariantMap row;
    for (const QString &c : schemaColumns()) {
        // Only columns of schemaColumns that the result actually has go into the map.
        const int i = st.columnIndex(c);
        if (i >= 0)
            row[c] = st.value(i);
    }
    return UstawieniaWydruku::fromRecord(row);
}

namespace {
struct TaskRow {
    QList<QByteArray> lines;
    QString key;
    int type = 0;
    int variants = 0;
};

TaskRow readTask(fb::Transaction &tr, int id)
{
    fb::Statement st(tr, QStringLiteral(
        "SELECT Z.PYTANIE, Z.W1, Z.W2, Z.W3, Z.W4, Z.W5, Z.W6, Z.W7, Z.W8, Z.W9, Z.W10, Z.KLUCZ, Z.NR_TYPU, "
        "T.ILEWARIANTOW, T.WARWYPISANE FROM ZADANIA Z LEFT JOIN TYPY T ON T.ID = Z.NR_TYPU WHERE Z.ID = :ID"));
    st.set(QStringLiteral("ID"), id);
    st.execute();
    // A task id missing from ZADANIA stops the whole run.
    if (!st.next())
        throw UserError(QStringLiteral("Błąd bazy danych"));
    TaskRow t;
    t.lines << st.value(0).toByteArray();
    t.key = st.value(11).toString();
    t.type = st.value(12).toInt();
    // Clamped to 0…10 because variant k is read from column k, W1…W10 at indices 1…10.
    t.variants = std::clamp(st.value(13).toInt(), 0, 10);
    // Variants are printed only when the type describes each of them.
    if (st.value(14).toInt() == 1)
        for (int k = 1; k <= t.variants; ++k)
            t.lines << st.value(k).toByteArray();
    return t;
}
}  // namespace

std::optional<rtf::Document> renderTasks(fb::Transaction &tr, const UstawieniaWydruku &settings, const RenderRequest &req,
                          Prompter *prompter)
{
    BankRenderSource source(tr);
    TaskRenderer r(settings, source, prompter);
    r.Komentarze = req.comments;
    r.DataDoPrezentacji = req.date;
    r.InnyNizWord2016 = req.InnyNizWord2016;
    rtf::Document doc;
    int number = 0;
    for (int id : req.ids) {
        const TaskRow t = readTask(tr, id);
        // Tasks are numbered from 1 in request order: ids {12, 40} print as 1 and 2.
        ++number;
        // Set per task before drawing, since each task's type has its own variant count.
        r.LiczbaWariantow = t.variants;
        switch (req.layout) {
        case Layout::Test:
            // With author on, the key is followed by "<*12> " for task 12; otherwise an empty
            // string goes in.
            r.NarysujZadanie(doc, t.lines, -1, id,
                             req.author ? t.key + QStringLiteral("<*%1> ").arg(id) : QString(), number);
            break;
        case Layout::All:
            // The listing always gets the key and "<12> ", without the star and whatever author
            // says.
            r.NarysujZadanieDrukWszystkich(doc, t.lines, req.sortFields, id, t.key + QStringLiteral("<%1> ").arg(id));
            break;
        case Layout::Slides:
            // A false result drops the whole document, including tasks already drawn.
            if (!r.NarysujZadaniePPT(doc, t.lines, t.type, id,
                                     req.author ? t.key + QStringLiteral("<*%1> ").arg(id) : QString(), number))
                return std::nullopt;
            break;
        }
    }
    return doc;
}

}  // namespace pyt::print
