#pragma once
// The task editor's side of the text import: its two buttons ButKolejne ("Nowe Zadanie" or
// "Pobierz następne") and ButWpiszDoBazy ("Wpisz do bazy"), readying the task row for new input
// and fetching the import's next task into a new row. The import window stands behind a small
// ImportSource; the editor shows `buttons` after every call.
//
//   TaskImport imp(taskData, rules, editingHost);
//   imp.start(source);          // the first task handed over, the buttons shown
//   imp.ButWpiszDoBazy();       // stores it
//   imp.ButKolejne();           // the next one (or the closing message when the file has ended)
#include "tasks/TaskEditing.h"

namespace pyt::tasks {

namespace importmsg {
inline const char *const kLoseRow = "Bieżący rekord nie został zapisany. Kontynuacja tej operacji spowoduje"
                                    " utratę danych bieżącego rekordu. Kontynuować?";
inline const char *const kSkipUnstored = "Bieżące zadanie nie zostało wpisane do bazy, pobrać kolejne rezygnując "
                                         "z wpisania do bazy?";
inline const char *const kAllRead = "Wszystkie zadania zostały prawidłowo wczytane do bazy danych";
inline const char *const kStoreAgain = "Bieżące zadanie zostało już wpisane do bazy, wpisać kolejny raz?";
}

// The import window as the editor sees it.
class ImportSource {
public:
    virtual ~ImportSource() = default;
    virtual bool hasNext() = 0;
    // Fills the new task row from the next task of the file (texts, type, key through the rules).
    virtual void fillNext(TaskData data, TaskRules &rules) = 0;
    // The automatic Aiken mode: every task stored and the next fetched without a click.
    virtual bool automatic() { return false; }
    virtual void stopAutomatic() {}
    // The file has ended: the import window leaves its import mode.
    virtual void finished() {}
};

struct ImportButtons {
    bool visible = false;   // ButKolejne and ButWpiszDoBazy, only while an import runs
    bool nextMode = false;  // ButKolejne fetches the next task (tag 0), else makes a new task (tag 1)
    bool kolejneBold = false, wpiszBold = false;  // each otherwise in italics
    QString kolejneCaption() const;
};

class TaskImport {
public:
    TaskImport(TaskData data, TaskRules &rules, EditingHost &host);
    void setHost(EditingHost &host) { m_host = &host; }

    ImportButtons buttons;

    // przygotuj: the row readied for new input with the current task's type (1 when none).
    // False when the user keeps an unsaved row.
    bool przygotuj();
    void butNowe() { buttons.nextMode = false; }
    void butKolej() { buttons.nextMode = true; }

    // The import starts: the row readied, the source's first task handed over, the buttons shown
    // (false when the user keeps an unsaved row). It ends when the import window closes.
    bool start(ImportSource &source);
    void end();

    // The two buttons; in the automatic mode each goes on to the other until the file ends.
    void ButKolejne();
    void ButWpiszDoBazy();
    void PobierzKolejne();

private:
    bool kolejne();
    bool wpisz();
    void runAutomatic(bool storeNext);

    TaskData m_data;
    TaskRules &m_rules;
    EditingHost *m_host;
    ImportSource *m_source = nullptr;
};

}
