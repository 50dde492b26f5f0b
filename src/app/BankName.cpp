#include "BankName.h"
#include <QList>

namespace pyt {

bool isIPv4(QStringView text)
{
    const auto parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (QStringView p : parts) {
        // Digits only: no sign, no blanks, no hex; leading zeros are still a decimal number.
        if (p.isEmpty())
            return false;
        int v = 0;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            v = v * 10 + (c.unicode() - '0');
            if (v > 255)
                return false;
        }
    }
    return true;
}

bool isServerBankName(QStringView name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return isIPv4(colon < 0 ? name : name.left(colon));
}

QString fileExtension(QStringView name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name[i];
        if (c == QLatin1Char('.'))
            return name.mid(i).toString();
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            break;
    }
    return {};
}

}
