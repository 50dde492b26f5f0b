#include "AppState.h"
#include "platform/Ansi.h"

namespace pyt {

AppState &appState()
{
    static AppState state;
    return state;
}

QString ansi8(const QString &text)
{
    return fromAnsi(toAnsi(text));
}

}
