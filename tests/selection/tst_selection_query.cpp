// The task statement built from criteria, the typed values it accepts, the sub-select borrowed by
// other queries, the summary statements and results, and the out-of-date indicator.
#include "platform/Prompter.h"
#include "selection/RangeSummary.h"
#include "selection/SelectionQuery.h"
#include "selection/SelectionState.h"
#include <QtTest>
#include <functional>

using namespace pyt;
using namespace pyt::selection;

using Mutator = std::function<void(SelectionCriteria &)>;
// Registering Mutator lets each data row carry a lambda that edits a fresh neutral() criteria
// object before the statement is built.
Q_DECLARE_METATYPE(Mutator)
Q_DECLARE_METATYPE(pyt::selection::SelectionEvent)

namespace {

// Three authors, two sections, two types, all marked; lists empty; every box "wszystkie".
SelectionCriteria neutral()
{
    // GridMarks::all marks every listed ID. When every row of a grid is marked, no condition on it
    // is written, as the "neutral" row shows.
    SelectionCriteria c;
    c.authors = GridMarks::all({1, 3, 5});
    c.sections = GridMarks::all({1, 2});
    c.types = GridMarks::all({1, 2});
    return c;
}

// Groups, levels and standards by name, as a small bank holds them.
struct Lookup : NameLookup {
    // Resolves the names a row may select to IDs and returns nullopt for any other name. An
    // unknown name makes UtworzSQLSelekcji stop without an error, which is what
    // unknownNamesStopQuietly checks.
    std::optional<int> groupId(const QString &n) override { return n == "Grupa 1" ? std::optional(1) : n == "Grupa 2" ? std::optional(2) : std::nullopt; }
    std::optional<int> levelId(const QString &n) override { return n == "podstawowy" ? std::optional(2) : std::nullopt; }
    std::optional<int> standardId(const QString &n) override { return n == "I" ? std::optional(4) : std::nullopt; }
};

// Builds the statement with a fresh Lookup and returns its condition line. QList::value gives an
// empty string when there are fewer than two lines.
QString secondLine(const SelectionCriteria &c)
{
    Lookup l;
    return UtworzSQLSelekcji(c, l).lines.value(1);
}

// Builds a statistic range with the given mode and bounds. The leading false is passed unchanged
// in every row that uses this helper.
StatRange stat(StatMode m, const QString &od, const QString &do_) { return {false, m, od, do_}; }

// This sub-select keeps tasks with no history row at all, found by a left join whose history ID is
// null. It stands for a uses count of 0.
const QString kNever = QStringLiteral("(X.id in (select z.ID from zadania z left join historia h on (z.id = h.NR_zadania) where h.ID is null)) ");
// This is the shared head of the grouped sub-select over history. The statistic conditions of a
// row are appended to its HAVING clause, joined with "and".
const QString kGrouped = QStringLiteral("(X.id in (select A.Nr_Zadania from Historia A group by A.Nr_Zadania  HAVING ");

}  // namespace

class TestSelectionQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // As under LC_ALL=C.UTF-8: what a person reads or types must not depend on the system locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void statement_data()
    {
        QTest::addColumn<Mutator>("change");
        QTest::addColumn<QString>("line");
        auto row = [](const char *name, Mutator m, const QString &line) { QTest::newRow(name) << m << line; };

        // With no restriction the builder still writes a WHERE line, using a condition that holds
        // for every ID above -1.
        row("neutral", [](SelectionCriteria &) {}, "WHERE X.ID >-1");
        // Marked author IDs are quoted in the order they are marked. An easiness average is taken
        // over the value cast to Float.
        row("worked example: authors and easiness by average",
            [](SelectionCriteria &c) {
                c.authors.marked = {3, 5};
                c.easiness = stat(StatMode::Average, "40", "60");
            },
            "WHERE  ( X.NR_AUTORA in('3','5')  )  and  (X.id in (select A.Nr_Zadania from Historia A group by A.Nr_Zadania  "
            "HAVING AVG(CAST(A.LATWOSC AS Float)) between '40' and '60') )");
        // Topic entries have the form "name=ID". Selecting the no-topic entry adds OR "is null". A
        // uses range from 0 becomes the never-used sub-select OR the grouped count from 1 to 5.
        row("worked example: topics with no topic, uses 0-5",
            [](SelectionCriteria &c) {
                c.topics = {{"Ułamki=7", "Potęgi=9", "Procenty=11", kNoTopicEntry}, {"Ułamki=7", "Potęgi=9", kNoTopicEntry}};
                c.uses = {false, "0", "5"};
            },
            "WHERE  ( (X.NR_TEMATU in('7','9') OR (X.NR_TEMATU is null)) )  and  ( (X.id in (select z.ID from zadania z "
            "left join historia h on (z.id = h.NR_zadania) where h.ID is null))  or (X.id in (select A.Nr_Zadania from "
            "Historia A group by A.Nr_Zadania  HAVING count(A.Nr_Zadania) between '1' and '5') ) ) ");
        // When every ID is marked, in any order, the grid adds no condition.
        row("every author, section and type marked in another order", [](SelectionCriteria &c) { c.authors.marked = {5, 1, 3}; },
            "WHERE X.ID >-1");
        // Section and type conditions share one bracket, joined by "and".
        row("sections and types", [](SelectionCriteria &c) { c.sections.marked = {2}; c.types.marked = {2}; },
            "WHERE  ( X.Nr_Dzialu in('2') and X.Nr_Typu in('2') ) ");
        row("only the no-topic entry", [](SelectionCriteria &c) { c.topics = {{"Ułamki=7", kNoTopicEntry}, {kNoTopicEntry}}; },
            "WHERE  ( (X.NR_TEMATU is null) ) ");
        row("topics without the no-topic entry", [](SelectionCriteria &c) { c.topics = {{"Ułamki=7", "Potęgi=9"}, {"Potęgi=9"}}; },
            "WHERE  ( (X.NR_TEMATU in('9')) ) ");
        // The ID is the text after the last '=', so "a=b=12" gives 12.
        row("a topic name holding '='", [](SelectionCriteria &c) { c.topics = {{"a=b=12", "Potęgi=9"}, {"a=b=12"}}; },
            "WHERE  ( (X.NR_TEMATU in('12')) ) ");
        // A list with entries but none selected gives a bare "is null" condition, with no bracket
        // around it.
        row("topic list with nothing selected", [](SelectionCriteria &c) { c.topics = {{"Ułamki=7", kNoTopicEntry}, {}}; },
            "WHERE  ( X.NR_TEMATU is null ) ");
        // Selecting every entry, including the no-topic one, adds no condition.
        row("every topic selected", [](SelectionCriteria &c) { c.topics = {{"Ułamki=7", kNoTopicEntry}, {"Ułamki=7", kNoTopicEntry}}; },
            "WHERE X.ID >-1");
        row("groups only", [](SelectionCriteria &c) { c.groups = {{"Grupa 1", "Grupa 2", kNoGroupEntry}, {"Grupa 2"}}; },
            "WHERE  ( X.NR_GRUPY in('2') ) ");
        row("groups with the no-group entry",
            [](SelectionCriteria &c) { c.groups = {{"Grupa 1", "Grupa 2", kNoGroupEntry}, {"Grupa 1", kNoGroupEntry}}; },
            "WHERE  ( (X.NR_GRUPY in('1') OR (X.NR_GRUPY is null)) ) ");
        row("only the no-group entry", [](SelectionCriteria &c) { c.groups = {{"Grupa 1", kNoGroupEntry}, {kNoGroupEntry}}; },
            "WHERE  ( (X.NR_GRUPY is null) ) ");
        row("group list with nothing selected", [](SelectionCriteria &c) { c.groups = {{"Grupa 1"}, {}}; },
            "WHERE  ( X.NR_GRUPY is null ) ");
        // The variant-order choice Tak writes 1 and Nie writes 0. The pictures choice below tests
        // for a linked BITMAPY row in the same way, with "is not null" or "is null".
        row("variant order tak", [](SelectionCriteria &c) { c.variantOrder = YesNoAll::Tak; }, "WHERE  ( X.Przest_War = 1 ) ");
        row("variant order nie", [](SelectionCriteria &c) { c.variantOrder = YesNoAll::Nie; }, "WHERE  ( X.Przest_War = 0 ) ");
        row("pictures tak", [](SelectionCriteria &c) { c.pictures = YesNoAll::Tak; },
            "WHERE  ( X.ID in(select za.ID from zadania za left join BITMAPY BM on (za.id = BM.NR_zadania) where BM.ID is not null) ) ");
        row("pictures nie", [](SelectionCriteria &c) { c.pictures = YesNoAll::Nie; },
            "WHERE  ( X.ID in(select za.ID from zadania za left join BITMAPY BM on (za.id = BM.NR_zadania) where BM.ID is null) ) ");
        // The tag text "*" adds no tag condition.
        row("tags *", [](SelectionCriteria &c) { c.tags = "*"; }, "WHERE X.ID >-1");
        const QString tagHead = "WHERE  ( X.ID in(select za.ID from zadania za left join HISTORIA HI on (za.id = HI.NR_zadania) where HI.TAG in(";
        // Each character of the tag text is one tag. Tasks with no history also pass through the
        // "HI.TAG is null" branch.
        row("tags AF", [](SelectionCriteria &c) { c.tags = "AF"; }, tagHead + "'A', 'F') or (HI.TAG is null)) ) ");
        // A comma and a space are tags like any other character, so "A, F" gives four.
        row("tags 'A, F' are four letters", [](SelectionCriteria &c) { c.tags = "A, F"; },
            tagHead + "'A', ',', ' ', 'F') or (HI.TAG is null)) ) ");
        // A quote becomes a tag whose quote is doubled inside the SQL literal, so it cannot end
        // the string early.
        row("a quote among tags stays a letter", [](SelectionCriteria &c) { c.tags = "A')--"; },
            tagHead + "'A', '''', ')', '-', '-') or (HI.TAG is null)) ) ");
        row("levels and standards", [](SelectionCriteria &c) { c.levels = {false, {"podstawowy"}}; c.standards = {false, {"I"}}; },
            "WHERE  ( X.Poziom in('2') and X.Standard in('4') ) ");
        // When no level is checked and "Wszystkie" is unchecked too, no level condition is
        // written.
        row("no level checked, Wszystkie unchecked", [](SelectionCriteria &c) { c.levels = {false, {}}; }, "WHERE X.ID >-1");
        // Typed dates in day.month.year form are written as month/day/year literals, zero-padded.
        row("creation dates, Polish short format", [](SelectionCriteria &c) { c.created = {false, "01.09.2023", "31.12.2023"}; },
            "WHERE  ( X.Data between '09/01/2023' and '12/31/2023' ) ");
        // ISO input with an unpadded month is accepted, and 29 February of a leap year is valid.
        row("creation dates, ISO", [](SelectionCriteria &c) { c.created = {false, "2023-9-1", "2024-02-29"}; },
            "WHERE  ( X.Data between '09/01/2023' and '02/29/2024' ) ");
        // A range of 0 to 0 keeps only the never-used sub-select, with nothing grouped.
        row("uses 0-0: never used", [](SelectionCriteria &c) { c.uses = {false, "0", "0"}; }, "WHERE " + kNever + " ");
        row("uses 2-5", [](SelectionCriteria &c) { c.uses = {false, "2", "5"}; },
            "WHERE  " + kGrouped + "count(A.Nr_Zadania) between '2' and '5') )");
        // An unreadable lower uses value counts as 0, so "x" to "0" means never used.
        row("uses with an unreadable lower field count from 0", [](SelectionCriteria &c) { c.uses = {false, "x", "0"}; },
            "WHERE " + kNever + " ");
        // Decimal commas are written as points in the SQL literals.
        row("power by average with decimal commas", [](SelectionCriteria &c) { c.power = stat(StatMode::Average, "0,2", "0,8"); },
            "WHERE  " + kGrouped + " avg(A.moc) between '0.2' and '0.8') )");
        // " 05" is trimmed and written as '5'. An empty upper omissions field becomes '100'.
        row("omissions by average, upper left empty", [](SelectionCriteria &c) { c.omissions = stat(StatMode::Average, " 05", ""); },
            "WHERE  " + kGrouped + "AVG(CAST(A.OPUSZCZENIA AS Float)) between '5' and '100') )");
        // The last-use range compares the latest history date of each task, max(A.Data).
        row("last use",
            [](SelectionCriteria &c) { c.lastUse = {false, "1.02.2020", "29.02.2020"}; },
            "WHERE  " + kGrouped + " max(A.Data) between '02/01/2020' and '02/29/2020') )");
        // Inside HAVING the order is power, easiness, omissions, last use, then uses. This order
        // is fixed, whatever order the criteria are set in.
        row("averages in their order, then last use and uses",
            [](SelectionCriteria &c) {
                c.easiness = stat(StatMode::Average, "10", "90");
                c.power = stat(StatMode::Average, "-0.5", "1");
                c.omissions = stat(StatMode::Average, "0", "30");
                c.lastUse = {false, "01.01.2020", "31.12.2020"};
                c.uses = {false, "1", "9"};
            },
            "WHERE  " + kGrouped + " avg(A.moc) between '-0.5' and '1' and AVG(CAST(A.LATWOSC AS Float)) between '10' and '90'"
            " and AVG(CAST(A.OPUSZCZENIA AS Float)) between '0' and '30' and  max(A.Data) between '01/01/2020' and '12/31/2020'"
            " and count(A.Nr_Zadania) between '1' and '9') )");
        // In Latest mode a value is tested on the history row whose date equals the latest date
        // for the same task.
        const QString latestEasy = "(HM.latwosc between'40' and '60') and (HM.id in(select LD.ID from historia LD where LD.data =("
                                   "select max(LB.data) from Historia LB where LB.nr_zadania = LD.nr_zadania)))";
        row("easiness by latest", [](SelectionCriteria &c) { c.easiness = stat(StatMode::Latest, "40", "60"); },
            "WHERE  X.id in (select HM.nr_zadania from Historia HM where " + latestEasy + ")");
        // Uses from 0 form an OR bracket. The Latest conditions then share one sub-select over
        // Historia HM, and each has its own alias pair (LD/LB, MD/MB, OD/OB).
        row("all three by latest, with uses 0-3",
            [](SelectionCriteria &c) {
                c.easiness = stat(StatMode::Latest, "40", "60");
                c.power = stat(StatMode::Latest, "0,1", "0,9");
                c.omissions = stat(StatMode::Latest, "0", "20");
                c.uses = {false, "0", "3"};
            },
            "WHERE  ( " + kNever + " or " + kGrouped + "count(A.Nr_Zadania) between '1' and '3') ) and X.id in (select HM.nr_zadania "
            "from Historia HM where " + latestEasy + " and (HM.moc between '0.1' and '0.9') and (HM.id in(select MD.ID from historia MD "
            "where MD.data =(select max(MB.data) from Historia MB where MB.nr_zadania = MD.nr_zadania))) and (HM.OPUSZCZENIA between "
            "'0' and '20') and (HM.id in(select OD.ID from historia OD where OD.data =(select max(OB.data) from Historia OB where "
            "OB.nr_zadania = OD.nr_zadania)))) ) ");
        // StatMode::None writes no condition even when both bounds are filled.
        row("a statistic switched on with no item shows no condition",
            [](SelectionCriteria &c) { c.easiness = stat(StatMode::None, "40", "60"); }, "WHERE X.ID >-1");
    }
    // A UserError would mean the row was refused, so the test fails with the error's own text.
    void statement()
    {
        QFETCH(Mutator, change);
        QFETCH(QString, line);
        SelectionCriteria c = neutral();
        change(c);
        Lookup l;
        SelectionStatement s;
        try {
            s = UtworzSQLSelekcji(c, l);
        } catch (const UserError &e) {
            QFAIL(qPrintable(e.text()));
        }
        // A built statement has exactly three lines: the fixed head, the WHERE line and the fixed
        // order clause.
        QVERIFY(!s.stopped);
        QCOMPARE(s.lines.size(), 3);
        QCOMPARE(s.lines[0], QStringLiteral("select X.*  FROM ZADANIA X"));
        QCOMPARE(s.lines[1], line);
        QCOMPARE(s.lines[2], QStringLiteral(" order by X.ID asc"));
    }

    // The statement keeps the marked IDs in the order they were marked. A grid with every row
    // marked yields an empty list, as sections do here.
    void markedIdsKept()
    {
        SelectionCriteria c = neutral();
        c.authors.marked = {5, 1};
        c.types.marked = {2};
        Lookup l;
        const SelectionStatement s = UtworzSQLSelekcji(c, l);
        QCOMPARE(s.authorsSel, (QList<int>{5, 1}));
        QVERIFY(s.sectionsSel.isEmpty());  // every row marked
        QCOMPARE(s.typesSel, QList<int>{2});
        QCOMPARE(s.lines[1], QStringLiteral("WHERE  ( X.NR_AUTORA in('5','1')  and X.Nr_Typu in('2') ) "));
    }

    // Each row breaks one rule and expects the exact UserError text. The last two rows check which
    // rule is tested first.
    void refusals_data()
    {
        QTest::addColumn<Mutator>("change");
        QTest::addColumn<QString>("message");
        auto row = [](const char *name, Mutator m, const QString &msg) { QTest::newRow(name) << m << msg; };
        row("no author", [](SelectionCriteria &c) { c.authors.marked.clear(); }, selmsg::kNoAuthor);
        // An empty authors table is refused with the same message as an empty marking.
        row("empty authors table", [](SelectionCriteria &c) { c.authors = {}; }, selmsg::kNoAuthor);
        row("no section", [](SelectionCriteria &c) { c.sections.marked.clear(); }, selmsg::kNoSection);
        row("no type", [](SelectionCriteria &c) { c.types.marked.clear(); }, selmsg::kNoType);
        row("no start date", [](SelectionCriteria &c) { c.created = {false, "", "01.01.2020"}; }, selmsg::kNoStartDate);
        // An end date of only blanks counts as missing.
        row("no end date", [](SelectionCriteria &c) { c.created = {false, "01.01.2020", " "}; }, selmsg::kNoEndDate);
        // The unreadable-date message quotes the typed text. The next row shows that the leading
        // blank is trimmed before quoting.
        row("impossible start date", [](SelectionCriteria &c) { c.created = {false, "32.13.2023", "01.01.2024"}; },
            selmsg::unreadableDate("32.13.2023"));
        row("unreadable end date", [](SelectionCriteria &c) { c.created = {false, "01.01.2020", " 31.02.2020"}; },
            selmsg::unreadableDate("31.02.2020"));
        // Text with a quote in it is refused as an unreadable date, so it never reaches the SQL.
        row("a date with SQL in it", [](SelectionCriteria &c) { c.created = {false, "01.01.2020' or 1=1 --", "01.01.2021"}; },
            selmsg::unreadableDate("01.01.2020' or 1=1 --"));
        row("last use end missing", [](SelectionCriteria &c) { c.lastUse = {false, "01.01.2020", ""}; }, selmsg::kNoLastUseDate);
        row("last use start unreadable", [](SelectionCriteria &c) { c.lastUse = {false, "1.1.20x", "01.01.2021"}; },
            selmsg::unreadableDate("1.1.20x"));
        // Easiness bounds must be whole numbers, so "4,5" is refused.
        row("easiness lower not whole", [](SelectionCriteria &c) { c.easiness = stat(StatMode::Average, "4,5", "60"); },
            selmsg::kNoMinEasiness);
        // In Latest mode the bounds are checked too: "60'" is refused.
        row("easiness upper unreadable", [](SelectionCriteria &c) { c.easiness = stat(StatMode::Latest, "40", "60'"); },
            selmsg::kNoMaxEasiness);
        row("power lower empty", [](SelectionCriteria &c) { c.power = stat(StatMode::Average, "", "0,5"); }, selmsg::kNoMinPower);
        row("power upper unreadable", [](SelectionCriteria &c) { c.power = stat(StatMode::Latest, "0", "x"); }, selmsg::kNoMaxPower);
        row("omissions lower", [](SelectionCriteria &c) { c.omissions = stat(StatMode::Average, "a", "5"); }, selmsg::kNoMinOmissions);
        row("omissions upper", [](SelectionCriteria &c) { c.omissions = stat(StatMode::Average, "1", "5%"); }, selmsg::kNoMaxOmissions);
        // Easiness is checked before power, so the power error is never reported here.
        row("easiness checked before power",
            [](SelectionCriteria &c) {
                c.power = stat(StatMode::Average, "x", "");
                c.easiness = stat(StatMode::Average, "x", "");
            },
            selmsg::kNoMinEasiness);
        // Authors are checked before the creation dates.
        row("authors before dates",
            [](SelectionCriteria &c) {
                c.created = {false, "x", "y"};
                c.authors.marked.clear();
            },
            selmsg::kNoAuthor);
    }
    // The build must throw. Reaching QFAIL means no message was given.
    void refusals()
    {
        QFETCH(Mutator, change);
        QFETCH(QString, message);
        SelectionCriteria c = neutral();
        change(c);
        Lookup l;
        try {
            UtworzSQLSelekcji(c, l);
            QFAIL("no message");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), message);
        }
    }

    // Names the Lookup cannot resolve, and topic entries without "=ID", make the builder set
    // stopped rather than throw.
    void unknownNamesStopQuietly_data()
    {
        QTest::addColumn<Mutator>("change");
        QTest::newRow("group") << Mutator([](SelectionCriteria &c) { c.groups = {{"Grupa 1", "Skasowana"}, {"Skasowana"}}; });
        QTest::newRow("level") << Mutator([](SelectionCriteria &c) { c.levels = {false, {"podstawowy", "rozszerzony"}}; });
        QTest::newRow("standard") << Mutator([](SelectionCriteria &c) { c.standards = {false, {"XIV"}}; });
        QTest::newRow("topic entry without ID") << Mutator([](SelectionCriteria &c) { c.topics = {{"Ułamki=7", "Zły"}, {"Zły"}}; });
    }
    // Any exception here would fail the test, so the stop must happen quietly.
    void unknownNamesStopQuietly()
    {
        QFETCH(Mutator, change);
        SelectionCriteria c = neutral();
        change(c);
        Lookup l;
        QVERIFY(UtworzSQLSelekcji(c, l).stopped);
    }

    // An empty expected text means parseDecimal refuses the input.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");  // empty: refused
        QTest::newRow("comma") << "0,2" << "0.2";
        QTest::newRow("full stop") << "0.35" << "0.35";
        QTest::newRow("negative") << "-0,5" << "-0.5";
        // A blank or a slash between the digits is read as the decimal separator, like a comma.
        QTest::newRow("blank as separator") << "0 2" << "0.2";
        QTest::newRow("slash as separator") << "0/75" << "0.75";
        QTest::newRow("whole") << "1" << "1";
        // Values are written rounded to hundredths, with no trailing zeros: 0,333 becomes 0.33.
        QTest::newRow("trailing zero") << "0,20" << "0.2";
        QTest::newRow("thousandths round") << "0,333" << "0.33";
        // -0,001 rounds to zero and is written as "0", without a sign.
        QTest::newRow("negative zero") << "-0,001" << "0";
        QTest::newRow("text") << "abc" << "";
        // A trailing quote makes the whole text unreadable.
        QTest::newRow("quote") << "0.2'" << "";
        QTest::newRow("empty") << "" << "";
    }
    // When the text is read, sqlDecimal must write it in the expected form.
    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const auto v = parseDecimal(typed);
        QCOMPARE(v.has_value(), !written.isEmpty());
        if (v)
            QCOMPARE(sqlDecimal(*v), written);
    }

    // conditionText joins every line after the head, each ending in "\n". ZmienSQL appends the ID
    // select and the condition, without the order clause, to the lines it is given.
    void zmienSQL()
    {
        const QStringList task{kSelectHead, "WHERE  ( X.Nr_Typu in('2') ) ", kSelectOrder};
        // The order clause is still part of conditionText; only ZmienSQL drops it.
        QCOMPARE(conditionText(task), QStringLiteral("WHERE  ( X.Nr_Typu in('2') ) \n order by X.ID asc\n"));
        const QStringList lines = ZmienSQL({"select min(X.data) Mn from zadania X", "where X.id in("}, task);
        QCOMPARE(lines, (QStringList{"select min(X.data) Mn from zadania X", "where X.id in(", "SELECT X.ID FROM ZADANIA X",
                                     "WHERE  ( X.Nr_Typu in('2') ) \n "}));
        // Without a condition only the head is added; the undo statement's own ORDER is cut too.
        QCOMPARE(ZmienSQL({}, {"select X.* from ZADANIA X"}), QStringList{"SELECT X.ID FROM ZADANIA X"});
        // fullStatement() yields a statement whose condition becomes "WHERE X.ID >-1", followed by
        // a newline.
        QCOMPARE(ZmienSQL({}, fullStatement()), (QStringList{"SELECT X.ID FROM ZADANIA X", "WHERE X.ID >-1\n"}));
        QCOMPARE(conditionOfSecondLine(task), QStringLiteral("  ( X.Nr_Typu in('2') ) "));
    }

    // With current true the summary is restricted to the selection: the ID select from ZmienSQL
    // goes inside "in(" ... ")". With current false it covers the whole bank.
    void summaryStatements_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QStringList>("lines");
        // This is what ZmienSQL makes of the task statement used in summaryStatements.
        const QStringList r{"SELECT X.ID FROM ZADANIA X", "WHERE X.Nr_Typu in('2')\n "};
        auto add = [](const char *n, SummaryOp op, bool cur, QStringList l) { QTest::newRow(n) << int(op) << cur << l; };
        add("creation, restricted", SummaryOp::ZakresDatUtworzenia, true,
            QStringList{"select min(X.data) Mn, max(X.data) Mx from zadania X", "where X.id in("} + r + QStringList{")"});
        add("creation, whole bank", SummaryOp::ZakresDatUtworzenia, false,
            {"select min(X.data) Mn, max(X.data) Mx from zadania X"});
        // The uses summary left-joins history, so tasks with no history count as 0 uses.
        add("uses", SummaryOp::ZakresUzyc, true,
            QStringList{"select min(t.ILE) Mn, max(t.ILE) Mx from (select count(h.ID) as ile from zadania X",
                        " left join historia h on (X.id = h.NR_zadania)", "where X.id in("}
                + r + QStringList{")", " group by h.nr_zadania) t"});
        add("last use", SummaryOp::ZakresDatUzycia, false,
            {"select min(t.Mx) Mn, max(t.Mx) Mx from (select max(h.data) Mx from historia h", " group by h.nr_zadania) t"});
        add("easiness by average", SummaryOp::ZakresLatwosciSrednio, true,
            QStringList{"select min(t.SRED) Mn, max(t.SRED) Mx from (select AVG(h.latwosc) SRED", "from historia h", "where h.nr_zadania in("}
                + r + QStringList{")", "group by h.nr_zadania) t"});
        // The latest date of a task is the first row of its history sorted by date, descending.
        // The values are then taken from the history row with that date.
        const QString latestDate = "where d.NR_ZADANIA = X.ID order by d.NR_ZADANIA desc, d.DATA desc) LAST from zadania X";
        add("power by latest", SummaryOp::ZakresMocyOstatnio, true,
            QStringList{"select min(m.moc) Mn, max(m.moc) Mx from (select X.ID, (select first 1 d.DATA from HISTORIA d", latestDate,
                        "where X.id in("}
                + r + QStringList{")", ") t join historia m on m.NR_ZADANIA = t.ID and m.DATA = t.LAST"});
        add("omissions by latest, whole bank", SummaryOp::ZakresOpuszczenOstatnio, false,
            {"select min(L.OPUSZCZENIA) Mn, max(L.OPUSZCZENIA) Mx from (select X.ID, (select first 1 d.DATA from HISTORIA d", latestDate,
             ") t join historia L on L.NR_ZADANIA = t.ID and L.DATA = t.LAST"});
        add("omissions by average", SummaryOp::ZakresOpuszczenSrednio, false,
            {"select min(t.SRED) Mn, max(t.SRED) Mx from (select AVG(h.OPUSZCZENIA) SRED", "from historia h", "group by h.nr_zadania) t"});
    }
    // The op travels as an int column and is cast back to SummaryOp.
    void summaryStatements()
    {
        QFETCH(int, op);
        QFETCH(bool, current);
        QFETCH(QStringList, lines);
        const QStringList task{kSelectHead, "WHERE X.Nr_Typu in('2')", kSelectOrder};
        QCOMPARE(summaryStatement(SummaryOp(op), task, current), lines);
    }

    // The tags hold the limits as integers. Dates become day numbers, whole values stay as they
    // are, power is scaled by 100 (-0.35 gives -35), and averages are rounded (87.5 gives 88, 0.22
    // gives 0). Null values give 0.
    void summaryResults_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QVariant>("lower");
        QTest::addColumn<QVariant>("upper");
        QTest::addColumn<bool>("current");
        QTest::addColumn<int>("lowerTag");
        QTest::addColumn<int>("upperTag");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("text");
        // 1 September 2023 and 15 January 2024 give day numbers 45170 and 45306 under dayNumber.
        const QDateTime d1(QDate(2023, 9, 1), QTime(0, 0)), d2(QDate(2024, 1, 15), QTime(0, 0));
        QTest::newRow("creation") << int(SummaryOp::ZakresDatUtworzenia) << QVariant(d1) << QVariant(d2) << true << 45170 << 45306
                                  << "Wybrane zadania zostały utworzone:" << "od: 1.09.2023 - do: 15.01.2024";
        // Null limits appear as "brak danych" in the text and as 0 in both tags.
        QTest::newRow("creation of nothing") << int(SummaryOp::ZakresDatUtworzenia) << QVariant() << QVariant() << true << 0 << 0
                                             << "Wybrane zadania zostały utworzone:" << "od: brak danych - do: brak danych";
        // With current false the header starts "Wszystkie" instead of "Wybrane".
        QTest::newRow("uses") << int(SummaryOp::ZakresUzyc) << QVariant(0) << QVariant(7) << false << 0 << 7
                              << "Wszystkie zadania były używane:" << "min: 0 - max: 7 razy";
        QTest::newRow("uses of nothing") << int(SummaryOp::ZakresUzyc) << QVariant() << QVariant() << true << 0 << 0
                                         << "Wybrane zadania były używane:" << "min: brak danych - max: brak danych";
        QTest::newRow("no history") << int(SummaryOp::ZakresDatUzycia) << QVariant() << QVariant() << true << 0 << 0
                                    << "Wybrane zadania były używane:" << "od: brak danych - do: brak danych";
        QTest::newRow("easiness") << int(SummaryOp::ZakresLatwosciSrednio) << QVariant(qint64(12)) << QVariant(qint64(97)) << true
                                  << 12 << 97 << "Wybrane zadania mają łatwości:" << "min: 12 - max: 97";
        QTest::newRow("power") << int(SummaryOp::ZakresMocyOstatnio) << QVariant(-0.35) << QVariant(0.9) << true << -35 << 90
                               << "Wybrane zadania mają moc różn.:" << "min: -0,35 - max: 0,9";
        // The average text keeps its decimals with a comma, even though the tags are rounded.
        QTest::newRow("easiness by average") << int(SummaryOp::ZakresLatwosciSrednio) << QVariant(0.22) << QVariant(87.5) << true
                                             << 0 << 88 << "Wybrane zadania mają łatwości:" << "min: 0,22 - max: 87,5";
        QTest::newRow("omissions, none") << int(SummaryOp::ZakresOpuszczenOstatnio) << QVariant() << QVariant() << false << 0 << 0
                                         << "Wszystkie zadania mają frakcję opuszczeń:" << "min: brak danych - max: brak danych";
    }
    // Builds the result under three system locales and expects identical output from each. The C
    // locale is restored before any QTEST, so a failing comparison does not leave another default
    // locale set.
    void summaryResults()
    {
        QFETCH(int, op);
        QFETCH(QVariant, lower);
        QFETCH(QVariant, upper);
        QFETCH(bool, current);
        // The same Polish text under a system locale with English month names and a decimal point,
        // and under one with a decimal comma but another date form.
        for (const QLocale &system : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany)}) {
            QLocale::setDefault(system);
            const RangeSummary r = summaryResult(SummaryOp(op), lower, upper, current);
            QLocale::setDefault(QLocale::c());
            QTEST(r.lowerTag, "lowerTag");
            QTEST(r.upperTag, "upperTag");
            QTEST(r.balloonHeader, "header");
            QTEST(r.balloonText, "text");
        }
    }

    // dayNumber gives 2 for 1 January 1900, and dateOfDayNumber reverses it. Day number 0 gives an
    // invalid date.
    void dayNumbers()
    {
        QCOMPARE(dayNumber(QDate(1900, 1, 1)), 2);
        QCOMPARE(dateOfDayNumber(dayNumber(QDate(2023, 12, 31))), QDate(2023, 12, 31));
        QVERIFY(!dateOfDayNumber(0).isValid());
    }

    // For each event, empties means it empties the topic and group lists, and guarded means it has
    // no effect while SelAktualna is set.
    void indicator_data()
    {
        QTest::addColumn<SelectionEvent>("event");
        QTest::addColumn<bool>("selAktualna");
        QTest::addColumn<bool>("keepLists");
        QTest::addColumn<bool>("empties");
        QTest::addColumn<bool>("shows");
        using E = SelectionEvent;
        struct R { const char *n; E e; bool empties; bool guarded; };
        const R rows[] = {{"grid click", E::GridClick, true, true},           {"mark all rows", E::MarkAllRows, true, true},
                          {"range field", E::RangeFieldChange, true, true},   {"combo", E::ComboChange, true, false},
                          {"list click", E::ListClick, false, false},         {"Zaznacz wszystkie", E::SelectAllTopics, false, false},
                          {"radio", E::RadioClick, false, false},             {"date field", E::DateFieldChange, false, true},
                          {"statistics choice", E::StatisticsChoice, true, true}};
        // Nine events, each with both values of SelAktualna and of keepLists, make 36 rows.
        for (const R &r : rows)
            for (bool sel : {false, true})
                for (bool keep : {false, true}) {
                    // A guarded event with SelAktualna set does nothing. Otherwise it shows the
                    // out-of-date panel and empties the lists if its kind does, unless keepLists
                    // is set.
                    const bool acts = !(sel && r.guarded);
                    QTest::addRow("%s sel=%d keep=%d", r.n, sel, keep) << r.e << sel << keep << (acts && r.empties && !keep) << acts;
                }
    }
    // shown() is called first, as when the window opens, and then the flags for the row are set.
    void indicator()
    {
        QFETCH(SelectionEvent, event);
        QFETCH(bool, selAktualna);
        QFETCH(bool, keepLists);
        SelectionState s;
        s.shown();
        s.SelAktualna = selAktualna;
        s.NieKasujListyTematow = s.NieKasujListyGrup = keepLists;
        const Reaction r = s.on(event);
        QTEST(r.emptyTopics, "empties");
        QTEST(r.emptyGroups, "empties");
        QTEST(r.showPanelAkt, "shows");
        QTEST(s.PanelAkt, "shows");
        // selectionCurrent() is the negation of PanelAkt in every row.
        QCOMPARE(s.selectionCurrent(), !s.PanelAkt);
    }

    void indicatorLifecycle()
    {
        SelectionState s;
        // On a fresh state a grid click shows the out-of-date panel.
        s.on(SelectionEvent::GridClick);
        QVERIFY(s.PanelAkt);
        s.shown();  // reopening shows the selection in force as current
        QVERIFY(!s.PanelAkt);
        {
            SelectionState::Filling f(s);  // filling from a summary while current changes nothing
            // While a Filling is in scope, SelAktualna reads true, so a range-field change does
            // not show the panel.
            QVERIFY(s.SelAktualna);
            QVERIFY(!s.on(SelectionEvent::RangeFieldChange).showPanelAkt);
        }
        // Once the Filling scope ends, SelAktualna reads false again.
        QVERIFY(!s.SelAktualna);
        // This date-field change happens with SelAktualna false, so it marks the selection out of
        // date.
        s.on(SelectionEvent::DateFieldChange);
        {
            SelectionState::Filling f(s);  // out of date: filling keeps it so, and still empties lists
            QVERIFY(!s.SelAktualna);
            QVERIFY(s.on(SelectionEvent::RangeFieldChange).emptyTopics);
        }
        {
            // While Remarking is in scope, a grid click only shows the panel and empties neither
            // list.
            SelectionState::Remarking m(s);
            QCOMPARE(s.on(SelectionEvent::GridClick), (Reaction{false, false, true}));
        }
        // After Remarking, both keep-list flags are clear.
        QVERIFY(!s.NieKasujListyTematow && !s.NieKasujListyGrup);
        // applyStarted shows the panel until applied() marks the selection as current.
        s.applyStarted();
        QVERIFY(s.PanelAkt);
        s.applied();
        QVERIFY(s.selectionCurrent());
    }
};

QTEST_GUILESS_MAIN(TestSelectionQuery)
#include "tst_selection_query.moc"
