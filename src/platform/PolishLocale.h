#pragma once
// The program speaks Polish whatever locale the system runs in: every date and number a person
// reads or types is in the Polish form (4.09.2023, 0,22). Forms fixed by a file format or by SQL
// (12/31/2023, 0.22 in a statement) are written without a locale.
#include <QLocale>

namespace pyt {

inline QLocale polishLocale()
{
    return QLocale(QLocale::Polish, QLocale::Poland);
}

}
