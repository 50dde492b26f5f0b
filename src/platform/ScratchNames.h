#pragma once
// Scratch files written beside a target and given the target's name only once they are whole.
// The scratch name carries the writing process's ID, so a later run can take away what a run that
// was killed or crashed left behind, and never what a running one is still writing.
//
//   removeStaleScratch(out, "tmp");                 // leftovers of dead processes
//   const QString scratch = scratchNameBeside(out, "tmp");
//   ... write scratch, then rename it to out ...
#include <QString>

namespace pyt {

// ".NAME.PID-RANDOM.KIND" in the target's folder; nothing of that name exists yet.
QString scratchNameBeside(const QString &target, const QString &kind);

// Removes the target's scratch files of this kind whose process is gone.
void removeStaleScratch(const QString &target, const QString &kind);

}
