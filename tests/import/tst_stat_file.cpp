// The statistics file: encodings, separators, quoted fields, and how each field is read and
// checked. Every refusal names the line it found.
#include "import/StatFile.h"
#include "platform/Prompter.h"
#include <QtTest>

using namespace pyt;
using namespace pyt::import;

namespace {
// Six fields; readStatFile treats a header with only five fields as no header at all.
const QString kHeader = QStringLiteral("Nr;Łatwość;Moc;Opuszczenia;Identyfikator;Uwagi");

// "latwosc|moc|opuszczenia|task@line" of every line read, or the message of the refusal.
QString readAll(const QStringList &lines, QChar sep)
{
    // A refusal comes as a UserError and is returned as its text, so good and refused inputs
    // compare as plain strings.
    try {
        const StatFile f = readStatFile(lines, sep);
        if (!f.header)
            return QStringLiteral("no header");
        QStringList r;
        // A missing omissions value prints as -1, as the "empty omissions" row shows, and power is
        // printed with up to 6 significant digits.
        for (const StatLine &l : f.lines)
            r << QStringLiteral("%1|%2|%3|%4@%5").arg(l.latwosc).arg(QString::number(l.moc(), 'g', 6))
                     .arg(l.opuszczenia).arg(l.taskId).arg(l.lineNo);
        return r.join(QLatin1Char(' '));
    } catch (const UserError &e) {
        return e.text();
    }
}
}

class TstStatFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<QString>("line");     // one data line after kHeader, separator ";"
        QTest::addColumn<QString>("result");
        QTest::newRow("power as a fraction 0.45 gives 0.45") << "1;60;0.45;3;*7;x" << "60|0.45|3|7@2";
        // A power above 1 is read as hundredths: 45 gives 0.45 and 1 gives 0.01, while 150 is
        // still refused as out of range.
        QTest::newRow("power in hundredths 45 gives 0.45") << "1;60;45;3;*7;x" << "60|0.45|3|7@2";
        QTest::newRow("power -0.2 stays negative") << "1;60;-0.2;3;*7;x" << "60|-0.2|3|7@2";
        QTest::newRow("power 1 is one hundredth") << "1;60;1;3;*7;x" << "60|0.01|3|7@2";
        // Only 0.456 is read, then rounded to two places: 0.456 gives 0.46, where cutting would
        // give 0.45.
        QTest::newRow("power 0.4567 is read from 0.456 and rounded, not cut") << "1;60;0.4567;3;*7;x" << "60|0.46|3|7@2";
        QTest::newRow("easiness 87.5 is read as 87") << "1;87.5;0.1;3;*7;x" << "87|0.1|3|7@2";
        QTest::newRow("a decimal comma counts as the point") << "1;60;0,45;3;*7;x" << "60|0.45|3|7@2";
        QTest::newRow("an empty omissions field is null") << "1;60;0.45;;*7;x" << "60|0.45|-1|7@2";
        QTest::newRow("fields in double quotes") << "\"1\";\"60\";\"0.45\";\"3\";\"*7\";\"a;b\"" << "60|0.45|3|7@2";
        // Only the first five fields are needed; a line with four is refused, its message naming 4
        // of the 6 fields.
        QTest::newRow("five fields are enough, the last is not read") << "1;60;0.45;3;*7" << "60|0.45|3|7@2";
        QTest::newRow("a line of four fields is refused") << "1;60;0.45;*7" << "Wiersz 2: za mało pól (4 zamiast 6).";
        QTest::newRow("letters as easiness are refused")
            << "1;abc;0.45;3;*7;x" << "Wiersz 2: pole 2 (łatwość) nie zaczyna się od liczby: „abc”.";
        QTest::newRow("easiness over 100 is refused") << "1;101;0.45;3;*7;x" << "Wiersz 2: Niewłaściwa wartość łatwości zadania (101).";
        QTest::newRow("power 150 is out of range") << "1;60;150;3;*7;x" << "Wiersz 2: Niewłaściwa wartość mocy różnicującej zadania (150).";
        QTest::newRow("power that is no number is refused")
            << "1;60;-x;3;*7;x" << "Wiersz 2: pole 3 (moc różnicująca) nie zaczyna się od liczby: „-x”.";
        QTest::newRow("omissions over 100 are refused") << "1;60;0.1;300;*7;x" << "Wiersz 2: Niewłaściwa wartość frakcji opuszczeń zadania (300).";
        QTest::newRow("an empty identifier is refused") << "1;60;0.1;3;;x" << "Wiersz 2: Brak identyfikatora Pytalnik!";
        // A missing star is refused outright, so the line is never given the task read before it.
        QTest::newRow("an identifier without the star is refused, never the previous task")
            << "1;60;0.1;3;7;x" << "Wiersz 2: identyfikator zadania musi mieć postać „*” i numer zadania, jest „7”.";
        QTest::newRow("a star without a number is refused")
            << "1;60;0.1;3;*;x" << "Wiersz 2: identyfikator zadania musi mieć postać „*” i numer zadania, jest „*”.";
        QTest::newRow("an identifier with SQL in it is refused")
            << "1;60;0.1;3;*7 or 1=1;x" << "Wiersz 2: identyfikator zadania musi mieć postać „*” i numer zadania, jest „*7 or 1=1”.";
        // The digits are too many for an ID, so the identifier is refused as badly formed instead
        // of being cut or wrapped.
        QTest::newRow("an identifier too long for an ID is refused")
            << "1;60;0.1;3;*99999999999;x" << "Wiersz 2: identyfikator zadania musi mieć postać „*” i numer zadania, jest „*99999999999”.";
    }

    void lines()
    {
        QFETCH(QString, line);
        QFETCH(QString, result);
        QCOMPARE(readAll({kHeader, line}, QLatin1Char(';')), result);
    }

    void theBadLineIsNamedAfterGoodOnesAndBlankOnes()
    {
        const QStringList lines{kHeader, "1;60;0.1;3;*7;x", "", ";;;;;", "2;50;0.2;3;*8;x", "3;50;0.2;3;8;x"};
        QCOMPARE(readAll(lines, QLatin1Char(';')),
                 QStringLiteral("Wiersz 6: identyfikator zadania musi mieć postać „*” i numer zadania, jest „8”."));
        QCOMPARE(readAll(lines.mid(0, 5), QLatin1Char(';')), QStringLiteral("60|0.1|3|7@2 50|0.2|3|8@5"));
    }

    void aHeaderOfFiveFieldsImportsNothing()
    {
        // A five-field header imports nothing, even with a good data line below it; an empty input
        // gives no header either.
        QCOMPARE(readAll({"a;b;c;d;e", "1;60;0.1;3;*7;x"}, QLatin1Char(';')), QStringLiteral("no header"));
        QCOMPARE(readAll({}, QLatin1Char(';')), QStringLiteral("no header"));
    }

    void separators_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("separator");
        // The first kind found in this order wins: tab, semicolon, comma, point. "\n" is returned
        // when there is none, or when it stands only at the end of the line.
        QTest::newRow("tab comes first") << "a\tb;c,d" << "\t";
        QTest::newRow("semicolon before comma") << "a,b;c,d" << ";";
        QTest::newRow("comma before point") << "a.b,c" << ",";
        QTest::newRow("point last") << "a.b" << ".";
        QTest::newRow("a separator at the very end does not count") << "abc;" << "\n";
        QTest::newRow("none at all") << "abc" << "\n";
    }

    void separators()
    {
        QFETCH(QString, line);
        QFETCH(QString, separator);
        QCOMPARE(detectSeparator(line), separator.at(0));
    }

    void commaSeparatedFileReadsTheCommaAsSeparator()
    {
        // With ',' as the separator, a point in 0.45 is still read as the decimal point.
        QCOMPARE(readAll({"a,b,c,d,e,f", "1,60,0.45,3,*7,x"}, QLatin1Char(',')), QStringLiteral("60|0.45|3|7@2"));
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("Windows-1250 without a mark") << QByteArray("\xa3\xb9ka;x\r\n1;2\r\n") << QStringList{"Łąka;x", "1;2"};
        // A final line end makes no empty line; the extra CR LF after it gives the third, empty
        // line.
        QTest::newRow("UTF-8 with its mark, CR LF and a trailing blank line")
            << QByteArray("\xef\xbb\xbf\xc5\x81\xc4\x85ka;x\r\n1;2\r\n\r\n") << QStringList{"Łąka;x", "1;2", ""};
        // The length is given because the bytes contain zeros, where the char* constructor alone
        // would stop.
        QTest::newRow("UTF-16 LE with its mark") << QByteArray("\xff\xfe\x41\x01;\x00x\x00\n\x00", 10) << QStringList{"Ł;x"};
        QTest::newRow("bare CR line ends") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(statLines(decodeStatFile(bytes)), lines);
    }

    void crlfFileWithTrailingBlankLineReadsWhole()
    {
        const QByteArray bytes("\xef\xbb\xbfNr;\xc5\x81;M;O;I;U\r\n1;60;0.45;3;*7;x\r\n2;40;45;;*8;y\r\n\r\n");
        const QStringList lines = statLines(decodeStatFile(bytes));
        QCOMPARE(readAll(lines, detectSeparator(lines.first())), QStringLiteral("60|0.45|3|7@2 40|0.45|-1|8@3"));
    }
};

QTEST_GUILESS_MAIN(TstStatFile)
#include "tst_stat_file.moc"
