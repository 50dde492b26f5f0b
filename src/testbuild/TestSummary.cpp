// The test summary's statements and lines.
#include "TestSummary.h"
#include "bank/BankCheck.h"
#include "fb/Firebird.h"

namespace pyt::testbuild {

namespace {

// The underline under each summary heading.
const QString kStars = QStringLiteral("****************");

// The number as text followed by bank::SlowoZadania for that text, so the word form matches the
// count.
QString counted(const QVariant &n)
{
    const QString c = QString::number(n.toLongLong());
    return c + bank::SlowoZadania(c);
}

// Joins the lines with line feeds and keeps every column of every row in order.
std::vector<QVariantList> run(fb::Transaction &tr, const QStringList &lines)
{
    fb::Statement st(tr, lines.join(QLatin1Char('\n')));
    st.execute();
    std::vector<QVariantList> rows;
    while (st.next()) {
        QVariantList row;
        for (int c = 0; c < st.columnCount(); ++c)
            row << st.value(c);
        rows.push_back(row);
    }
    return rows;
}

// One "Podział wg" grouping: its heading, the SELECT line, the lines after the ID list and how
// many name columns a row prints.
struct Section {
    QString heading;  // memo text, "\r\n" between its lines
    QString head;
    QStringList tail;
    int nameColumns;  // 1: NAZWA; 2: section / topic
};

}

// With ids 4 and 9 and "WHERE Z.ID IN(" the lines are the head, "WHERE Z.ID IN(4", ", 9", then the
// tail, whose first line opens with the ")" that closes the list.
QStringList summaryStatement(const QString &head, const QString &listStart, const QList<int> &ids, const QStringList &tail)
{
    QStringList lines{head, listStart + QString::number(ids.value(0))};
    for (qsizetype i = 1; i < ids.size(); ++i)
        lines << QStringLiteral(", ") + QString::number(ids[i]);
    return lines + tail;
}

QStringList podsumowanieTestu(fb::Transaction &tr, const QList<int> &ids, const QString &levelsLabel,
                              const QString &standardsLabel)
{
    QStringList memo;
    // No tasks: an empty summary and no queries.
    if (ids.isEmpty())
        return memo;
    // Split at CR LF, so a heading that starts with "\r\n" puts an empty line before its title.
    auto heading = [&memo](const QString &text) {
        for (const QString &l : text.split(QStringLiteral("\r\n")))
            memo << l;
    };
    // An empty label falls back to the default name of that grouping.
    const QString levels = levelsLabel.isEmpty() ? QStringLiteral("Poziom wymagań") : levelsLabel;
    const QString standards = standardsLabel.isEmpty() ? QStringLiteral("Standard wymagań") : standardsLabel;
    const QString zIn = QStringLiteral("WHERE Z.ID IN(");
    const QList<Section> sections{
        {QStringLiteral("Podział wg autorów\r\n") + kStars,
         QStringLiteral("SELECT A.NAZWISKO, Z.NR_AUTORA, COUNT(*) ILE FROM ZADANIA Z, AUTORZY A"),
         {QStringLiteral(")AND Z.NR_AUTORA = A.ID"), QStringLiteral("GROUP BY Z.NR_AUTORA, A.NAZWISKO"),
          QStringLiteral("ORDER BY A.NAZWISKO")}, 1},
        {QStringLiteral("\r\nPodział wg działów\r\n") + kStars,
         QStringLiteral("SELECT D.NAZWA, Z.NR_DZIALU, COUNT(*) ILE FROM ZADANIA Z, DZIALY D"),
         {QStringLiteral(")AND Z.NR_DZIALU = D.ID"), QStringLiteral("GROUP BY Z.NR_DZIALU, D.NAZWA"), QStringLiteral("ORDER BY D.NAZWA")}, 1},
        {QStringLiteral("\r\nPodział wg typów\r\n") + kStars,
         QStringLiteral("SELECT T.NAZWA, Z.NR_TYPU, COUNT(*) ILE FROM ZADANIA Z, TYPY T"),
         {QStringLiteral(")AND Z.NR_TYPU = T.ID"), QStringLiteral("GROUP BY Z.NR_TYPU, T.NAZWA"), QStringLiteral("ORDER BY T.NAZWA")}, 1},
        {QStringLiteral("\r\nPodział wg tematów\r\n") + kStars,
         QStringLiteral("SELECT D.NAZWA, Y.TEMAT, Z.NR_TEMATU, COUNT(*) ILE FROM ZADANIA Z, TEMATY Y, DZIALY D"),
         {QStringLiteral(")AND (Z.NR_TEMATU = Y.ID) AND (Z.NR_DZIALU = D.ID)"),
          QStringLiteral("GROUP BY Z.NR_TEMATU, Y.TEMAT, D.NAZWA"), QStringLiteral("ORDER BY D.NAZWA, Y.TEMAT")}, 2},
        {QStringLiteral("\r\nPodział wg: ") + levels + QStringLiteral("\r\n") + kStars,
         QStringLiteral("SELECT P.NAZWA, Z.POZIOM, COUNT(*) ILE FROM ZADANIA Z, POZIOMY P"),
         {QStringLiteral(")AND Z.POZIOM = P.ID"), QStringLiteral("GROUP BY Z.POZIOM, P.NAZWA"), QStringLiteral("ORDER BY P.NAZWA")}, 1},
        {QStringLiteral("\r\nPodział wg: ") + standards + QStringLiteral("\r\n") + kStars,
         QStringLiteral("SELECT S.NAZWA, Z.STANDARD, COUNT(*) ILE FROM ZADANIA Z, STANDARDY S"),
         {QStringLiteral(")AND Z.STANDARD = S.ID"), QStringLiteral("GROUP BY Z.STANDARD, S.NAZWA"), QStringLiteral("ORDER BY S.NAZWA")}, 1},
    };
    for (const Section &s : sections) {
        heading(s.heading);
        for (const QVariantList &row : run(tr, summaryStatement(s.head, zIn, ids, s.tail))) {
            // The topic grouping prints the section name, then the topic.
            const QString name = s.nameColumns == 2 ? row.value(0).toString() + QStringLiteral(" / ") + row.value(1).toString()
                                                    : row.value(0).toString();
            // The count is the last column, ILE, whatever the number of name columns.
            memo << counted(row.last()) + QLatin1Char('\t') + name;
        }
    }

    // How often the tasks were used: those never used, then runs of equal counts.
    heading(QStringLiteral("\r\nIle razy zadania były użyte\r\n") + kStars);
    const auto uses = run(tr, summaryStatement(QStringLiteral("SELECT H.NR_ZADANIA, COUNT(*) ILE FROM HISTORIA H"),
                                               QStringLiteral("WHERE H.NR_ZADANIA IN("), ids,
                                               {QStringLiteral(")"), QStringLiteral("GROUP BY H.NR_ZADANIA"),
                                                QStringLiteral("ORDER BY ILE ASC")}));
    // Tasks without any history row do not appear in the result, so they are the list's size minus
    // the rows returned.
    const qint64 unused = ids.size() - qint64(uses.size());
    memo << counted(unused) + QStringLiteral("\tnieużywanych");
    // ILE ascending puts equal counts next to each other: counts 1, 1, 3 give one line for two
    // tasks used 1 time and one for a task used 3 times.
    for (size_t i = 0; i < uses.size();) {
        const qint64 ile = uses[i].value(1).toLongLong();
        size_t j = i;
        while (j < uses.size() && uses[j].value(1).toLongLong() == ile)
            ++j;
        memo << counted(qint64(j - i)) + QStringLiteral("\tużywano ") + QString::number(ile) + QStringLiteral(" razy");
        i = j;
    }

    // Run before its heading, so the heading can say that no task has a group.
    const auto groups = run(tr, summaryStatement(QStringLiteral("SELECT G.NAZWA, Z.NR_GRUPY, COUNT(*) ILE FROM ZADANIA Z, GRUPY G"),
                                                 zIn, ids,
                                                 {QStringLiteral(")AND Z.NR_GRUPY = G.ID"), QStringLiteral("GROUP BY Z.NR_GRUPY, G.NAZWA"),
                                                  QStringLiteral("ORDER BY G.NAZWA")}));
    heading(groups.empty() ? QStringLiteral("\r\nW teście nie ma zadań z przypisaną grupą\r\n") + kStars
                           : QStringLiteral("\r\nPodział wg: Grupy\r\n") + kStars);
    for (const QVariantList &row : groups)
        memo << counted(row.last()) + QLatin1Char('\t') + row.value(0).toString();
    return memo;
}

}
