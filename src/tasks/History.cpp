/*
 * Checks typed history entries and reads and writes them in the HISTORIA table. checkHistoryEntry
 * turns the typed fields into a HistoryEntry, or throws UserError for the first field it refuses.
 * appendHistory inserts checked entries in one transaction it owns. HSrednie reads a task's
 * averages and rows, optionally limited to tags through historyTagCondition. deleteHistoryEntry
 * works inside the caller's transaction, and the caller commits.
 */
#include "History.h"
#include "fb/Firebird.h"
#include "platform/PolishLocale.h"
#include "platform/Prompter.h"
#include <cmath>
#include <optional>

namespace pyt::tasks {

namespace {

// A whole number and nothing else ("60", " 7 "); nullopt otherwise.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    // Spaces are trimmed and a sign is accepted. A fraction such as "7.5" fails and gives nullopt.
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}

QString shortDate(const QDate &date)
{
    return polishLocale().toString(date, QStringLiteral("d.MM.yyyy"));
}

QDate readShortDate(const QString &text)
{
    // The format reads one- or two-digit days and months, so it also reads what shortDate writes.
    return QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
}

void refuseFutureDate(const QDate &date, const QDate &today)
{
    // A date equal to today passes; only later dates are refused.
    if (date > today)
        throw UserError(QString::fromUtf8(histmsg::kFutureDate));
}

HistoryEntry checkHistoryEntry(int taskId, const HistoryFields &f, const QDate &today)
{
    HistoryEntry e;
    e.taskId = taskId;
    e.date = readShortDate(f.date);
    // The date is checked first, then the future rule. Date-only entries stop there with the other
    // fields left at HistoryEntry's defaults.
    if (!e.date.isValid())
        throw UserError(QString::fromUtf8(histmsg::kBadDate));
    refuseFutureDate(e.date, today);
    if (f.dateOnly)
        return e;

    const std::optional<int> easy = wholeNumber(f.latwosc);
    // Easiness must be a whole number from 0 to 100, both ends included.
    if (!easy || *easy < 0 || *easy > 100)
        throw UserError(QString::fromUtf8(histmsg::kBadEasiness));
    e.latwosc = *easy;

    QString power = f.moc.trimmed();
    // A dot becomes a comma so "0.35" and "0,35" both parse with the Polish locale.
    power.replace(QLatin1Char('.'), QLatin1Char(','));
    bool ok = false;
    const double moc = polishLocale().toDouble(power, &ok);
    if (!ok || !std::isfinite(moc) || moc < -1.0 || moc > 1.0)
        throw UserError(QString::fromUtf8(histmsg::kBadPower));
    // The power must lie in -1..1 and is rounded to two places: 0.456 becomes 0.46.
    e.moc = std::round(moc * 100.0) / 100.0;

    // Omissions are optional: a blank field keeps the default, and anything else must be a whole
    // number from 0 to 100.
    if (!f.opuszcz.trimmed().isEmpty()) {
        const std::optional<int> omit = wholeNumber(f.opuszcz);
        if (!omit || *omit < 0 || *omit > 100)
            throw UserError(QString::fromUtf8(histmsg::kBadOmissions));
        e.opuszczenia = *omit;
    }
    return e;
}

QString powerText(double moc)
{
    QLocale l = polishLocale();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Rounded to two places, then written with up to six significant digits and no grouping, so
    // 0.5 gives "0,5" and -1 gives "-1".
    return l.toString(std::round(moc * 100.0) / 100.0, 'g', 6);
}

QString historyTagCondition(const QString &tags, QVariantMap &params)
{
    // Empty or "*" adds no condition. Otherwise each character is one tag: "AB" gives " and (H.TAG
    // = :TAG1 or H.TAG = :TAG2)" with TAG1 = "A" and TAG2 = "B".
    if (tags.isEmpty() || tags == QLatin1String("*"))
        return {};
    QStringList terms;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const QString name = QStringLiteral("TAG%1").arg(i + 1);
        params.insert(name, QString(tags[i]));
        terms << QStringLiteral("H.TAG = :") + name;
    }
    return QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString averageText(double value)
{
    // Two decimals, padded to at least four characters: 5 gives "5.00".
    return QString::asprintf("%4.2f", value);
}

HistorySummary HSrednie(fb::Transaction &tr, int taskId, const QString &historyTags)
{
    HistorySummary s;
    // A task ID of 0 or below returns the empty summary without querying.
    if (taskId <= 0)
        return s;
    QVariantMap params;
    const QString where = QStringLiteral(" from HISTORIA H where (H.NR_ZADANIA = :ID)") + historyTagCondition(historyTags, params);
    params.insert(QStringLiteral("ID"), taskId);
    auto bind = [&](fb::Statement &st) {
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            st.set(it.key(), it.value());
    };

    // The power is averaged as a double: AVG over DECIMAL(4,2) would cut the mean to two places.
    fb::Statement avg(tr, QStringLiteral("Select AVG(CAST(LATWOSC AS Float)) as SL, AVG(CAST(OPUSZCZENIA AS Float)) as OP,"
                                         "AVG(CAST(MOC AS DOUBLE PRECISION)) as SM, Count(*) as Licz\n")
                              + where);
    bind(avg);
    avg.execute();
    if (avg.next()) {
        // A null average (no entry, or only date-only entries) counts as 0.
        s.LabelSL = averageText(avg.value(0).toDouble());
        s.LabelOp = averageText(avg.value(1).toDouble());
        s.LabelSM = averageText(avg.value(2).toDouble());
        s.LabelIle = QString::number(avg.value(3).toLongLong());
    }

    // Newest first; entries on the same date are ordered by descending ID.
    fb::Statement rows(tr, QStringLiteral("select *\n") + where + QStringLiteral(" order by H.DATA desc, H.ID desc"));
    bind(rows);
    rows.execute();
    // When there is no TAG column the index is negative and each row's tag stays empty.
    const int tag = rows.columnIndex(QStringLiteral("TAG"));
    while (rows.next()) {
        HistoryRow r;
        r.id = rows.value(QStringLiteral("ID")).toInt();
        r.date = rows.value(QStringLiteral("DATA")).toDateTime().date();
        r.moc = rows.value(QStringLiteral("MOC"));
        r.latwosc = rows.value(QStringLiteral("LATWOSC"));
        r.opuszczenia = rows.value(QStringLiteral("OPUSZCZENIA"));
        if (tag >= 0)
            r.tag = rows.value(tag).toString();
        s.rows << r;
    }
    return s;
}

void appendHistory(fb::Attachment &att, const QList<HistoryEntry> &entries, const QString &tag)
{
    if (entries.isEmpty())
        return;
    fb::Transaction tr(att);
    // An empty tag uses the insert without a TAG column.
    const bool tagged = !tag.isEmpty();
    fb::Statement ins(tr, tagged ? QStringLiteral("insert into HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA, TAG) "
                                                  "values (gen_id(IDAutoH, 1), :NR_ZADANIA, :DATA, :MOC, :LATWOSC, :OPUSZCZENIA, :TAG)")
                                 : QStringLiteral("insert into HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA) "
                                                  "values (gen_id(IDAutoH, 1), :NR_ZADANIA, :DATA, :MOC, :LATWOSC, :OPUSZCZENIA)"));
    for (const HistoryEntry &e : entries) {
        ins.set(QStringLiteral("NR_ZADANIA"), e.taskId);
        // The date is stored at midnight.
        ins.set(QStringLiteral("DATA"), QDateTime(e.date, QTime(0, 0)));
        ins.set(QStringLiteral("MOC"), e.moc);
        ins.set(QStringLiteral("LATWOSC"), e.latwosc);
        ins.set(QStringLiteral("OPUSZCZENIA"), e.opuszczenia);
        if (tagged)
            ins.set(QStringLiteral("TAG"), tag);
        ins.execute();
    }
    tr.commit();  // the destructor rolls back when anything above threw
}

void deleteHistoryEntry(fb::Transaction &tr, int entryId)
{
    fb::Statement del(tr, QStringLiteral("DELETE FROM HISTORIA WHERE ID = :ID"));
    del.set(QStringLiteral("ID"), entryId);
    // Nothing is committed here; the row goes only when the caller commits tr.
    del.execute();
}

}
