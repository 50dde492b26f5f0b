/*
 * Runs a command and returns true when it completes; a UserError or fb::Error is shown through the
 * current Prompter and gives false, while other exceptions propagate.
 */
#include "ShowFailure.h"
#include "fb/Error.h"
#include "platform/Prompter.h"

namespace pyt::bank {

bool runShowingFailures(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const UserError &e) {
        Prompter::current().show({e.caption(), e.text(), Icon::Error, Ok, Ok, true});
    } catch (const fb::Error &e) {
        Prompter::current().error(e.text());
    }
    return false;
}

}
