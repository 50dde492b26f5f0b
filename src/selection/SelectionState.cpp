/*
 * Maps each control event of the selection window to a reaction saying whether the topic and group
 * lists are emptied and whether the stale-selection indicator shows, and keeps PanelAkt in step
 * with that reaction.
 */
#include "selection/SelectionState.h"

namespace pyt::selection {

Reaction SelectionState::on(SelectionEvent e)
{
    bool empties = false, guarded = true;
    switch (e) {
    case SelectionEvent::GridClick:
    case SelectionEvent::MarkAllRows:
    case SelectionEvent::RangeFieldChange:
    case SelectionEvent::StatisticsChoice:  // through the fields it empties
        empties = true;
        break;
    case SelectionEvent::ComboChange:
        empties = true;
        guarded = false;
        break;
    case SelectionEvent::ListClick:
    case SelectionEvent::SelectAllTopics:
    case SelectionEvent::RadioClick:
        guarded = false;
        break;
    case SelectionEvent::DateFieldChange:
        break;
    }
    // While SelAktualna is set, guarded events change nothing. Combo, list, topic-button and radio
    // events are never guarded.
    if (guarded && SelAktualna)
        return {};
    Reaction r;
    r.emptyTopics = empties && !NieKasujListyTematow;
    r.emptyGroups = empties && !NieKasujListyGrup;
    r.showPanelAkt = true;
    PanelAkt = true;
    return r;
}

void SelectionState::shown()
{
    NieKasujListyTematow = NieKasujListyGrup = false;
    SelAktualna = false;
    PanelAkt = false;
}

void SelectionState::applyStarted()
{
    if (!SelAktualna)
        PanelAkt = true;
}

}
