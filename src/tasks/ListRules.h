#pragma once
// The rules of the seven lists that classify tasks (authors, sections, topics, types, levels,
// standards, groups): adding, renaming and deleting rows, the first row offered in an empty list,
// the storing of a pending row before the editor closes, the variant count of a type, the topic
// count of a section, the order of a list and the steps that follow a closed list editor.
// The list editor window and the command-line tool both go through them.
//
//   ListRules authors(ListKind::Authors, {*data.IBDataSet_A, data.database()}, session.BankPrivileges);
//   authors.add("Nowak");                  // UserError with the data module's text when refused
//   authors.moveTo(id); authors.removeCurrent();   // refused while a task still uses the author
//
// A refusal is thrown as pyt::UserError with the Polish text the user sees; a server error that
// has no text of ours (a lock held by another user, a missing privilege) comes as fb::Error with
// the server's own reason.
#include "bank/BankDatabase.h"
#include "bank/Dataset.h"
#include "platform/Prompter.h"
#include <QVariant>
#include <functional>
#include <optional>

namespace pyt::tasks {

enum class ListKind { Authors, Sections, Topics, Types, Levels, Standards, Groups };

namespace listmsg {
inline const char *const kDeleteQuestion = "Czy na pewno chcesz usunąć wybrany wpis?";
inline const char *const kLastEntryRefused = "Ostatni wpis był błędny i nie został zaakceptowany!\n";
inline const char *const kTopicCount = "Dział ma przypisane tematów: ";
inline const char *const kTopicsCaption = "Edycja tematów dla działu: ";
inline const char *const kDeletePicture = "Nieodwracalne usunięcie ilustracji - kontynuować?";
inline const char *const kLabelPrefix = "ID rekordu tabeli: ";
inline const char *const kTopicsFromSections =
    "Edycja listy tematów możliwa jest tylko po wejściu w okno edycji działów.\n"
    "Po wybraniu działu należy skorzystać z dodatkowego przycisku edycji tematów.";
// A name longer than its column.
QString nameTooLong(int maxLength);
// Lowering a type's variant count would drop the texts of the variants beyond it.
QString variantTextsLost(int tasks, int count);
// A row that does not exist (the command-line tool).
QString noSuchRow(int id);
}

// What tells one list from another.
struct ListInfo {
    ListKind kind;
    QString component;        // "IBDataSet_A", …
    QString table;            // "AUTORZY", …
    QString nameField;        // the field typed into: NAZWISKO, TEMAT or NAZWA
    QStringList gridFields;   // the fields the grid shows
    QString labelSuffix;      // appended to "ID rekordu tabeli: " (levels and standards: their setting)
    QString firstRowName;     // offered in an empty list; empty: none offered
    QString orderLine;        // the grid order the editor sets; empty: as the dataset reads
    QString taskColumn;       // the column of ZADANIA that refers to a row
    QString cliName;          // the list's name on the command line
};
const ListInfo &listInfo(ListKind kind);
const QList<ListKind> &allLists();
// "autorzy", "dzialy" (or "działy"), "tematy", "typy", "poziomy", "standardy", "grupy".
std::optional<ListKind> listByName(const QString &name);
// The length of a text column of a list (50, OPIS 250).
int columnLength(const QString &field);

// What the list rules work on: the list's dataset of the data module and the bank under it.
struct ListData {
    bank::Dataset &list;
    bank::BankDatabase &db;
    bank::Dataset *groupPictures = nullptr;   // groups: IBDataSet_BG, emptied with its group
};

class ListRules {
public:
    ListRules(ListKind kind, ListData data, QString privileges);

    ListKind kind() const { return m_kind; }
    const ListInfo &info() const { return listInfo(m_kind); }
    bank::Dataset &list() { return m_data.list; }

    bool canAdd() const { return m_privileges.contains(QLatin1Char('I')); }
    bool canDelete() const { return m_privileges.contains(QLatin1Char('D')); }
    bool canEdit() const { return m_privileges.contains(QLatin1Char('U')); }

    // Topics: the section whose topics these are; new topics belong to it.
    void setTopicSection(const QVariant &sectionId) { m_section = sectionId; }
    QVariant topicSection() const { return m_section; }

    // An empty list gets its first row ("Nowy autor", …) opened for editing with the name filled
    // in. True when a row was offered.
    bool offerFirstRow();
    // "Dodaj nowy wpis": a row being inserted is stored first (false when that fails: it stays
    // in insertion and the refusal is thrown); then the list is read again and a row appended.
    bool appendRow();
    // Stores a row being inserted or edited. Empty when all is well, else the reason it was refused.
    QString storePending();

    // Whole operations, as the command-line tool runs them. They store at once.
    int add(const QString &name);  // the new row's ID
    void rename(int id, const QString &name);
    void remove(int id);

    bool moveTo(int id);
    // The number of tasks that refer to the row.
    int taskCount(int id);
    // The number of rows that still refer to the row: tasks, and for a section its topics.
    int references(int id);
    // Deletes the current row; refused with the list's message while anything refers to it.
    // A group goes together with its pictures, or neither goes.
    void removeCurrent();

    // The variant count typed for the current type. The data module refuses anything but 1 … 10
    // (non-numbers included); when fewer variants would leave text behind in tasks of the type,
    // the user is asked first. False when the count was left as it was.
    bool setVariantCount(const QString &text);

private:
    void checkName(const QString &name) const;
    void commit();

    ListKind m_kind;
    ListData m_data;
    QString m_privileges;
    QVariant m_section;
};

// "SELECT COUNT (*) AS ILE FROM TEMATY WHERE NR_DZIALU = :ID" for the topic balloon.
int topicCount(bank::BankDatabase &db, const QVariant &sectionId);
// Restricts the topic list to one section ("WHERE NR_DZIALU =" + ID) and reads it again.
void filterTopics(bank::Dataset &topics, const QVariant &sectionId);
// The grid order of a list: the third select line becomes "ORDER BY " + field (+ " DESC").
void setListOrder(bank::Dataset &list, const QString &field, bool descending = false);
// After a list editor closed: a value of field in the task row that no longer names a row of the
// list is cleared (the row put into editing). True when it was cleared.
bool clearMissingReference(bank::Dataset &tasks, bank::Dataset &list, const QString &field);

}
