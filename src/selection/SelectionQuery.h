#pragma once
// The task statement written by the selection window (UtworzSQLSelekcji), the statement of
// "Cofnij selekcję", and the sub-select of the selected task IDs other queries borrow (ZmienSQL).
//
//   SelectionStatement s = UtworzSQLSelekcji(criteria, lookup);   // throws UserError on a bad field
//   if (!s.stopped) queryZB->setSelectSQL(s.lines);
//
// Nothing typed reaches the statement as typed: dates and numbers are parsed and written anew,
// list entries become IDs of rows of the bank.
#include "selection/SelectionCriteria.h"
#include <QDate>
#include <optional>

namespace pyt::selection {

namespace selmsg {
inline const char *const kNoAuthor = "Nie wybrano żadnego autora";
inline const char *const kNoSection = "Nie wybrano żadnego działu";
inline const char *const kNoType = "Nie wybrano żadnego typu zadania";
inline const char *const kNoStartDate = "Nie wybrano daty początkowej";
inline const char *const kNoEndDate = "Nie wybrano daty końcowej";
inline const char *const kNoLastUseDate = "Nie wybrano daty ostatniego użycia zadania";
inline const char *const kNoMinEasiness = "Nie wybrano wartości minimalnej łatwości zadania";
inline const char *const kNoMaxEasiness = "Nie wybrano wartości maksymalnej łatwości zadania";
inline const char *const kNoMinPower = "Nie wybrano wartości minimalnej mocy różnicującej zadania";
inline const char *const kNoMaxPower = "Nie wybrano wartości maksymalnej mocy różnicującej zadania";
inline const char *const kNoMinOmissions = "Nie wybrano wartości minimalnej wartości frakcji opuszczeń zadania";
inline const char *const kNoMaxOmissions = "Nie wybrano wartości maksymalnej wartości frakcji opuszczeń zadania";
inline const char *const kUpperBelowLower = "Górny zakres wartości musi być większy niż dolny!";
inline const char *const kEndBeforeStart = "Data końcowa musi być późniejsza niż początkowa!";
// A date field holds text that is not a date (31.02.2020, 1.1.20x).
inline QString unreadableDate(const QString &text) { return QStringLiteral("Nie można odczytać daty: ") + text; }
}

// The first line written by an apply, and the three lines of "Cofnij selekcję".
inline const QString kSelectHead = QStringLiteral("select X.*  FROM ZADANIA X");
inline const QString kNoCondition = QStringLiteral("WHERE X.ID >-1");
inline const QString kSelectOrder = QStringLiteral(" order by X.ID asc");
QStringList fullStatement();  // "SELECT X.* from ZADANIA X", "WHERE X.ID >-1", "ORDER BY X.ID"

// IDs of list rows found by name in the bank; nullopt when the name is not there.
class NameLookup {
public:
    virtual ~NameLookup() = default;
    virtual std::optional<int> groupId(const QString &name) = 0;     // GRUPY.NAZWA
    virtual std::optional<int> levelId(const QString &name) = 0;     // POZIOMY.NAZWA
    virtual std::optional<int> standardId(const QString &name) = 0;  // STANDARDY.NAZWA
};

struct SelectionStatement {
    QStringList lines;                                 // the three lines of the task statement
    QList<int> authorsSel, sectionsSel, typesSel;      // DBGrid_A_Sel, DBGrid_D_Sel, DBGrid_T_Sel
    // A group, level or standard name, or a topic entry, no longer matches a row of the bank: the
    // apply ends without a message and the selection in force stays.
    bool stopped = false;
};

// Throws UserError with the window's message when a grid has no mark or a field cannot be read.
SelectionStatement UtworzSQLSelekcji(const SelectionCriteria &c, NameLookup &lookup);

// ---- typed values ----

// A date typed in a field: d.M.yyyy (the Polish short date format among them) or yyyy-M-d,
// whatever the system locale.
std::optional<QDate> parseTypedDate(const QString &text);
// mm/dd/yyyy, whatever the regional settings.
QString sqlDate(const QDate &d);
// A whole number typed in a field (blanks around allowed).
std::optional<int> parseWhole(const QString &text);
// A number typed with a decimal comma, a full stop or one of the other separators a user may
// type for one; hundredths at most.
std::optional<double> parseDecimal(const QString &text);
// The number as written into the statement: a full stop, no trailing zeros ("0.2", "-1", "0.35").
QString sqlDecimal(double v);

// ---- borrowed by other queries ----

// The condition of a task statement: from its first "WHERE" (any case) to the end of the text.
// Empty when there is none.
QString conditionText(const QStringList &taskStatement);
// Appends the selection to a scratch query's lines: "SELECT X.ID FROM ZADANIA X", the condition
// as one line, then every line is cut before "ORDER" (any case).
QStringList ZmienSQL(QStringList scratchLines, const QStringList &taskStatement);
// The rest of the second line after its first "WHERE" (for the topic and group list refreshes).
QString conditionOfSecondLine(const QStringList &taskStatement);

}
