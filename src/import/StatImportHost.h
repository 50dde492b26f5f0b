#pragma once
// What the statistics import asks of the program around it: the date picker, the separator
// window, the history window per line, the progress window, and the task editor it runs in.
// Every member has a default that needs no window (the date and separator given, every line taken
// as "Wszystkie", the missing-task question asked through the prompter), so the command-line tool
// and the tests need little more. StatImportWindows (pytalnik_ui) supplies the windows; the task
// editor overrides the hooks marked "editor".
#include "StatFile.h"
#include "platform/Prompter.h"
#include "tasks/History.h"
#include <QDate>
#include <optional>

namespace pyt::import {

// The history window's answers.
enum class EntryAnswer { Tak, Nie, Przerwij, Wszystkie };

class StatImportHost {
public:
    virtual ~StatImportHost() = default;

    // Editor: the task being edited is stored first; false ends the import.
    virtual bool storeCurrentTask() { return true; }
    // The date of use, the date picker preset to today; nothing when cancelled.
    virtual std::optional<QDate> askDate(const QDate &today) { return today; }
    // The separator for the file, the detected one proposed; nothing when cancelled.
    virtual std::optional<QChar> askSeparator(QChar detected) { return detected; }
    // The tag of the new entries ("" for none).
    virtual QString askTag() { return askTagLetterDefault(); }
    // A line names a task the bank does not have: true skips the line, false ends the import.
    virtual bool skipMissingTask(const StatLine &line);

    // Editor: the task of a line becomes the current task (shown unless all is set).
    virtual void showTask(int taskId, bool all) { Q_UNUSED(taskId); Q_UNUSED(all); }
    // The history window for one line, filled with proposed; for Tak and Wszystkie, accepted gets
    // the entry as the user left it (its date is used from then on).
    virtual EntryAnswer askEntry(const tasks::HistoryEntry &proposed, tasks::HistoryEntry &accepted)
    {
        accepted = proposed;
        return EntryAnswer::Wszystkie;
    }
    // "Wszystkie": editor views detached, the progress window shown with one step per line.
    virtual void startAll(int maximum) { Q_UNUSED(maximum); }
    // One line done: the bar moves, pending window events run.
    virtual void step() {}
    // Step 9, on every exit: progress window closed, editor views attached again and the current
    // task shown, the history panel recomputed when entries were stored.
    virtual void finished(bool stored) { Q_UNUSED(stored); }
    // Editor: dataHistorii, the date proposed for the next entry.
    virtual void setDataHistorii(const QDate &date) { Q_UNUSED(date); }

protected:
    QString askTagLetterDefault();
};

}
