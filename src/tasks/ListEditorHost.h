#pragma once
// What the list editor asks of the window that opens it (the main window, the task editor). Every
// member has a do-nothing default, so a caller overrides only what it has.
#include "ListRules.h"
#include <QImage>
#include <QRect>

namespace pyt::tasks {

class ListEditorHost {
public:
    virtual ~ListEditorHost() = default;

    // Position and size of the list editor kept with the settings (fields 33–36 of TLWH); an
    // empty rectangle keeps the window's own.
    virtual QRect listEditorGeometry() const { return {}; }
    virtual void storeListEditorGeometry(const QRect &geometry) { Q_UNUSED(geometry); }
    // The help button: help topic 800.
    virtual void showHelp(int topic) { Q_UNUSED(topic); }
    // After a sort, while the task editor is open: its answer-schema field (DBRichOpis) shows only
    // while the type list stands on the task's type, its introduction field (DBRichWstep) only
    // while the group list stands on the task's group.
    virtual void showTaskEditorTexts(bool schemaVisible, bool introductionVisible)
    {
        Q_UNUSED(schemaVisible);
        Q_UNUSED(introductionVisible);
    }
    // After the types or groups editor closed: the task editor applies its zoom again.
    virtual void applyZoom() {}
    // After the levels editor closed: the task editor's level box is refreshed.
    virtual void refreshLevels() {}
    // The list editor has closed and the list's own steps are done (the author or section a task
    // lost is cleared, the topics filtered again, the type list back on its type): the caller's
    // own steps follow, e.g. the task editor giving a task without an author the current one.
    virtual void listClosed(ListKind list) { Q_UNUSED(list); }
};

}
