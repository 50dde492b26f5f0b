#pragma once
// The rules of a task record: the answer key and its ten boxes, the validation before a task is
// stored, the check of a task's content against its type, the default font of imported text and
// the group-introduction panel. They act on the current row of the data module's task dataset
// (QueryZB) and on a KeyBoxModel the task editor binds.
//
//   KeyBoxModel view;
//   TaskRules rules({*data.QueryZB, *data.IBDataSet_T, data.switches()}, view);
//   data.setTaskEditor(&rules);        // while the task editor is open
//
// A TaskRules object belongs to the open task editor: the data module runs its validation before
// each store only while it is registered. The editor derives from it to repaint, or binds view.
#include "KeyBoxModel.h"
#include "bank/Dataset.h"
#include "bank/StoreSwitches.h"
#include "bank/WindowLinks.h"
#include "platform/Prompter.h"
#include <functional>

namespace pyt::tasks {

namespace msg {
inline const char *const kNoType = "Nie określono typu zadania.";
inline const char *const kNoKey = "Jako klucz musi być zaznaczona przynajmniej jedna odpowiedź.";
inline const char *const kNoAuthor = "Nie określono autora zadania.";
inline const char *const kNoSection = "Nie przypisano zadania do działu.";
inline const char *const kOneKeyAdvice = "Dla tego typu zadania zalecane jest zaznaczenie tylko jednej odpowiedzi";
inline const char *const kTypeChanged = "Zmieniłeś typ zadania!";
inline const char *const kNoVariantText =
    "To zadanie nie ma tekstu w polach wariantów odpowiedzi co nie odpowiada wybranemu teraz typowi!";
inline const char *const kOnlyOneKey = "Tylko jeden wariant stanowi klucz odpowiedzi";
inline const char *const kAnyKey = "Klucz odpowiedzi stanowi dowolna kombinacja wariantów";
inline const char *const kOwnTexts = "Wszystkie warianty odp. są opisane indywidualnie";
inline const char *const kSchemaTexts = "Warianty odp. są opisane w schemacie odpow.";
// The completion question for a reason.
QString completionQuestion(const QString &reason);
// The erase question of the type check: the type's name, the question and the non-empty variants.
QString eraseVariantsQuestion(const QString &typeName, const QString &question, const QStringList &variants);
}

// The letters of a key read from anywhere: "A" … "J" kept, everything else ignored, in
// ascending order without repeats ("c, a" → "A", "CA" → "AC").
QString normalizedKey(const QString &key);
// The field of a variant letter: 'A' → "W1" … 'J' → "W10"; 'T' → "PYTANIE".
QString fieldOfLetter(QChar letter);

// What the task rules work on: the task dataset, the types they look up, and the data module's
// switches around a store.
struct TaskData {
    bank::Dataset &tasks;   // QueryZB
    bank::Dataset &types;   // IBDataSet_T
    bank::StoreSwitches &switches;
};

class TaskRules : public bank::TaskEditorLink {
public:
    TaskRules(TaskData data, KeyBoxModel &view);

    KeyBoxModel &view() { return m_view; }

    // Boxes → KLUCZ (the first n count), then the test being built hears of the new key.
    void ZapiszKlucz() override;
    // The key the boxes show: the letters of the checked boxes among the first n.
    QString keyOfBoxes();
    // All variants in the window colour, then the boxes marked from KLUCZ.
    void ZaznaczKlucz();
    // Checks the box and greens the variant of every letter "A" … "J" in key; other boxes stay.
    void ZaznaczanieKlucza(const QString &key);
    // Unchecks all ten boxes, button-face colour, no hints.
    void KasujBoxy();
    // The validation before a store. False: the user gave up and the row is dropped. An accepted
    // completion question stops the store quietly (the row stays in editing) and returns true.
    bool DanePoprawne() override;
    // True when the data are to be given up (the answer was not Yes).
    bool PytajOUzupelnienie(const QString &reason);
    // Brings the boxes and variant fields in line with the type and checks the task against it.
    void ZmianaTypu();
    // The user released the mouse over box k (already toggled in the view).
    void CheckAMouseUp(int k);
    // The default text font over the whole text of the field of letter ("A" … "J", "T").
    void RTFczcionki(QChar letter);
    // The group-introduction panel shows only for a task of a group.
    void JestWstep();

    // The editor's record of the row's type, copied from NR_TYPU on every data change after the
    // type-field change has been handled (so during that change it still holds the old type).
    int TypZadania = 0;
    void DataChange();

    // The test builder's stored copy of a task's key (set by the test builder while it is open).
    std::function<void(int taskId, const QString &key)> keyStored;

    // The data module's calls while the editor is open.
    void typeChanged() override;
    void taskShown() override;
    void lockRefused() override;

    // Facts of the type the task stands on.
    int variantCount();        // ILEWARIANTOW, 0..10
    bool onlyOneKey();         // TYLKOJEDEN = 1
    bool variantsWritten();    // WARWYPISANE = 1

private:
    enum class Verdict { Store, Stop, Drop };
    Verdict validate();
    Verdict ask(const char *reason, Shade *highlight);
    bool forcedStore() const { return m_data.switches.applyingOtherUsersChange(); }
    QVariant typeValue(const QString &field);
    QString plainTextOf(const QString &field);
    bank::Dataset &task() { return m_data.tasks; }

    TaskData m_data;
    KeyBoxModel &m_view;
    bool m_typeCheckedJustNow = false;  // the type check has just erased the variants and stored
    bool m_storeStopped = false;        // the last validation stopped the store
    QObject m_context;                  // ends the connections to the task dataset with the rules
};

}
