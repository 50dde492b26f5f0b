#include "Ansi.h"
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
    QStringEncoder enc("windows-1250", QStringConverter::Flag::Default);
    QByteArray out = enc.encode(text);
    return out;
}

bool fitsAnsi(QStringView text)
{
    QStringEncoder enc("windows-1250", QStringConverter::Flag::Stateless);
    const QByteArray b = enc.encode(text);
    return !enc.hasError() && fromAnsi(b) == text;
}

}
