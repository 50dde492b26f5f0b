#pragma once
// The task editor's operations on the task dataset, apart from the window: a new task like the
// current one, deleting a task with its pictures and history, the number search, the clone, the
// removal of a selection before new tasks go in, the rights of the user, and the tag letters of
// the history panel. The window and the command-line tool call these; what they need of the
// program around them is an EditingHost.
//
//   TaskData data{*frData.QueryZB, *frData.IBDataSet_T, frData.switches()};
//   NoweZadanieJakBiezace(data);                 // the navigator's insert
//   PokazZadanie(data, 42);                      // throws UserError with the message for the user
#include "tasks/TaskRules.h"
#include <QDate>
#include <QRect>
#include <optional>

namespace pyt::tasks {

namespace editmsg {
inline const char *const kBadId = "Niepoprawny identyfikator.";
inline const char *const kShownAnew = "Inny użytkownik zapisał w tym czasie to zadanie - pokazano jego zapisaną treść.";
inline const char *const kOutsideSelection =
    "Szukane zadanie nie jest objęte bieżącą selekcją.W celu obejrzenia tego zadania należy zmienić lub zlikwidować "
    "selekcję.";
inline const char *const kNoSuchTask = "W bazie nie ma zadania o podanym identyfikatorze";
inline const char *const kDeleteQuestion =
    "Czy na pewno chcesz usunąć z bazy danych bieżące zadanie? Usunięcie jest nieodwracalne!";
inline const char *const kDeleteWithHistory =
    "Z bieżącym zadaniem są skojarzone wpisy o historii jego użycia. Czychcesz usunąć zadanie i wszystkie wpisy z "
    "nim związane?";
inline const char *const kRepair = "Wystąpił błąd bazy danych. Spróbuj bazę naprawić";
inline const char *const kInTest = "Usunięte zadanie znajduje się na liście wyboru bieżącego testu.\nCzy usunąć z listy?";
inline const char *const kRemoveSelection =
    "Wstawianie nowych rekordów do bazy danych wymaga usunięcia selekcji - kontynuować i automatycznie usunąć "
    "selekcję?";
inline const char *const kCloneQuestion = "Utworzyć nowe zadanie będące kopią bieżącego?";
inline const char *const kNoEditRight = "Nie masz uprawnień do edycji tej bazy.";
inline const char *const kNeedsTestBuilder = "Wykonanie tego polecenia wymaga otwarcia okna \"Utwórz test\"";
// The editor's status line: "Liczba zadań w bazie: " + all + ",  z tego kryteria selekcji spełnia: " + selected
QString taskCounts(int all, int selected);
}

// What the editor's operations ask of the program around them. Every member has a do-nothing
// default: without a selection window the selection cannot be removed, without a test builder
// there is no current test.
class EditingHost {
public:
    virtual ~EditingHost() = default;
    // The selection window removes the selection (opening it when needed); false when it cannot.
    virtual bool removeSelection() { return false; }
    // The task IDs of the current test, row by row, and the removal of one row.
    virtual QList<int> testTaskIds() { return {}; }
    virtual void removeTestRow(int row) { Q_UNUSED(row); }
    // The editor's add-to-test: the task as [ID, NR_TEMATU, PYTANIE] handed to the test builder,
    // which asks about a repeated topic and rebuilds its versions. False when no test builder is
    // open.
    virtual bool addToTest(const QVariantList &task)
    {
        Q_UNUSED(task);
        return false;
    }
    // The number of tasks in the bank changed (IleZadanWBazie).
    virtual void taskCountChanged() {}
    // The editor's place between runs: its frame (an empty one keeps the window's own), the
    // selected page and the height of the bottom pages (0 keeps the window's own), stored when it
    // closes.
    virtual QRect editorGeometry() { return {}; }
    virtual int editorPage() { return 0; }
    virtual int editorPagesHeight() { return 0; }
    virtual void storeEditorPlace(const QRect &geometry, int page, int pagesHeight)
    {
        Q_UNUSED(geometry);
        Q_UNUSED(page);
        Q_UNUSED(pagesHeight);
    }
};

// What the user may do on this bank: edit needs U, a new task or a clone I, a delete D.
struct EditingRights {
    bool edit = false, insert = false, remove = false;
    static EditingRights of(const QString &privileges);
};

// UsunSelekcje: true when new tasks may go in (no selection, or the user let it be removed).
bool UsunSelekcje(TaskData data, EditingHost &host);

// NoweZadanieJakBiezace: stores the current row when it is being edited, appends a task with the
// current one's type (or the type list's), date (or today), author, section, level, standard,
// weight and topic. A missing author or section stays empty; the group, the texts, the comment and
// PRZEST_WAR are not carried over.
void NoweZadanieJakBiezace(TaskData data);

// UsunZadanie: the current task with its pictures and history, all three together or none. The
// test builder's first row holding the task goes when the user agrees. Throws UserError with the
// repair message when the bank refuses (a lock, no right to delete): nothing is deleted then.
void UsunZadanie(TaskData data, EditingHost &host);
// The navigator's delete with its questions; false when the user said No.
bool deleteWithQuestions(TaskData data, EditingHost &host);

// PokazZadanie: moves to task id. Throws UserError with the message for the user when id is not a
// valid number, lies outside the selection or does not exist.
void PokazZadanie(TaskData data, int id);
// The answer of the number search's input box as a task number (0 when it is not one).
int typedTaskId(const QString &answer);

// The clone: the question and variants of the current task byte for byte and every checked key
// box, on a new task like the current one. False when the user said No.
bool KlonujZadanie(TaskData data, TaskRules &rules);
// A new task as NoweZadanieJakBiezace that also carries the current task's question, variant
// texts and every checked key letter (the clone, and an imported task stored once more).
void appendCopy(TaskData data, TaskRules &rules);

// The right-click answer for HistoryTags: letters or "*" only, upper-cased; nullopt for anything
// else (the question is then asked again or dropped).
std::optional<QString> historyTagsAnswer(const QString &answer);

}
