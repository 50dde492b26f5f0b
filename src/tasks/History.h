#pragma once
// Usage history of a task: the check of a typed entry, the averages and rows the task editor shows
// for its current task, and the one writer of new HISTORIA rows.
//
//   HistoryFields f{"7.03.2024", false, "60", "0.35", ""};
//   HistoryEntry e = checkHistoryEntry(17, f);       // UserError with the entry window's message
//   appendHistory(db.attachment(), {e}, session.TagNowychWpisow);  // one transaction, all or none
//   HistorySummary s = HSrednie(db.transaction(), 17, session.HistoryTags);
//   LabelSL->setText(s.LabelSL);  …  grid rows from s.rows (newest first)
//
// Values typed by a person (the task ID, the tag letters) reach SQL only as bound parameters.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace fb {
class Attachment;
class Transaction;
}

namespace pyt::tasks {

namespace histmsg {
inline const char *const kBadDate = "Niewłaściwa data";
inline const char *const kBadEasiness = "Niewłaściwa wartość łatwości zadania";
inline const char *const kBadPower = "Niewłaściwa wartość mocy różnicującej zadania";
inline const char *const kBadOmissions = "Niewłaściwa wartość frakcji opuszczeń zadania";
inline const char *const kStoreFailed = "Błąd wczytywania.";
inline const char *const kFutureDate = "Nie można wprowadzić przyszłej daty";
}

// The one check of a date of use, shared by the date picker and the entry window: a task cannot
// have been used after today. Throws UserError.
void refuseFutureDate(const QDate &date, const QDate &today = QDate::currentDate());

// A date as the user reads and types it: the Polish short form (7.03.2024); d.M.yyyy is read too.
QString shortDate(const QDate &date);
QDate readShortDate(const QString &text);  // invalid when the text is not such a date

// One history entry: MOC, LATWOSC and OPUSZCZENIA null for a date-only entry (and OPUSZCZENIA
// also when it was left empty).
struct HistoryEntry {
    int taskId = 0;
    QDate date;
    QVariant moc;          // double, two decimals
    QVariant latwosc;      // int 0 … 100
    QVariant opuszczenia;  // int 0 … 100
    bool operator==(const HistoryEntry &) const = default;
};

// The fields of the entry window as typed.
struct HistoryFields {
    QString date;     // EdData
    bool dateOnly = false;  // CheckStatNull
    QString latwosc;  // EdLatwosc
    QString moc;      // EdMoc: "," or "." as the decimal point
    QString opuszcz;  // EdOpuszcz: may be empty
};

// The check of DodajWpis, in its order: the date (a date, not after today), then (unless
// dateOnly) easiness, power and omissions. Throws UserError with the first message that applies.
HistoryEntry checkHistoryEntry(int taskId, const HistoryFields &fields, const QDate &today = QDate::currentDate());
// The power as EdMoc shows it: "0,35", "-1", "0".
QString powerText(double moc);

// The averages labels and the grid of the task editor's history panel.
struct HistoryRow {
    int id = 0;
    QDate date;
    QVariant moc, latwosc, opuszczenia;
    QString tag;
};
struct HistorySummary {
    QString LabelSL = QStringLiteral("0.00"), LabelSM = QStringLiteral("0.00"), LabelOp = QStringLiteral("0.00");
    QString LabelIle = QStringLiteral("0");
    QList<HistoryRow> rows;  // newest first
};

// The entries counted: all of them when tags is empty or "*", otherwise those whose TAG is one of
// its letters. Returns the condition (" and (H.TAG = :TAG1 or …)") and fills the parameters.
QString historyTagCondition(const QString &tags, QVariantMap &params);

// HSrednie: averages of easiness, power and omissions of the task's entries, their number, and
// the entries themselves. A task without entries (or no task, taskId <= 0) gives 0.00, 0 and no
// rows, so nothing stale stays on screen after the last entry is deleted.
HistorySummary HSrednie(fb::Transaction &tr, int taskId, const QString &historyTags);
// "%4.2f" as the labels show it: 0.5 → "0.50", 1 → "1.00", −0.125 → "-0.13".
QString averageText(double value);

// Writes the entries into HISTORIA in a transaction of their own: IDs from IDAutoH, TAG = tag when
// tag is not empty. Either every entry is stored or, on an error, none (fb::Error is rethrown).
void appendHistory(fb::Attachment &att, const QList<HistoryEntry> &entries, const QString &tag);
// Deletes the entry with that ID on the given transaction (the caller commits).
void deleteHistoryEntry(fb::Transaction &tr, int entryId);

}
