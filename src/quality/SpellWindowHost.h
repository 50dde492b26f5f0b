#pragma once
// What the spell-check window "Sprawdzanie pisowni" asks of the program around it. Every member
// has a default, so the window works alone (as in the tests) and the program overrides the rest.
#include "platform/Prompter.h"

namespace pyt::quality {

class SpellWindowHost {
public:
    virtual ~SpellWindowHost() = default;

    // The automatic clean-up of multiple spaces and trailing lines (AutoUsuwaniePustych). Setting
    // it stores the value and checks the main window's menu item to match.
    virtual bool autoCleanUp() const { return m_autoCleanUp; }
    virtual void setAutoCleanUp(bool on) { m_autoCleanUp = on; }
    // Cleans the current task's texts and stores it without the save question (before a check).
    virtual void cleanUpTask() {}
    // The data module's save question for changes the user made in the window.
    virtual Button askSave()
    {
        Message m;
        m.caption = QStringLiteral("Pytalnik");
        m.text = QStringLiteral("Zmiany bieżącego zadania nie zapisane. Czy chcesz zapisać?");
        m.icon = Icon::Warning;
        m.buttons = Yes | No | Cancel;
        m.defaultButton = Yes;
        return Prompter::current().show(m);
    }

private:
    bool m_autoCleanUp = false;
};

}
