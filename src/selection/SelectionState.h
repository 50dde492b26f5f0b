#pragma once
// Whether the criteria shown in the selection window still match the selection in force: the
// indicator PanelAkt ("Selekcja nieaktualna") over PanelOK, and which change empties the topic
// and group lists. The window feeds its control events in and does what the reaction says.
//
//   Reaction r = state.on(SelectionEvent::GridClick);
//   if (r.emptyTopics) ListTemat->clear();  …  PanelAkt->setVisible(state.PanelAkt);

namespace pyt::selection {

enum class SelectionEvent {
    GridClick,          // a cell of DBGridA, DBGridD or DBGridT
    MarkAllRows,        // ZaznaczWszystkieRekordy
    RangeFieldChange,   // a field of uses, easiness, power or omissions
    ComboChange,        // ComboPoziom or ComboStandard
    ListClick,          // ListTemat or ListGrupy
    SelectAllTopics,    // Button1 "Zaznacz wszystkie"
    RadioClick,         // RadioGWar or RadioBMP
    DateFieldChange,    // EditOd, EditDo, EditUOd, EditUDo
    StatisticsChoice,   // an item of RadioLatw, RadioMoc or RadioOpu
};

struct Reaction {
    bool emptyTopics = false;  // empty ListTemat
    bool emptyGroups = false;  // empty ListGrupy
    bool showPanelAkt = false;
    bool operator==(const Reaction &) const = default;
};

class SelectionState {
public:
    bool PanelAkt = false;              // visible: the criteria changed after the last apply
    bool NieKasujListyTematow = false;  // set while the program re-marks the grids
    bool NieKasujListyGrup = false;
    bool SelAktualna = false;           // set: the program's own changes of fields mark nothing

    Reaction on(SelectionEvent e);

    // The window is shown: flags cleared, the selection in force shown as current.
    void shown();
    // SpeedSelClick: the indicator shows while the apply runs, and hides when it succeeded.
    void applyStarted();
    void applied() { PanelAkt = false; }
    // "Cofnij selekcję".
    void undone() { PanelAkt = false; }
    // Summaries cover the selection in force only while it is current.
    bool selectionCurrent() const { return !PanelAkt; }

    // While the program fills range fields with a summary's values, SelAktualna is set exactly
    // when the indicator is hidden, so that filling leaves the indicator as it was.
    class Filling {
    public:
        explicit Filling(SelectionState &s) : m_s(s), m_was(s.SelAktualna) { s.SelAktualna = !s.PanelAkt; }
        ~Filling() { m_s.SelAktualna = m_was; }
        Filling(const Filling &) = delete;
        Filling &operator=(const Filling &) = delete;

    private:
        SelectionState &m_s;
        bool m_was;
    };
    // While the grids are re-marked from DBGrid_*_Sel the lists stay as they are.
    class Remarking {
    public:
        explicit Remarking(SelectionState &s) : m_s(s) { s.NieKasujListyTematow = s.NieKasujListyGrup = true; }
        ~Remarking() { m_s.NieKasujListyTematow = m_s.NieKasujListyGrup = false; }
        Remarking(const Remarking &) = delete;
        Remarking &operator=(const Remarking &) = delete;

    private:
        SelectionState &m_s;
    };
};

}
