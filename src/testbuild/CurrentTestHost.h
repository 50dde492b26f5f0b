#pragma once
// What the current test asks of the window that shows it, beyond what the versions engine asks:
// the count label, the redrawing of the grid, the waiting window of the drawing and a chance for
// pending window events. Every member has a do-nothing default (the command-line tool, the tests).
#include "VersionsHost.h"

namespace pyt::testbuild {

class CurrentTestHost : public VersionsHost {
public:
    // PokazLiczbeWybranych(text): LabelPobrane shows the count.
    virtual void PokazLiczbeWybranych(const QString &count) { Q_UNUSED(count); }
    // The rows changed (added, removed, reordered, cleared); current: the row to make current
    // (0: leave it).
    virtual void rowsChanged(int current) { Q_UNUSED(current); }
    // The test was cleared: GroupPodobne hidden, caption "Bieżący test".
    virtual void testCleared() {}
    // The selection window is open (a drawing then needs no look at the criteria).
    virtual bool selectionWindowOpen() const { return false; }
    // The waiting window of the drawing ("Trwa selekcja", "CZEKAJ"), closed on every exit.
    virtual void showWaiting() {}
    virtual void closeWaiting() {}
    // The clean-up of the texts is about to go through the tasks (the task editor opens).
    virtual void beforeCleaning() {}
    // Between the tasks of a long loop.
    virtual void processEvents() {}
};

}
