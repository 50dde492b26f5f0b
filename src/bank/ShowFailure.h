#pragma once
// A user's command run so that its failure reaches the user, not the event loop: a refusal
// (UserError) with its own caption, a database error with the program's error caption.
//
//   if (!bank::runShowingFailures([&] { rules.apply(criteria); }))
//       return;  // the user has read why
#include <functional>

namespace pyt::bank {

bool runShowingFailures(const std::function<void()> &command);

}
