// Pupils' answers from CSV.
#include "AnswersCsv.h"
#include "import/StatFile.h"
#include "platform/Prompter.h"
#include "testbuild/TestFileParse.h"
#include <QFile>
#include <QStringDecoder>

namespace pyt::scoring {

// Data whose encoding QStringConverter can tell from their start go to the statistics decoder.
// Otherwise strict UTF-8 is tried, and any decoding error sends the bytes to that same decoder
// instead.
QString decodeAnswersFile(const QByteArray &bytes)
{
    if (QStringConverter::encodingForData(bytes))
        return import::decodeStatFile(bytes);
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? import::decodeStatFile(bytes) : text;
}

// "AB(AC)-D" gives A, B, AC, empty, D. Bracket content is kept as it stands, so "()" is an
// omission. Only the ends of the whole string are trimmed, so an inner space still counts as an
// omission.
QStringList splitAnswerString(const QString &text)
{
    QStringList cells;
    const QString t = text.trimmed();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'(' || c == u'[') {
            const QChar close = c == u'(' ? u')' : u']';
            const qsizetype end = t.indexOf(close, i + 1);
            if (end < 0)
                throw UserError(QStringLiteral("niezamknięty nawias w ciągu odpowiedzi „%1”").arg(t));
            cells << t.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'-' || c == u'_' || c == u'.' || c.isSpace()) {
            cells << QString();
        } else {
            cells << QString(c);
        }
    }
    return cells;
}

QList<Pupil> readAnswersCsv(const QByteArray &bytes, int tasks)
{
    const QStringList lines = import::statLines(decodeAnswersFile(bytes));
    if (lines.isEmpty() || lines.first().trimmed().isEmpty())
        throw UserError(QStringLiteral("Plik odpowiedzi jest pusty."));
    // The separator is detected once, from the first line, and used for every row.
    const QChar sep = import::detectSeparator(lines.first());
    QList<Pupil> pupils;
    for (int i = 0; i < lines.size(); ++i) {
        QStringList f = import::splitFields(lines[i], sep);
        // Empty trailing fields are dropped only down to 2 + tasks: with 3 tasks, "Jan;1;A;B;;;"
        // keeps Jan, 1, A, B and one empty answer.
        while (f.size() > 2 + tasks && f.last().trimmed().isEmpty())
            f.removeLast();  // a spreadsheet's empty columns at the end
        bool blank = true;
        for (const QString &x : f)
            blank = blank && x.trimmed().isEmpty();
        if (blank)
            continue;
        // The header row; a first row whose second field is a version number is a pupil already.
        if (i == 0 && !testbuild::fieldInteger(f.value(1)))
            continue;
        // fail throws, so a bad row ends the whole read with no pupils returned; rows are numbered
        // from 1 in the message.
        auto fail = [&](const QString &text) { throw UserError(import::statmsg::line(i + 1, text)); };
        Pupil p;
        p.name = f.value(0).trimmed();
        p.version = f.value(1).trimmed();
        // The column form is tried first, so with one task a three-field row is read as one answer
        // column, not as a string.
        if (f.size() == 2 + tasks) {
            for (int t = 0; t < tasks; ++t)
                p.answers << f[2 + t].trimmed().toUpper();
        } else if (f.size() == 3) {
            try {
                p.answers = splitAnswerString(f[2].toUpper());
            } catch (const UserError &e) {
                fail(e.text());
            }
            // A longer string fails, and a shorter one is padded with omissions up to the task
            // count.
            if (p.answers.size() > tasks)
                fail(QStringLiteral("ciąg odpowiedzi jest dłuższy niż test (odpowiedzi: %1, zadań: %2).").arg(p.answers.size()).arg(tasks));
            while (p.answers.size() < tasks)
                p.answers << QString();
        } else {
            fail(QStringLiteral("oczekiwano nazwiska, wersji i odpowiedzi w osobnych kolumnach (zadań: %1) albo w jednej "
                                "kolumnie; pól w wierszu: %2.").arg(tasks).arg(f.size()));
        }
        if (p.name.isEmpty())
            fail(QStringLiteral("brak nazwiska ucznia."));
        pupils << p;
    }
    return pupils;
}

QList<Pupil> loadAnswersCsv(const QString &path, int tasks)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw UserError(testbuild::filemsg::openFailed(path));
    return readAnswersCsv(f.readAll(), tasks);
}

}
