#pragma once
// KryteriaSprawdzone: the user has looked at the selection criteria in this run of the program.
// The selection window sets it each time it shows and at "Cofnij selekcję"; the main window clears
// it when it is created; the test builder refuses a random drawing while it is clear.
//
//   pyt::selection::setKryteriaSprawdzone(true);
//   if (!pyt::selection::KryteriaSprawdzone()) throw UserError("Sprawdź kryteria selekcji");

namespace pyt::selection {

namespace detail {
inline bool &kryteriaSprawdzone()
{
    static bool checked = false;
    return checked;
}
}

inline bool KryteriaSprawdzone() { return detail::kryteriaSprawdzone(); }
inline void setKryteriaSprawdzone(bool checked) { detail::kryteriaSprawdzone() = checked; }

}
