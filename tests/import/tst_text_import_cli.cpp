// pytalnik-cli import-text: its refusals as a table (a message naming the line, exit code 1, the
// bank unchanged), and the round trip of export-aiken into a fresh bank with the same texts and
// keys.
#include "TestSupport.h"
#include "../testbuild/ExportReaders.h"
#include <QTemporaryDir>
#include <QtTest>

using testsupport::runCli;

namespace {

QByteArray aiken(int tasks, int brokenAnswerOf = 0, const QByteArray &answer = "ANSWER: B")
{
    QByteArray b;
    for (int t = 1; t <= tasks; ++t) {
        b += "Pytanie numer " + QByteArray::number(t) + "?\r\nA. jeden\r\nB. dwa\r\nC. trzy\r\nD. cztery\r\n";
        b += (t == brokenAnswerOf ? answer : QByteArray("ANSWER: B")) + "\r\n";
    }
    return b;
}

}

class TstTextImportCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    QString m_bank;

    // All files live in the one temporary directory, which is removed with the test object.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        // The path is returned in any case; the caller learns of a write problem from the tool's
        // own refusal.
        return f.fileName();
    }
    // The bank holds no task 1: an import stored nothing.
    bool empty(const QString &bank)
    {
        const auto r = runCli({QStringLiteral("task"), bank, QStringLiteral("1")});
        return r.code == 1 && r.err.contains(QStringLiteral("W bazie nie ma zadania o podanym identyfikatorze"));
    }
    QString importArgs(const QString &bank, const QString &file, QStringList &args)
    {
        // The value after --type is at index 5, which roundTrip overwrites to import the second
        // set as type 2.
        args = QStringList{QStringLiteral("import-text"), bank, file, QStringLiteral("--aiken"), QStringLiteral("--type"), QStringLiteral("1"),
                           QStringLiteral("--author"), QStringLiteral("1"), QStringLiteral("--section"), QStringLiteral("1")};
        return file;
    }
    static QString ids(int from, int to)
    {
        QStringList s;
        for (int i = from; i <= to; ++i)
            s << QString::number(i);
        // For example ids(1, 3) gives "1,2,3", the form --ids takes.
        return s.join(QLatin1Char(','));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_bank = path(QStringLiteral("lists.fdb"));
        // A bank with no tasks, so empty() holds at the start, and every refusal must leave it so.
        const auto r = runCli({QStringLiteral("demo-bank"), m_bank, QStringLiteral("--tasks"), QStringLiteral("0")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        const QStringList ai{QStringLiteral("--aiken")};
        QTest::newRow("answer line missing in task 3") << aiken(4, 3, "Odpowiedź B") << ai
                                                       << QStringLiteral("Wiersz 18: oczekiwano wyrażenia: ANSWER:");
        // The lower-case key of task 2 is refused at its answer line, 2 × 6 = 12.
        QTest::newRow("no key for a single-key type") << aiken(3, 2, "ANSWER: b") << ai
                                                      << QStringLiteral("Wiersz 12: Jako klucz musi być zaznaczona przynajmniej jedna odpowiedź.");
        QTest::newRow("questions without keys") << QByteArray("1. Pierwsze?\r\n2. Drugie?\r\n") << QStringList()
                                                << QStringLiteral("Wiersz 1: Jako klucz musi być zaznaczona przynajmniej jedna odpowiedź.");
        QTest::newRow("file ends inside a task") << aiken(2) + "Pytanie trzecie?\r\nA. x\r\n"
                                                 << QStringList{"--aiken", "--variants", "4"}
                                                 << QStringLiteral("Wiersz 13: Brakuje tekstu do wczytania wszystkich wariantów odpowiedzi.");
        QTest::newRow("unknown type") << aiken(2) << QStringList{"--aiken", "--type", "99"}
                                      << QStringLiteral("W bazie nie ma typu zadania nr 99.");
        QTest::newRow("empty file") << QByteArray() << ai << QStringLiteral("Wystąpił problem z otwarciem pliku.\nPlik jest pusty.");
        QTest::newRow("blank lines only") << QByteArray(" \r\n\t\r\n") << ai << QStringLiteral("W pliku nie ma zadań.");
        QTest::newRow("binary file") << QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00", 10) << ai
                                     << QStringLiteral("Wystąpił problem z otwarciem pliku.\nTo nie jest plik tekstowy.");
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const QString file = write(QStringLiteral("zly.txt"), bytes);
        QStringList args{QStringLiteral("import-text"), m_bank, file, QStringLiteral("--author"), QStringLiteral("1"),
                         QStringLiteral("--section"), QStringLiteral("1")};
        // --type 1 is added only when the row brings no type of its own, so in "unknown type" 99
        // is the only one passed.
        if (!options.contains(QStringLiteral("--type")))
            args << QStringLiteral("--type") << QStringLiteral("1");
        const auto r = runCli(args + options);
        QCOMPARE(r.code, 1);
        // The message must end standard error after trimming, and standard output must stay empty.
        QVERIFY2(r.err.trimmed().endsWith(message), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QVERIFY(empty(m_bank));
    }

    // export-aiken of 50 demo tasks and three of the mended cases, import-text --aiken into a
    // fresh bank, export-aiken of what it stored: the same file, byte for byte.
    void roundTrip()
    {
        const QString source = path(QStringLiteral("source.fdb"));
        // 200 demo tasks; the three imported below become 201 to 203, the numbers added to the
        // type-1 set later.
        QCOMPARE(runCli({QStringLiteral("demo-bank"), source, QStringLiteral("--tasks"), QStringLiteral("200")}).code, 0);
        QStringList args;
        importArgs(source, write(QStringLiteral("specials.txt"),
                                 "2+2=?\r\nA. 3\r\nB. 4\r\nC. 5\r\nD. 22\r\nANSWER: B\r\n"
                                 "W 1410 roku odby\xc5\x82""a si\xc4\x99 bitwa pod Grunwaldem?\r\nA. Na pewno tak\r\nB. (A) tak\r\n"
                                 "C. nie \xcf\x80\r\nD. 10: mo\xc5\xbc""e\r\nANSWER:A\r\n"
                                 "Ile?\r\nA. 1\r\nB. 2\r\nC. 3\r\nD. 4\r\nANSWER: D\r\n"),
                   args);
        const auto sp = runCli(args);
        QVERIFY2(sp.code == 0, qPrintable(sp.err));
        // Polish plural: 3 tasks take "zadania".
        QCOMPARE(sp.out, QStringLiteral("Wczytano 3 zadania.\n"));

        // The demo tasks with four options and one key letter, in order.
        const QString all = path(QStringLiteral("all.txt"));
        const auto e = runCli({QStringLiteral("export-aiken"), source, QStringLiteral("--ids"), ids(1, 200), all});
        QVERIFY2(e.code == 0, qPrintable(e.err));
        QFile f(all);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString why;
        const auto questions = exportreaders::parseAiken(f.readAll(), &why);
        QVERIFY2(questions, qPrintable(why));
        // Collects the task numbers that standard error lists after a notice, for example "nr 3,
        // 7" gives 3 and 7; no match gives an empty list.
        auto named = [&e](const QString &notice) {
            QList<int> out;
            const auto m = QRegularExpression(notice + QStringLiteral(": nr ([0-9, ]+)")).match(e.err);
            if (m.hasMatch())
                for (const QString &id : m.captured(1).split(QStringLiteral(", ")))
                    out << id.toInt();
            return out;
        };
        const QList<int> skipped = named(QStringLiteral("nie można zapisać w tym formacie"));
        QList<int> order;  // the export keeps a group's tasks together: read the order from keys
        const QString selection = path(QStringLiteral("wybor.txt"));
        // With one seed and one version the keys command writes a selection file, and reading it
        // back prints the task order after "Zadania:".
        const auto w = runCli({QStringLiteral("keys"), source, QStringLiteral("--ids"), ids(1, 200), QStringLiteral("--seed"),
                               QStringLiteral("1"), QStringLiteral("--versions"), QStringLiteral("1"), QStringLiteral("--selection"), selection});
        QVERIFY2(w.code == 0, qPrintable(w.err));
        const auto k = runCli({QStringLiteral("keys"), source, QStringLiteral("--read"), selection});
        QVERIFY2(k.code == 0, qPrintable(k.err));
        // Numbers the export skipped are removed so that order lines up index by index with the
        // parsed questions, which the size check confirms.
        for (const QString &id : QRegularExpression(QStringLiteral("Zadania: ([0-9,]+)")).match(k.out).captured(1).split(QLatin1Char(',')))
            if (!skipped.contains(id.toInt()))
                order << id.toInt();
        QCOMPARE(order.size(), questions->size());
        // 40 tasks of four options (type 1) with the three above, 10 of five (type 2).
        QStringList four, five;
        // The first 40 four-option and the first 10 five-option tasks are taken in export order.
        for (int q = 0; q < questions->size(); ++q) {
            const int n = int(questions->at(q).options.size());
            if (n == 4 && four.size() < 40)
                four << QString::number(order.at(q));
            if (n == 5 && five.size() < 10)
                five << QString::number(order.at(q));
        }
        QCOMPARE(four.size() + five.size(), 50);
        // The three imported tasks join the type-1 set, making 43.
        four << QStringLiteral("201") << QStringLiteral("202") << QStringLiteral("203");

        const QString fresh = path(QStringLiteral("fresh.fdb"));
        QCOMPARE(runCli({QStringLiteral("demo-bank"), fresh, QStringLiteral("--tasks"), QStringLiteral("0")}).code, 0);
        QStringList texts;
        // The fresh bank numbers imported tasks from 1 in order, so the type-1 set gets 1 to 43
        // and the type-2 set 44 to 53; first tracks where each set starts.
        int first = 1;
        for (const auto &[part, type] : {std::pair{four, QStringLiteral("1")}, std::pair{five, QStringLiteral("2")}}) {
            const QString a = path(QStringLiteral("a%1.txt").arg(type));
            const auto ea = runCli({QStringLiteral("export-aiken"), source, QStringLiteral("--ids"), part.join(QLatin1Char(',')), a});
            QVERIFY2(ea.code == 0, qPrintable(ea.err));
            importArgs(fresh, a, args);
            args[5] = type;
            const auto i = runCli(args);
            QVERIFY2(i.code == 0, qPrintable(i.err));
            // 10 takes "zadań" but 43 takes "zadania", hence the replace for that one count.
            QCOMPARE(i.out, QStringLiteral("Wczytano %1 zadań.\n").arg(part.size()).replace(QStringLiteral("43 zadań"), QStringLiteral("43 zadania")));
            const QString b = path(QStringLiteral("b%1.txt").arg(type));
            const auto eb = runCli({QStringLiteral("export-aiken"), fresh, QStringLiteral("--ids"), ids(first, first + int(part.size()) - 1), b});
            QVERIFY2(eb.code == 0, qPrintable(eb.err));
            first += int(part.size());
            QFile fa(a), fb(b);
            QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
            const QString ta = QString::fromUtf8(fa.readAll()), tb = QString::fromUtf8(fb.readAll());
            // A re-export of what was imported must equal the first export, so no text or key
            // changed on the way.
            QCOMPARE(tb, ta);
            texts << ta;
        }
        // Each special begins at a line start; the second shows "ANSWER:A" written back as
        // "ANSWER: A", while "(A) tak" and "10: może" keep their text.
        for (const char *s : {"\r\n2+2=?\r\nA. 3\r\nB. 4\r\n", "\r\nW 1410 roku odbyła się bitwa pod Grunwaldem?\r\nA. Na pewno tak\r\nB. (A) tak\r\nC. nie π\r\nD. 10: może\r\nANSWER: A\r\n",
                              "\r\nIle?\r\n"})
            QVERIFY2(texts.first().contains(QString::fromUtf8(s)), s);
    }
};

QTEST_GUILESS_MAIN(TstTextImportCli)
#include "tst_text_import_cli.moc"
