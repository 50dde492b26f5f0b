#pragma once
// The statistics file of a scored test: a header line of six fields, then one line per task
// ("nr";"łatwość";"moc";"opuszczenia";"*ID";"…"), fields split by one separator character and
// optionally in double quotes. Text with a byte-order mark is read in its encoding, other text as
// Windows-1250.
//
//   const QStringList lines = statLines(decodeStatFile(bytes));
//   const QChar sep = detectSeparator(lines.value(0));        // confirmed by the user in TFormsepa
//   StatFile f = readStatFile(lines, sep);                    // UserError "Wiersz 12: …"
//   for (const StatLine &l : f.lines) …
//
// The whole file is read and checked before anything is asked or stored: a bad line refuses the
// file, so a half-imported test never happens.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pyt::import {

namespace statmsg {
inline const char *const kNoIdentifier = "Brak identyfikatora Pytalnik!";
QString line(int lineNo, const QString &text);  // "Wiersz 12: " + text
}

// UTF-8, UTF-16 or UTF-32 after their byte-order mark; Windows-1250 otherwise.
QString decodeStatFile(const QByteArray &bytes);
// The lines of the text, split at CR LF, LF or CR.
QStringList statLines(const QString &text);

// szukajseparatora: tab, ";", ",", "." in that order, the first that occurs with at least one
// character after it; a line feed (no separator) when none does.
QChar detectSeparator(const QString &line);
// The fields of a line: a field may be enclosed in double quotes (a doubled quote inside stands
// for one, and a separator inside is text).
QStringList splitFields(const QString &line, QChar separator);

// One line of statistics as the history entry window gets it.
struct StatLine {
    int lineNo = 0;       // in the file, the header being line 1
    int taskId = 0;
    int latwosc = 0;      // 0 … 100
    int mocSetne = 0;     // the power in hundredths, -100 … 100
    int opuszczenia = -1; // 0 … 100, -1 when the field is empty
    double moc() const { return mocSetne / 100.0; }
};

struct StatFile {
    bool header = false;  // the first line has six fields; without it nothing is imported
    QList<StatLine> lines;
};

// Reads every line after the header (empty lines skipped). Fields 1 to 3 are read from their first
// five characters and must begin with a number: easiness and omissions as whole numbers, the
// power as a decimal number, a fraction (below 1 in magnitude) times 100, anything else already in
// hundredths, rounded. A decimal comma counts as the point unless the comma is the separator.
// Field 4 is "*" and the task ID. Values must lie in the ranges the entry window accepts.
// Throws UserError naming the line.
StatFile readStatFile(const QStringList &lines, QChar separator);

}
