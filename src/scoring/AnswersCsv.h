#pragma once
// Pupils' answers from a CSV file: a header row, then per pupil the name, the version and the
// answers, either one column per task (in the order of the pupil's version) or one column with a
// string of answers, one character per task, "-", "_", "." or a space for an omission and a
// multiple answer in brackets ("AB(AC)-D"). The separator is found as the statistics import finds
// it; fields may be in double quotes. The text is read in the encoding of its byte-order mark,
// else as UTF-8 when it is valid UTF-8, else as Windows-1250.
//
//   const QList<Pupil> pupils = readAnswersCsv(bytes, key.taskCount());   // UserError "Wiersz 4: …"
#include "Scoring.h"
#include <QByteArray>

namespace pyt::scoring {

QString decodeAnswersFile(const QByteArray &bytes);
// Splits a string of answers into one cell per task; throws UserError on an unclosed bracket.
QStringList splitAnswerString(const QString &text);
QList<Pupil> readAnswersCsv(const QByteArray &bytes, int tasks);
// Reads the file; throws UserError when it cannot be opened or read.
QList<Pupil> loadAnswersCsv(const QString &path, int tasks);

}
