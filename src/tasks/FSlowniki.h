#pragma once
// The ways into the list editor: one call per list, for the main window's "Edycja &list" menu and
// the task editor's list buttons.
//
//   struct EditorLists : pyt::tasks::ListEditorHost {           // the task editor, say
//       void applyZoom() override { … }
//       void listClosed(pyt::tasks::ListKind k) override { … }   // its own after-close steps
//   } host;
//   pyt::tasks::openListEditor(data, pyt::tasks::ListKind::Authors, host, this);
//
// openListEditor shows TFrmEdBaz modally and, after it closed, does what follows every list: the
// list is committed and read again, the selection window's grids are marked again, and the list's
// own step runs (a task loses an author or section that no longer exists, the topics are filtered
// to the task's section again, the type list returns to its type, the host's zoom and level box).
#include "bank/FData.h"
#include "tasks/ListEditorHost.h"

class QWidget;

namespace pyt::tasks {

enum class ListEditorMode {
    Full,              // grid and panels
    IntroductionOnly,  // groups: the introduction alone (SpeedWstepEd)
};

// A host that asks for nothing.
ListEditorHost &noListEditorHost();

// Opens the list editor for one list and returns once it closed and every after-close step ran.
// Topics are those of the current task's section (of the section the sections list stands on
// when there is no task). False, and nothing shown, while a list editor is already open.
bool openListEditor(bank::TFrData &data, ListKind list, ListEditorHost &host = noListEditorHost(),
                    QWidget *parent = nullptr, ListEditorMode mode = ListEditorMode::Full);
// "Tematy" of "Edycja &list": the notice that topics are edited from a section, then the sections.
bool openTopicsFromMenu(bank::TFrData &data, ListEditorHost &host = noListEditorHost(), QWidget *parent = nullptr);
// The list editor open now (null when none).
QWidget *openListEditorWindow();

}
