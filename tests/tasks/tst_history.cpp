// The history rules: the entry check of the entry window, the averages of the editor's history
// panel over a real bank, and the writer that stores entries all or none.
#include "HistoryFixture.h"
#include "tasks/History.h"

using namespace pyt;
using namespace pyt::tasks;

namespace {
// A fixed "today" keeps the date checks independent of the clock: 20.03.2024 passes, and
// 21.03.2024 is one day after it, so it is refused as a future date.
const QDate kToday(2024, 3, 20);
// A null QVariant prints as "null". Without this it would print as an empty string and look the
// same as an empty text, so the joined result could not tell the two apart.
QString show(const QVariant &v) { return v.isNull() ? QStringLiteral("null") : v.toString(); }
}

// All slots share one bank. Each slot that reads or writes history clears it first, so no slot
// depends on the order the slots run in.
class TstHistory : public QObject {
    Q_OBJECT
    histtest::Bank m_bank;

private Q_SLOTS:
    // The bank is built once for the whole run. If building it fails, the run fails here instead
    // of in every slot.
    void initTestCase() { QVERIFY(m_bank.create(3, true)); }

    // The last column holds either the three stored values joined by '|' (moc, latwosc,
    // opuszczenia) or the exact message text. One comparison then covers both accepted and refused
    // input.
    void entryCheck_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("dateOnly");
        QTest::addColumn<QString>("easy");
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("omit");
        QTest::addColumn<QString>("result");  // "moc|latwosc|opuszczenia" or the message
        // An empty omissions field is accepted and becomes null rather than zero, while a comma in
        // the power is read as the decimal separator.
        QTest::newRow("easiness 100 with omissions left empty is accepted, omissions null")
            << "7.03.2024" << false << "100" << "0,5" << "" << "0.5|100|null";
        QTest::newRow("power typed with a point is read like a comma") << "7.03.2024" << false << "60" << "0.35" << "3" << "0.35|60|3";
        QTest::newRow("power of -1 and 1 are the limits") << "7.3.2024" << false << "0" << "-1" << "100" << "-1|0|100";
        QTest::newRow("power 1.01 is refused") << "7.03.2024" << false << "60" << "1.01" << "" << histmsg::kBadPower;
        QTest::newRow("power that is no number is refused") << "7.03.2024" << false << "60" << "abc" << "" << histmsg::kBadPower;
        QTest::newRow("power nan is refused") << "7.03.2024" << false << "60" << "nan" << "" << histmsg::kBadPower;
        QTest::newRow("easiness 100,5 is no whole number") << "7.03.2024" << false << "100,5" << "0" << "" << histmsg::kBadEasiness;
        QTest::newRow("easiness -1 is out of range") << "7.03.2024" << false << "-1" << "0" << "" << histmsg::kBadEasiness;
        QTest::newRow("easiness 101 is out of range") << "7.03.2024" << false << "101" << "0" << "" << histmsg::kBadEasiness;
        QTest::newRow("omissions 101 are out of range") << "7.03.2024" << false << "50" << "0" << "101" << histmsg::kBadOmissions;
        QTest::newRow("omissions with letters are refused") << "7.03.2024" << false << "50" << "0" << "1x" << histmsg::kBadOmissions;
        // Every field is bad here, and the expected message is the date one, which proves the date
        // is checked before any statistic.
        QTest::newRow("the date comes first: a bad date with bad values names the date")
            << "31.02.2024" << false << "x" << "x" << "x" << histmsg::kBadDate;
        QTest::newRow("an ISO date is not the short date") << "2024-03-07" << false << "50" << "0" << "" << histmsg::kBadDate;
        QTest::newRow("a date after today is refused") << "21.03.2024" << false << "50" << "0" << "" << histmsg::kFutureDate;
        // With the date-only flag set, the statistics fields are not parsed at all: even text that
        // would be refused gives three nulls.
        QTest::newRow("date only: junk in the statistics fields is ignored, all null")
            << "7.03.2024" << true << "junk" << "5,5,5" << "'; drop" << "null|null|null";
    }

    // Accepted input fills `got` from the returned entry and refused input fills it from the
    // UserError, so the single QCOMPARE at the end checks both paths.
    void entryCheck()
    {
        QFETCH(QString, date);
        QFETCH(bool, dateOnly);
        QFETCH(QString, easy);
        QFETCH(QString, power);
        QFETCH(QString, omit);
        QFETCH(QString, result);
        QString got;
        try {
            const HistoryEntry e = checkHistoryEntry(5, {date, dateOnly, easy, power, omit}, kToday);
            QCOMPARE(e.taskId, 5);
            // The expected date is parsed with "d.M.yyyy", which takes both "7.3.2024" and
            // "7.03.2024", matching the first and third rows.
            QCOMPARE(e.date, QDate::fromString(date, "d.M.yyyy"));
            got = show(e.moc) + '|' + show(e.latwosc) + '|' + show(e.opuszczenia);
        } catch (const UserError &e) {
            got = e.text();
        }
        QCOMPARE(got, result);
    }

    // Power is shown with a decimal comma and no trailing zeros (0 gives "0", not "0,00"). The
    // short date has an unpadded day and a two-digit month.
    void powerShownWithComma()
    {
        QCOMPARE(powerText(0.35), QStringLiteral("0,35"));
        QCOMPARE(powerText(-1), QStringLiteral("-1"));
        QCOMPARE(powerText(0), QStringLiteral("0"));
        QCOMPARE(shortDate(QDate(2024, 3, 7)), QStringLiteral("7.03.2024"));
    }

    // The labels hold, in this order, the average easiness, the average power, the average
    // omissions (all with two decimals) and the row count. Worked example for task 1 with no
    // restriction: easiness (60+40+80)/3 = 60.00; power (0.30+0.10−0.20)/3 ≈ 0.067 → "0.07";
    // omissions skip F's null, so (10+20)/2 = 15.00; the count is 4 because it includes the
    // date-only row.
    void averages_data()
    {
        QTest::addColumn<int>("task");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QStringList>("labels");  // SL, SM, Op, Ile
        QTest::addColumn<int>("rows");
        // Task 1: A (60, 0.30, 10), F (40, 0.10, null), L (80, -0.20, 20), no tag (date only).
        QTest::newRow("no restriction: every entry, date-only ones counted but not averaged")
            << 1 << "" << QStringList{"60.00", "0.07", "15.00", "4"} << 4;
        QTest::newRow("star means no restriction") << 1 << "*" << QStringList{"60.00", "0.07", "15.00", "4"} << 4;
        QTest::newRow("tag A counts exactly the A rows") << 1 << "A" << QStringList{"60.00", "0.30", "10.00", "1"} << 1;
        // Worked example for tags AF: easiness (60+40)/2 = 50.00; power (0.30+0.10)/2 = 0.20;
        // omissions only A's 10, because F's is null.
        QTest::newRow("tags AF count the A and F rows") << 1 << "AF" << QStringList{"50.00", "0.20", "10.00", "2"} << 2;
        QTest::newRow("tags AFL count the A, F and L rows") << 1 << "AFL" << QStringList{"60.00", "0.07", "15.00", "3"} << 3;
        QTest::newRow("a quote as tag letter finds nothing and does no harm") << 1 << "'" << QStringList{"0.00", "0.00", "0.00", "0"} << 0;
        QTest::newRow("a task without history gives zeros") << 3 << "" << QStringList{"0.00", "0.00", "0.00", "0"} << 0;
        QTest::newRow("no current task gives zeros") << 0 << "" << QStringList{"0.00", "0.00", "0.00", "0"} << 0;
        // Task 2's single entry stands alone: −1.00 power, 90 easiness, 0 omissions. Task 1's rows
        // do not leak into it.
        QTest::newRow("the entry of another task leaves the averages alone") << 2 << "" << QStringList{"90.00", "-1.00", "0.00", "1"} << 1;
    }

    // The history is rebuilt before every data row, so each row sees exactly the five entries
    // listed in the comment of averages_data.
    void averages()
    {
        QFETCH(int, task);
        QFETCH(QString, tags);
        QFETCH(QStringList, labels);
        QFETCH(int, rows);
        m_bank.clearHistory();
        m_bank.history(1, "2023-01-10", 0.30, 60, 10, "A");
        m_bank.history(1, "2023-02-10", 0.10, 40, QVariant(), "F");
        m_bank.history(1, "2023-03-10", -0.20, 80, 20, "L");
        // The date-only entry has all three statistics null and a null tag string. It is counted
        // in Ile but in no average.
        m_bank.history(1, "2023-04-10", QVariant(), QVariant(), QVariant(), QVariant(QString()));
        m_bank.history(2, "2023-05-10", -1.0, 90, 0, "A");
        const HistorySummary s = HSrednie(m_bank.db().transaction(), task, tags);
        QCOMPARE((QStringList{s.LabelSL, s.LabelSM, s.LabelOp, s.LabelIle}), labels);
        QCOMPARE(int(s.rows.size()), rows);
        // Each row's date must not be older than the next one's, so the rows come newest first.
        for (int i = 1; i < s.rows.size(); ++i)
            QVERIFY2(s.rows[i - 1].date >= s.rows[i].date, "newest first");
    }

    // A second summary taken after the history is emptied must drop back to zeros and an empty row
    // list. The earlier count of "1" must not carry over.
    void averagesAfterTheLastEntryIsDeleted()
    {
        m_bank.clearHistory();
        m_bank.history(3, "2023-01-10", 0.5, 70, 5);
        QCOMPARE(HSrednie(m_bank.db().transaction(), 3, "").LabelIle, "1");
        m_bank.clearHistory();
        const HistorySummary s = HSrednie(m_bank.db().transaction(), 3, "");
        QCOMPARE((QStringList{s.LabelSL, s.LabelSM, s.LabelOp, s.LabelIle}), (QStringList{"0.00", "0.00", "0.00", "0"}));
        QVERIFY(s.rows.isEmpty());
    }

    // The writer stamps every entry with the one tag it is given, and stores a null QString tag as
    // null. Rows read back as task|date|moc|latwosc|opuszczenia|tag, and entry b shows that
    // all-null statistics are stored as nulls.
    void writerStoresRoundedValuesAndTheTag()
    {
        m_bank.clearHistory();
        const HistoryEntry a{1, QDate(2024, 3, 7), 0.35, 60, QVariant()};
        const HistoryEntry b{2, QDate(2024, 3, 7), QVariant(), QVariant(), QVariant()};
        appendHistory(m_bank.db().attachment(), {a, b}, "F");
        QCOMPARE(m_bank.rows(), (QStringList{"1|2024-03-07|0.35|60|null|F", "2|2024-03-07|null|null|null|F"}));
        m_bank.clearHistory();
        appendHistory(m_bank.db().attachment(), {a}, QString());
        QCOMPARE(m_bank.rows(), QStringList{"1|2024-03-07|0.35|60|null|null"});
    }

    // A second bank is set to refuse easiness 13, so only the second entry fails. Because the
    // first, valid entry is missing as well after the throw, the writer is shown to store all
    // entries or none.
    void writerStoresNothingWhenTheServerRefusesOneEntry()
    {
        m_bank.clearHistory();
        histtest::Bank refusing;
        QVERIFY(refusing.create(2, false));
        refusing.refuseEasiness13();
        const QList<HistoryEntry> entries{{1, QDate(2024, 3, 7), 0.1, 50, 1}, {2, QDate(2024, 3, 7), 0.1, 13, 1}};
        QVERIFY_THROWS_EXCEPTION(fb::Error, appendHistory(refusing.db().attachment(), entries, QString()));
        QCOMPARE(refusing.rows(), QStringList());
    }
};

// QTEST_GUILESS_MAIN runs the tests on a QCoreApplication; these rules need no widgets.
QTEST_GUILESS_MAIN(TstHistory)
#include "tst_history.moc"
