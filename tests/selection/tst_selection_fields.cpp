// The range fields and checked combos of the selection window as rules: the two fields of a range
// kept in order, the checks on leaving a field, the limits, the fields filled from a summary and
// "Wszystkie" in the level and standard combos.
#include "selection/RangeFields.h"
#include "selection/SelectionQuery.h"
#include <QtTest>

using namespace pyt::selection;

// Registering these enums lets them be stored in QTest data columns and read back with QFETCH;
// without the declarations the addColumn calls for RangeKind, RangeSide and SummaryOp would not
// compile.
Q_DECLARE_METATYPE(pyt::selection::RangeKind)
Q_DECLARE_METATYPE(pyt::selection::RangeSide)
Q_DECLARE_METATYPE(pyt::selection::SummaryOp)

namespace {
// Both messages are converted once from their UTF-8 byte constants, so QTEST compares one QString
// with another. Rows expect kUpper when a numeric range is left with its upper value below its
// lower one, and kDates when a date range is left reversed.
const QString kUpper = QString::fromUtf8(selmsg::kUpperBelowLower);
const QString kDates = QString::fromUtf8(selmsg::kEndBeforeStart);
// Short aliases for the two sides keep each data row on one line.
constexpr auto Lo = RangeSide::Lower;
constexpr auto Up = RangeSide::Upper;
}

class TestSelectionFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A field changed (its new text given), the other one after it, and the message on leaving
    // the changed field.
    void typingAndLeaving_data()
    {
        QTest::addColumn<RangeKind>("kind");
        QTest::addColumn<RangeSide>("side");
        QTest::addColumn<QString>("od");
        QTest::addColumn<QString>("do_");
        // coupledField returns a std::optional. The test turns nullopt into "-", so "-" in this
        // column means the other field keeps its text.
        QTest::addColumn<QString>("otherAfter");  // "-": unchanged
        QTest::addColumn<QString>("message");
        using K = RangeKind;
        // Lower raised to 70 over an upper of 60: the upper field is pushed up to the lower's
        // text, "70", and no message remains on leaving.
        QTest::newRow("easiness lower over upper") << K::Easiness << Lo << "70" << "60" << "70" << "";
        QTest::newRow("easiness lower within") << K::Easiness << Lo << "40" << "60" << "-" << "";
        // Upper lowered to 30 under a lower of 40: the lower field is pulled down to "30".
        QTest::newRow("easiness upper below lower") << K::Easiness << Up << "40" << "30" << "30" << "";
        // A larger upper value leaves the lower one alone.
        QTest::newRow("easiness upper above lower") << K::Easiness << Up << "40" << "80" << "-" << "";
        // An empty upper field is not compared, so the lower keeps its text.
        QTest::newRow("easiness upper empty") << K::Easiness << Up << "40" << "" << "-" << "";
        // A lower value that cannot be read as a number couples nothing, and leaving it gives no
        // message.
        QTest::newRow("easiness lower not a number") << K::Easiness << Lo << "abc" << "60" << "-" << "";
        QTest::newRow("uses lower over upper") << K::Uses << Lo << "6" << "5" << "6" << "";
        QTest::newRow("uses equal") << K::Uses << Up << "5" << "5" << "-" << "";
        // Decimal commas are read as numbers. Since 0,8 > 0,2, the upper field takes the lower's
        // text "0,8" as typed, comma included.
        QTest::newRow("power with commas") << K::Power << Lo << "0,8" << "0,2" << "0,8" << "";
        // Negative values are compared as numbers. -0,75 is below -0,5, so the lower field becomes
        // "-0,75".
        QTest::newRow("power negative") << K::Power << Up << "-0,5" << "-0,75" << "-0,75" << "";
        QTest::newRow("power within") << K::Power << Up << "-0,5" << "0,25" << "-" << "";
        QTest::newRow("omissions upper below") << K::Omissions << Up << "20" << "10" << "10" << "";
        // Dates are not coupled; their message tells the user instead.
        QTest::newRow("dates in order") << K::Created << Lo << "15.01.2024" << "02.03.2024" << "-" << "";
        // The day has no leading zero. The row expects no change and no message, so the two texts
        // are compared as calendar dates, with 15 January before 2 March.
        QTest::newRow("dates that sort wrongly as text") << K::Created << Lo << "15.01.2024" << "2.03.2024" << "-" << "";
        // Leaving the start of a reversed creation range gives the date message rather than any
        // coupling.
        QTest::newRow("dates reversed") << K::Created << Lo << "02.03.2024" << "15.01.2024" << "-" << kDates;
        // For the creation range, leaving the end field gives no message even when reversed. The
        // next row shows that the last-use range does check its end side.
        QTest::newRow("creation end not checked") << K::Created << Up << "02.03.2024" << "15.01.2024" << "-" << "";
        QTest::newRow("last use reversed on end") << K::LastUse << Up << "02.03.2024" << "15.01.2024" << "-" << kDates;
        // The years take part in the comparison: 31.12.2023 comes before 1.01.2024, so there is no
        // message.
        QTest::newRow("last use, other years") << K::LastUse << Lo << "31.12.2023" << "1.01.2024" << "-" << "";
        // A date typed only as far as "15.01." is not compared, so there is no message.
        QTest::newRow("date half typed") << K::LastUse << Lo << "02.03.2024" << "15.01." << "-" << "";
    }
    // Runs each row in two steps: first the coupling, then the check made when the user leaves the
    // changed field.
    void typingAndLeaving()
    {
        QFETCH(RangeKind, kind);
        QFETCH(RangeSide, side);
        QFETCH(QString, od);
        QFETCH(QString, do_);
        QFETCH(QString, otherAfter);
        // Returns the new text for the field on the other side, or nullopt when that field keeps
        // its text.
        const auto other = coupledField(kind, side, od, do_);
        QCOMPARE(other.value_or(QStringLiteral("-")), otherAfter);
        // The message on leaving the changed field, with the other field as the user left it.
        const QString o = side == Lo ? od : other.value_or(od);
        const QString d = side == Up ? do_ : other.value_or(do_);
        // QTEST reads the expected text from the "message" column of the current row.
        QTEST(leaveCheck(kind, side, o, d), "message");
    }

    // The messages about a range typed and left as it stands, before any coupling.
    void leaveChecks_data()
    {
        QTest::addColumn<RangeKind>("kind");
        QTest::addColumn<RangeSide>("side");
        QTest::addColumn<QString>("od");
        QTest::addColumn<QString>("do_");
        QTest::addColumn<QString>("message");
        using K = RangeKind;
        // For easiness, only leaving the lower field reports 60 over 40. Leaving the upper field
        // with the same values gives no message, as the next row shows.
        QTest::newRow("easiness lower") << K::Easiness << Lo << "60" << "40" << kUpper;
        QTest::newRow("easiness upper") << K::Easiness << Up << "60" << "40" << "";
        QTest::newRow("power lower") << K::Power << Lo << "0,5" << "0,25" << kUpper;
        // Power reports the reversed range whichever side is left.
        QTest::newRow("power upper") << K::Power << Up << "0,5" << "0,25" << kUpper;
        // Omissions report it when the upper side is left with 5 under 30. The next row shows that
        // an ordered range gives nothing.
        QTest::newRow("omissions upper") << K::Omissions << Up << "30" << "5" << kUpper;
        QTest::newRow("omissions in order") << K::Omissions << Up << "5" << "30" << "";
        // The uses range never gives a leave message, even when 9 is over 2.
        QTest::newRow("uses never") << K::Uses << Lo << "9" << "2" << "";
        // leaveCheck also reads ISO dates written with a year first and zero-padded months and
        // days.
        QTest::newRow("iso dates reversed") << K::LastUse << Lo << "2024-03-02" << "2024-01-15" << kDates;
    }
    // Calls leaveCheck directly on the typed pair, with no coupling step first.
    void leaveChecks()
    {
        QFETCH(RangeKind, kind);
        QFETCH(RangeSide, side);
        QFETCH(QString, od);
        QFETCH(QString, do_);
        QTEST(leaveCheck(kind, side, od, do_), "message");
    }

    // cutToLimits returns the text clamped to the kind's limits, or nullopt when the text is
    // already in range or is not a number. As with the other columns, nullopt is compared as "-".
    void limits_data()
    {
        QTest::addColumn<RangeKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");  // "-": unchanged
        using K = RangeKind;
        // The rows bear out these limits: easiness 0 to 100, uses up to 10000, power -1 to 1, and
        // omissions up to 100.
        QTest::newRow("easiness over") << K::Easiness << "150" << "100";
        QTest::newRow("easiness under") << K::Easiness << "-3" << "0";
        QTest::newRow("easiness within") << K::Easiness << "100" << "-";
        QTest::newRow("uses over") << K::Uses << "20000" << "10000";
        // The clamped power text is written without a fractional part: 1,5 becomes "1".
        QTest::newRow("power over") << K::Power << "1,5" << "1";
        QTest::newRow("power under") << K::Power << "-2" << "-1";
        QTest::newRow("power within") << K::Power << "-0,35" << "-";
        QTest::newRow("omissions over") << K::Omissions << "101" << "100";
        // Text that is not a number is left as typed. Refusing it is the job of applying the
        // selection, not of this clamp.
        QTest::newRow("not a number stays for the apply to refuse") << K::Easiness << "abc" << "-";
        QTest::newRow("empty") << K::Uses << "" << "-";
        // Date kinds are never clamped, even at the last day of year 9999.
        QTest::newRow("dates") << K::Created << "31.12.9999" << "-";
    }
    void limits()
    {
        QFETCH(RangeKind, kind);
        QFETCH(QString, text);
        QFETCH(QString, after);
        QCOMPARE(cutToLimits(kind, text).value_or(QStringLiteral("-")), after);
    }

    // Empty fields take the summary's values; a field the user filled keeps the range as it is.
    void filling_data()
    {
        QTest::addColumn<SummaryOp>("op");
        QTest::addColumn<QString>("od");
        QTest::addColumn<QString>("do_");
        QTest::addColumn<QVariant>("lower");
        QTest::addColumn<QVariant>("upper");
        QTest::addColumn<QString>("filledOd");  // "-": the fields stay
        QTest::addColumn<QString>("filledDo");
        // Summary dates arrive as midnight QDateTime values, as the summary query returns them.
        const QDateTime d1(QDate(2023, 9, 4), QTime(0, 0)), d2(QDate(2024, 1, 15), QTime(0, 0));
        using S = SummaryOp;
        // Power values are written with a decimal comma and no trailing zeros: -0.35 becomes
        // "-0,35" and 0.9 becomes "0,9".
        QTest::newRow("power from hundredths") << S::ZakresMocySrednio << "" << "" << QVariant(-0.35) << QVariant(0.9) << "-0,35" << "0,9";
        // Easiness averages are stored as whole numbers, so 12.4 becomes "12" and 87.5 becomes
        // "88".
        QTest::newRow("easiness by average, stored whole") << S::ZakresLatwosciSrednio << "" << "" << QVariant(12.4) << QVariant(87.5)
                                                           << "12" << "88";
        QTest::newRow("uses") << S::ZakresUzyc << "" << "" << QVariant(0) << QVariant(7) << "0" << "7";
        // Dates are written with no leading zero on the day but a padded month, as "4.09.2023".
        QTest::newRow("creation dates") << S::ZakresDatUtworzenia << "" << "" << QVariant(d1) << QVariant(d2) << "4.09.2023" << "15.01.2024";
        // Null minimum and maximum values mean there is no data. filledFromSummary then returns
        // nullopt and both fields stay as they are.
        QTest::newRow("no last use") << S::ZakresDatUzycia << "" << "" << QVariant() << QVariant() << "-" << "-";
        QTest::newRow("omissions of nothing") << S::ZakresOpuszczenOstatnio << "" << "" << QVariant() << QVariant() << "-" << "-";
        // If the user has typed either field, even just the upper one, filledFromSummary returns
        // nullopt and neither field is filled.
        QTest::newRow("upper typed") << S::ZakresUzyc << "" << "3" << QVariant(0) << QVariant(7) << "-" << "-";
        QTest::newRow("lower typed") << S::ZakresLatwosciOstatnio << "10" << "" << QVariant(0) << QVariant(70) << "-" << "-";
    }
    // Builds a summary from raw minimum and maximum values, then fills the range named by
    // rangeOf(op) from the current texts of the two fields.
    void filling()
    {
        QFETCH(SummaryOp, op);
        QFETCH(QString, od);
        QFETCH(QString, do_);
        QFETCH(QVariant, lower);
        QFETCH(QVariant, upper);
        QFETCH(QString, filledOd);
        QFETCH(QString, filledDo);
        // The last argument marks the summary as one over the current selection. The filling rows
        // do not vary it.
        const RangeSummary s = summaryResult(op, lower, upper, true);
        const auto f = filledFromSummary(rangeOf(op), {od, do_}, s);
        // An absent fill is shown as "-" for both fields, matching the data column.
        QCOMPARE(f ? f->od : QStringLiteral("-"), filledOd);
        QCOMPARE(f ? f->do_ : QStringLiteral("-"), filledDo);
        // What is filled is what the apply reads back.
        if (f && rangeOf(op) == RangeKind::Power)
            QCOMPARE(sqlDecimal(*parseDecimal(f->od)), QStringLiteral("-0.35"));
        // The filled end date must parse back to the same day, 15 January 2024, so that applying
        // the selection reads what was written.
        if (f && rangeOf(op) == RangeKind::Created)
            QCOMPARE(parseTypedDate(f->do_), QDate(2024, 1, 15));
    }

    // Index 0 is the "Wszystkie" entry, and the other indexes are the level entries. Each row
    // gives the check states just after the click at index.
    void wszystkie_data()
    {
        QTest::addColumn<QList<bool>>("before");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<bool>>("after");
        QTest::addColumn<QString>("text");
        using B = QList<bool>;
        // Checking an item while "Wszystkie" is checked unchecks "Wszystkie" and leaves only the
        // clicked item checked.
        QTest::newRow("item checked while Wszystkie was") << B{true, true, false} << 1 << B{false, true, false} << "Poziom A";
        // With "Wszystkie" off, checking another item changes nothing. The text joins the checked
        // names with ", ".
        QTest::newRow("second item") << B{false, true, true} << 2 << B{false, true, true} << "Poziom A, Poziom B";
        // Checking "Wszystkie" again unchecks every item.
        QTest::newRow("Wszystkie checked again") << B{true, true, true} << 0 << B{true, false, false} << "Wszystkie";
        // With nothing left checked the text is empty; no entry is checked for the user.
        QTest::newRow("Wszystkie unchecked") << B{false, false, false} << 0 << B{false, false, false} << "";
        // Unchecking one item keeps the others as they were.
        QTest::newRow("item unchecked") << B{false, false, true} << 1 << B{false, false, true} << "Poziom B";
    }
    // comboChecked applies the "Wszystkie" rule to the clicked state, and comboText builds the
    // combo's caption from the states it returns.
    void wszystkie()
    {
        QFETCH(QList<bool>, before);
        QFETCH(int, index);
        const QList<bool> after = comboChecked(before, index);
        QTEST(after, "after");
        QTEST(comboText({"Wszystkie", "Poziom A", "Poziom B"}, after), "text");
    }
};

QTEST_GUILESS_MAIN(TestSelectionFields)
#include "tst_selection_fields.moc"
