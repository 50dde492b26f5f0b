#pragma once
// A bank with fixed IDs for the test files: sections, topics, levels and standards with Polish
// names, a four-variant and a ten-variant type, and the tasks of the cases. The lists the key
// files take from the data module are given as KeyLists.
#include "VersionsFixture.h"
#include "testbuild/CurrentTest.h"
#include "testbuild/KeyFiles.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace kftest {

using namespace pyt::testbuild;

// "ą ś ź" in Windows-1250 are B9 9C 9F; the RTF of the task texts spells them as \'hh.
inline QByteArray rtfLines(const QStringList &lines)
{
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 " + lines.join(QStringLiteral("\\par ")).toLatin1() + "}";
}

struct Bank : tvtest::Bank {
    void fill()
    {
        auto run = [this](const QString &sql, const QVariantList &values) {
            fb::Statement st(tr(), sql);
            for (int i = 0; i < values.size(); ++i)
                st.set(i, values.at(i));
            st.execute();
            tr().commitRetaining();
        };
        run(QStringLiteral("insert into DZIALY (ID, NAZWA) values (?, ?)"), {1, QStringLiteral("Algebra")});
        run(QStringLiteral("insert into DZIALY (ID, NAZWA) values (?, ?)"), {2, QStringLiteral("Liczby ąśź")});
        run(QStringLiteral("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (?, ?, ?)"), {7, 1, QStringLiteral("Równania")});
        run(QStringLiteral("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (?, ?, ?)"), {3, 2, QStringLiteral("Ułamki źródłowe")});
        run(QStringLiteral("insert into POZIOMY (ID, NAZWA) values (?, ?)"), {1, QStringLiteral("podstawowy")});
        run(QStringLiteral("insert into POZIOMY (ID, NAZWA) values (?, ?)"), {2, QStringLiteral("rozszerzony ąś")});
        run(QStringLiteral("insert into STANDARDY (ID, NAZWA) values (?, ?)"), {1, QStringLiteral("I")});
        run(QStringLiteral("insert into STANDARDY (ID, NAZWA) values (?, ?)"), {4, QStringLiteral("Wiedza źródłowa")});
        addType(1, 4);
        addType(2, 10);
        task(17, QStringLiteral("B"), 1, 1, 7, 1, 1, 1);
        task(5, QStringLiteral("AC"), 1, 2, 3, 2, 4, 2);
        task(42, QStringLiteral("D"), 1, 2, 0, {}, {}, {});
        task(9, QStringLiteral("C"), 1, {}, 3, 1, {}, 3);  // no section
        const char *keys[] = {"ACE", "BD", "J", "AJ", "CDE", "F", "GH", "BI", "A", "EJ"};
        for (int i = 0; i < 10; ++i)
            task(101 + i, QString::fromLatin1(keys[i]), 2, 1, 7, 1, 1, 1);
        task(120, QStringLiteral("B"), 1, 1, 7, 1, 1, 1);
        for (int id = 1000; id < 1300; ++id)
            task(id, QStringLiteral("A"), 1, 1, 0, {}, {}, {});
        run(QStringLiteral("update ZADANIA set PYTANIE = ? where ID = 17"),
            {rtfLines({QStringLiteral("Pierwsza linia"), QStringLiteral("Druga \\'b9\\'9c\\'9f"), QStringLiteral("Trzecia")})});
    }
    void task(int id, const QString &key, int type, QVariant section, int topic, QVariant level, QVariant standard, QVariant weight)
    {
        fb::Statement st(tr(), QStringLiteral("insert into ZADANIA (ID, KLUCZ, NR_TYPU, NR_DZIALU, NR_TEMATU, POZIOM, STANDARD, WAGA, "
                                              "PRZEST_WAR) values (?, ?, ?, ?, ?, ?, ?, ?, 1)"));
        const QVariantList v{id, key, type, section, topic ? QVariant(topic) : QVariant(), level, standard, weight};
        for (int i = 0; i < v.size(); ++i)
            st.set(i, v.at(i));
        st.execute();
        tr().commitRetaining();
    }
    // Adds the tasks as the test builder does (ID, topic, question).
    void addTo(CurrentTest &test, const QList<int> &ids)
    {
        test.ZalozonaLiczba = kMaxTasks;
        for (int id : ids) {
            fb::Statement st(tr(), QStringLiteral("SELECT ID, Nr_Tematu, Pytanie FROM ZADANIA WHERE ID = ?"));
            st.set(0, id);
            st.execute();
            QVERIFY(st.next());
            QVERIFY(test.DodajJedno({st.value(0), st.value(1), st.value(2)}, false));
        }
    }
};

inline KeyLists lists(bool polishLabels)
{
    KeyLists l;
    l.sections = {{1, QStringLiteral("Algebra")}, {2, QStringLiteral("Liczby ąśź")}};
    l.levels = {{QStringLiteral("1"), QStringLiteral("podstawowy")}, {QStringLiteral("2"), QStringLiteral("rozszerzony ąś")}};
    l.standards = {{QStringLiteral("1"), QStringLiteral("I")}, {QStringLiteral("4"), QStringLiteral("Wiedza źródłowa")}};
    if (polishLabels) {
        l.levelsLabel = QStringLiteral("Poziom ąśź");
        l.standardsLabel = QStringLiteral("Wymagania\tśź");  // a TAB in a name becomes a space
    }
    return l;
}

// Every file under a folder by its path relative to it.
inline QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            r.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return r;
}

inline QString goldenDir(const QString &name)
{
    return qEnvironmentVariable("PYTALNIK_SOURCE_DIR") + QStringLiteral("/tests/testbuild/golden/") + name;
}

}
