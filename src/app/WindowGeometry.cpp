#include "WindowGeometry.h"
#include <algorithm>

namespace pyt {

namespace {
constexpr std::array<qint32, WindowGeometry::FieldCount> Defaults = {
    77,  5,   794, 366,  // task editor
    30,  222, 566, 572,  // test builder
    106, 6,   770, 306,  // text import
    291, 133, 348, 177,  // print schema
    80,  238, 357, 465,  // selection criteria
    100, 219, 402, 372,  // similar tasks
    0,   0,   0,   0,    // main window
    124, 5,   657, 381,  // spare
    211, 418, 343, 321,  // list editor
    65,  140, 619, 394,  // spare
    136, 12,  780, 351,  // spare
    298, 93,  250, 240,  // spare
    255, 231, 331, 290,  // spare
    100, 219, 402, 372,  // spare
    91,  44,             // page setup
    91,  44,             // spare
    100,                 // task editor's lower panel
};
}

WindowGeometry::WindowGeometry() : m_values(Defaults) {}

int WindowGeometry::defaultValue(int field)
{
    return Defaults[size_t(field - 1)];
}

WindowGeometry WindowGeometry::fromTLWH(const QString &text)
{
    WindowGeometry g;
    const QStringView kept = QStringView(text).left(TextLength);
    for (int n = 1; n <= FieldCount; ++n) {
        const qsizetype at = 4 * (n - 1);
        if (at >= kept.size())
            break;
        bool ok = false;
        const int v = kept.mid(at, 4).toInt(&ok, 10);
        if (ok)
            g.setField(n, v);
    }
    return g;
}

QString WindowGeometry::toTLWH() const
{
    QString s;
    s.reserve(TextLength);
    for (qint32 v : m_values)
        s += QStringLiteral("%1").arg(std::clamp(v, 0, MaxStored), 4, 10, QLatin1Char('0'));
    return s;
}

}
