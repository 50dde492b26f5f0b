/*
 * One MainHooks per process, made on first call and shared.
 */
#include "MainHooks.h"

namespace pyt {
MainHooks &mainHooks()
{
    static MainHooks hooks;
    return hooks;
}
}
