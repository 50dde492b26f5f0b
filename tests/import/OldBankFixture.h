/*
 * Holds one old bank as plain lists with default cases, which a test may change before writing
 * (most often the code page function). table(name) turns the list for one table into rows in the
 * field order of the matching oldbank layout, and write() calls it for the seven tables and then
 * creates the marker file. Each task keeps both its old picture field and the picture the
 * converted bank should hold, and the history and schemas keep their expected new values next to
 * the old ones, so a test can write the bank, import it and compare against the same object.
 */
#pragma once
// One old-format bank as a table of cases, written with pxlib into a folder: Polish letters in
// names, topics and tasks, RTF memos longer than the record part, plain memo text, pictures with
// and without a leader, history with a task the bank lacks, three schemas with old codes.
#include "OldBankWriter.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <functional>

namespace oldtest {

// Used as an author name, as a plain-text answer and as a schema name, so one string checks the
// encoding in several tables.
inline const QString kPolish = QStringLiteral("Zażółć gęślą jaźń");
inline const QString kSource = QStringLiteral("ŹRÓDŁO");

// An RTF memo of about n bytes, with escaped Polish letters, far longer than its record part.
inline QByteArray rtfMemo(const QByteArray &word, int n)
{
    // Whole chunks are appended until the body reaches n, so it can run past n: with "Odp" each
    // chunk is 18 bytes, and n = 200 gives 12 chunks, 216 bytes.
    QByteArray body;
    while (body.size() < n)
        body += word + " \\'b3\\'f3d\\'9f ";
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\\f0\\fs16 " + body + "\\par }";
}

inline QByteArray bitmap(int n)
{
    // The result is n bytes in all, two of them "BM", so n must be at least 2; bitmap(300) is 300
    // bytes.
    QByteArray b = "BM" + QByteArray(n - 2, '\x11');
    return b;
}

// Fields follow the ZADANIA columns; task 5 has an empty pictureField, which table() writes as
// null, and no picture is expected for it.
struct Task {
    int id;
    QByteArray pytanie;        // RTF
    QVariant w1, w2;           // RTF bytes or plain text
    QString klucz;
    int typ, autor, dzial, temat, poziom, waga;
    QDateTime data;
    QVariant przestWar;        // bool or empty
    QVariant komentarz;
    QByteArray pictureField;   // as the old field holds it
    QByteArray picture;        // as the new bank must hold it
};

struct History {
    int id, task;
    QDate date;
    double moc;
    int latwosc, opuszczenia;
};

struct Schema {
    QString name;
    int orient, autoword;
    QVariant linie;            // logical
    int orientNew, autowordNew, pustakolNew, linieNew;
};

struct Bank {
    QList<QPair<int, QString>> authors{{1, kPolish}, {2, QStringLiteral("Nowak")}};
    QList<QPair<int, QString>> sections{{1, kSource}, {2, QStringLiteral("Algebra")}};
    QList<std::tuple<int, int, QString>> topics{{1, 1, QStringLiteral("Łąki i źródła")}, {2, 2, QStringLiteral("Równania")}};
    QByteArray typeSchema = rtfMemo("Zaznacz", 300);
    QList<Task> tasks{
        {3, rtfMemo("Pytanie", 2500), QVariant(rtfMemo("Odp", 200)), QVariant(kPolish), QStringLiteral("AB"), 1, 1, 1, 1, 2, 3,
         QDateTime(QDate(2003, 5, 6), QTime(10, 20, 30)), true, QStringLiteral("uwaga"),
         QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + bitmap(300), bitmap(300)},
        {5, rtfMemo("Krótkie", 60), QVariant(), QVariant(), QStringLiteral("C"), 2, 2, 2, 2, 1, 1,
         QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), false, QVariant(), {}, {}},
        {9, rtfMemo("Dziewiąte", 5000), QVariant(QStringLiteral("Tak")), QVariant(QStringLiteral("Nie")), QStringLiteral("A"), 2, 1,
         2, 2, 3, 2, QDateTime(QDate(2001, 1, 2), QTime(0, 0)), QVariant(), QVariant(),
         QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(500, 'j'), QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(500, 'j')},
    };
    // Task 77 is not among the tasks 3, 5 and 9, so the import is expected to skip this row and
    // keep IDs 1, 2 and 4.
    QList<History> history{{1, 3, QDate(2004, 2, 1), 0.35, 45, 2}, {2, 9, QDate(2005, 3, 4), -0.5, 70, 0},
                           {3, 77, QDate(2005, 3, 4), 0.1, 10, 1}, {4, 3, QDate(2006, 6, 7), 0.25, 50, 3}};
    // orient and autoword hold the old codes written to the file; the four *New values are what
    // the converted SCHEMAT row must hold, and the third schema's null LINIEROZDZIEL is expected
    // to become 0.
    QList<Schema> schemas{{QStringLiteral("Standardowy"), 12, 11, true, 2, 1, 0, 1},
                          {kPolish, 7, 0, false, 7, 0, 1, 0},
                          {QStringLiteral("Trzeci"), 1, 1, QVariant(), 1, 1, 1, 0}};

    // The code page of each table's file.
    std::function<int(const QString &)> codePage = [](const QString &) { return 1250; };

    // Any name not matched below falls to the SCHEMAT branch, so a misspelt table name yields
    // schema rows rather than an error.
    oldbank::Table table(const QString &name) const
    {
        oldbank::Table t;
        if (name == QLatin1String("AUTORZY")) {
            t = oldbank::autorzy();
            for (const auto &[id, n] : authors)
                t.rows.push_back({id, n});
        } else if (name == QLatin1String("DZIALY")) {
            t = oldbank::dzialy();
            for (const auto &[id, n] : sections)
                t.rows.push_back({id, n});
        } else if (name == QLatin1String("TEMATY")) {
            t = oldbank::tematy();
            for (const auto &[id, d, n] : topics)
                t.rows.push_back({id, d, n});
        } else if (name == QLatin1String("TYPY")) {
            t = oldbank::typy();
            t.rows.push_back({1, QStringLiteral("Jednokrotnego wyboru"), typeSchema, 4, true, false});
            t.rows.push_back({2, QStringLiteral("Prawda/fałsz"), QVariant(), 2, false, true});
        } else if (name == QLatin1String("ZADANIA")) {
            t = oldbank::zadania();
            for (const Task &k : tasks) {
                // Eight nulls for W3 to W10 come after the first four values, so KLUCZ sits at
                // index 12 and the picture at index 22, the indices the reader test checks.
                QVariantList r{k.id, k.pytanie, k.w1, k.w2};
                for (int i = 3; i <= 10; ++i)
                    r << QVariant();
                r << k.klucz << k.typ << k.autor << k.data << k.dzial << k.przestWar << k.poziom << k.temat << k.waga
                  << k.komentarz << (k.pictureField.isEmpty() ? QVariant() : QVariant(k.pictureField));
                t.rows.push_back(r);
            }
        } else if (name == QLatin1String("HISTORIA")) {
            t = oldbank::historia();
            for (const History &h : history)
                t.rows.push_back({h.id, h.task, h.date, h.moc, h.latwosc, h.opuszczenia});
        } else {
            t = oldbank::schemat();
            for (const Schema &s : schemas)
                t.rows.push_back({s.name, QStringLiteral("Arial"), 10, 1, 255, 5, QStringLiteral("Wersja"), s.linie, true, s.orient,
                                  s.autoword});
        }
        // The code page is asked for after the layout is assigned, because each layout function
        // returns the default 1250.
        t.codePage = codePage(name);
        return t;
    }

    // Every table and the marker file; returns the marker's path.
    QString write(const QString &folder) const
    {
        // The seven names are written in this order; each table gets the code page that codePage
        // returns for its name.
        for (const char *name : {"AUTORZY", "DZIALY", "TEMATY", "TYPY", "ZADANIA", "HISTORIA", "SCHEMAT"})
            oldbank::write(folder, table(QString::fromLatin1(name)));
        // The marker is created empty next to the tables.
        const QString marker = QDir(folder).filePath(QStringLiteral("Stary.PTX"));
        QFile f(marker);
        f.open(QIODevice::WriteOnly);
        return marker;
    }

    // Not derived from tasks: changing the tasks means updating this value, which the generator
    // check compares against.
    int maxTaskId() const { return 9; }
};

}
