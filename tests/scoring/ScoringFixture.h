#pragma once
// A small complete key file: three tasks in three versions with four answer slots and shuffled
// answers. Grid rows: 1 = task 17 (key B), 2 = task 5 (key AC), 3 = task 42 (key D).
//   version 2 shows rows 3, 1, 2;  version 3 shows rows 2, 3, 1.
//   answer orders (stored variant under slots A B C D):
//     row 1: v1 1 2 3 4, v2 2 1 3 4, v3 4 3 2 1
//     row 2: v1 1 2 3 4, v2 3 4 1 2, v3 2 1 4 3
//     row 3: v1 1 2 3 4, v2 4 3 2 1, v3 1 2 4 3
// So the letter A means task 17's variant A in version 1, B in version 2 and D in version 3.
#include <QStringList>

namespace sctest {

inline QStringList keyLines()
{
    return {
        QStringLiteral("KluczPTK\tZadania=3\tWersje=3\tOdpowiedzi=4"),
        QStringLiteral("LP\tWzór\tOK\tZłe\tPoziom\tStand.\tWaga\tDział"),
        QStringLiteral("1\tB\t1\t0\t1\t1\t1\tAlgebra"),
        QStringLiteral("2\tAC\t1\t0\t1\t1\t1\tAlgebra"),
        QStringLiteral("3\tD\t1\t0\t\t\t\tLiczby"),
        QString(),
        QStringLiteral("Przeplot\tg.pseudolosowy=\t4711"),
        QStringLiteral("1\t3\t2\t*=17"),
        QStringLiteral("2\t1\t3\t*=5"),
        QStringLiteral("3\t2\t1\t*=42"),
        QString(),
        QStringLiteral("Poziomy NAZWA=Poziom"),
        QStringLiteral("1\tpodstawowy"),
        QString(),
        QStringLiteral("Standardy NAZWA=Standard"),
        QStringLiteral("1\tI"),
        QString(),
        QStringLiteral("Mieszanie odpowiedzi="),
        QStringLiteral("1A\t1B\t1C\t1D\t2A\t2B\t2C\t2D\t3A\t3B\t3C\t3D"),
        QStringLiteral("1\t2\t3\t4\t2\t1\t3\t4\t4\t3\t2\t1"),
        QStringLiteral("1\t2\t3\t4\t3\t4\t1\t2\t2\t1\t4\t3"),
        QStringLiteral("1\t2\t3\t4\t4\t3\t2\t1\t1\t2\t4\t3"),
    };
}

}
