// The test summary on a small bank: every section with its exact lines, the labels of levels and
// standards, the runs of the usage section, and the ending of a test without groups.
#include "VersionsFixture.h"
#include "testbuild/TestSummary.h"

using namespace tvtest;

// One bank is shared by all rows: initTestCase fills it once and cleanupTestCase closes it, so
// every expected count in summary_data depends on exactly the rows inserted here.
class TstTestSummary : public QObject {
    Q_OBJECT
    Bank bank;

private Q_SLOTS:
    void initTestCase()
    {
        // The bank is created before the inserts that fill it.
        bank.create();
        auto run = [this](const QString &sql) { bank.exec(sql); };
        run(QStringLiteral("insert into AUTORZY (ID, NAZWISKO) values (1, 'Nowak')"));
        run(QStringLiteral("insert into AUTORZY (ID, NAZWISKO) values (2, 'Żak')"));
        run(QStringLiteral("insert into DZIALY (ID, NAZWA) values (1, 'Algebra')"));
        run(QStringLiteral("insert into DZIALY (ID, NAZWA) values (2, 'Geometria')"));
        run(QStringLiteral("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (1, 1, 'Równania')"));
        run(QStringLiteral("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (2, 2, 'Trójkąty')"));
        run(QStringLiteral("insert into POZIOMY (ID, NAZWA) values (1, 'podstawowy')"));
        run(QStringLiteral("insert into STANDARDY (ID, NAZWA) values (1, 'I')"));
        run(QStringLiteral("insert into STANDARDY (ID, NAZWA) values (2, 'II')"));
        // The second argument is the number of answer variants, as the properties test passes it.
        // Type 1 gets four variants and type 2 gets two. Tasks 10, 11 and 13 use type 1 and tasks
        // 12 and 14 use type 2, which gives "3 zadania typ 1" and "2 zadania typ 2".
        bank.addType(1, 4);
        bank.addType(2, 2);
        // Group 5 is the only group. Tasks 10 and 11 carry it, hence "2 zadania grupa 5" in the
        // first row and the no-group ending in the second.
        bank.addGroup(5);
        const char *rows[] = {"(10, 1, 1, 1, 1, 1, 1, 5)", "(11, 1, 1, 1, 1, 1, 2, 5)", "(12, 2, 2, 2, 2, 1, 2, null)",
                              "(13, 1, 1, 1, 1, null, 1, null)", "(14, 2, 2, 2, 2, 1, 1, null)"};
        for (const char *r : rows)
            run(QStringLiteral("insert into ZADANIA (ID, NR_AUTORA, NR_DZIALU, NR_TEMATU, NR_TYPU, POZIOM, STANDARD, NR_GRUPY) "
                               "values ") + QLatin1String(r));
        // Uses: 10 twice, 11 twice, 12 once; 13 and 14 never.
        int h = 1;
        // %1 is used twice, so each history row's id also numbers its day. h runs from 1 to 5 over
        // the five uses.
        for (int task : {10, 10, 11, 11, 12})
            run(QStringLiteral("insert into HISTORIA (ID, NR_ZADANIA, DATA) values (%1, %2, '2025-01-0%1')").arg(h++).arg(task));
    }
    void cleanupTestCase() { bank.close(); }

    void summary_data();
    void summary();
    void statementText();
};

// Each row gives the task ids, a replacement label for the level section, and every line expected.
// An empty label keeps "Poziom wymagań" as the heading.
void TstTestSummary::summary_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("levels");
    QTest::addColumn<QStringList>("expected");
    const QString stars = QStringLiteral("****************");
    // Every section is a heading, a line of stars, then one "count<TAB>value" line per value, with
    // an empty string between sections. The noun changes with the count: "1 zadanie" but "2
    // zadania".
    QTest::newRow("five tasks, a group")
        << QList<int>{10, 11, 12, 13, 14} << QString()
        << QStringList{"Podział wg autorów", stars, "3 zadania\tNowak", "2 zadania\tŻak",
                       "", "Podział wg działów", stars, "3 zadania\tAlgebra", "2 zadania\tGeometria",
                       "", "Podział wg typów", stars, "3 zadania\ttyp 1", "2 zadania\ttyp 2",
                       "", "Podział wg tematów", stars, "3 zadania\tAlgebra / Równania", "2 zadania\tGeometria / Trójkąty",
                       "", "Podział wg: Poziom wymagań", stars, "4 zadania\tpodstawowy",
                       "", "Podział wg: Standard wymagań", stars, "3 zadania\tI", "2 zadania\tII",
                       "", "Ile razy zadania były użyte", stars, "2 zadania\tnieużywanych", "1 zadanie\tużywano 1 razy",
                       "2 zadania\tużywano 2 razy",
                       "", "Podział wg: Grupy", stars, "2 zadania\tgrupa 5"};
    // For tasks 12 and 14, task 12 was used once and task 14 never, so no "używano 2 razy" line
    // appears. A count of zero leaves no line. Neither task has a group, so the last heading is
    // followed only by the stars.
    QTest::newRow("two tasks without group, own label")
        << QList<int>{12, 14} << QStringLiteral("Klasa")
        << QStringList{"Podział wg autorów", stars, "2 zadania\tŻak",
                       "", "Podział wg działów", stars, "2 zadania\tGeometria",
                       "", "Podział wg typów", stars, "2 zadania\ttyp 2",
                       "", "Podział wg tematów", stars, "2 zadania\tGeometria / Trójkąty",
                       "", "Podział wg: Klasa", stars, "2 zadania\tpodstawowy",
                       "", "Podział wg: Standard wymagań", stars, "1 zadanie\tI", "1 zadanie\tII",
                       "", "Ile razy zadania były użyte", stars, "1 zadanie\tnieużywanych", "1 zadanie\tużywano 1 razy",
                       "", "W teście nie ma zadań z przypisaną grupą", stars};
    // With no ids, the summary is empty: not even the headings are produced.
    QTest::newRow("no tasks") << QList<int>{} << QString() << QStringList{};
}

void TstTestSummary::summary()
{
    QFETCH(QList<int>, ids);
    QFETCH(QString, levels);
    QFETCH(QStringList, expected);
    // The whole list is compared, so the order of sections and of lines within them is checked
    // too.
    QCOMPARE(pyt::testbuild::podsumowanieTestu(bank.tr(), ids, levels, QString()), expected);
}

void TstTestSummary::statementText()
{
    // The first id is glued to the prefix line. Each further id becomes its own ", n" line, and
    // each tail string is a separate line. For 7, 8, 9 this gives "…IN(7", ", 8", ", 9".
    QCOMPARE(pyt::testbuild::summaryStatement(QStringLiteral("SELECT H.NR_ZADANIA, COUNT(*) ILE FROM HISTORIA H"),
                                              QStringLiteral("WHERE H.NR_ZADANIA IN("), {7, 8, 9},
                                              {QStringLiteral(")"), QStringLiteral("GROUP BY H.NR_ZADANIA")}),
             (QStringList{"SELECT H.NR_ZADANIA, COUNT(*) ILE FROM HISTORIA H", "WHERE H.NR_ZADANIA IN(7", ", 8", ", 9", ")",
                          "GROUP BY H.NR_ZADANIA"}));
}

QTEST_GUILESS_MAIN(TstTestSummary)
#include "tst_test_summary.moc"
