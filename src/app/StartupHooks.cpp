/*
 * Gives the program one StartupHooks, created on first use.
 */
#include "StartupHooks.h"

namespace pyt {
StartupHooks &startupHooks()
{
    static StartupHooks hooks;
    return hooks;
}
}
