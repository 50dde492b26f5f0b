/*
 * Gives the one process state, sets both backup change flags on every announced bank write, and
 * passes text through the ANSI code page and back.
 */
#include "AppState.h"
#include "bank/FData.h"
#include "platform/Ansi.h"

namespace pyt {

AppState &appState()
{
    static AppState state;
    return state;
}

void followBankWrites(bank::TFrData &data, AppState &state)
{
    QObject::connect(&data, &bank::TFrData::bankWritten, &data, [&state] {
        state.ChangedSinceBackup = true;
        state.ChangedSinceTempCopy = true;
    });
}

QString ansi8(const QString &text)
{
    return fromAnsi(toAnsi(text));
}

}
