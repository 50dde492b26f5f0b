#include "Ansi.h"
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace pyt {

QString fromAnsi(QByteArrayView bytes)
{
    QStringDecoder dec("windows-1250");
    return dec.decode(bytes);
}

QByteArray toAnsi(QStringView text)
{
    // The encoder marks a character it cannot map with SUB (0x1A); ours is '?'. A SUB of the text
    // itself is kept by encoding the pieces between them.
    QStringEncoder enc("windows-1250", QStringConverter::Flag::Stateless);
    QByteArray out;
    bool first = true;
    for (QStringView piece : text.split(QChar(0x1a))) {
        if (!first)
            out += '\x1a';
        first = false;
        out += QByteArray(enc.encode(piece)).replace('\x1a', '?');
    }
    return out;
}

bool fitsAnsi(QStringView text)
{
    QStringEncoder enc("windows-1250", QStringConverter::Flag::Stateless);
    const QByteArray b = enc.encode(text);
    return !enc.hasError() && fromAnsi(b) == text;
}

}
