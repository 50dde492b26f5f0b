#pragma once
// A scoring session as the window "Ocena testu" saves and reopens it, and the results exported
// for the teacher. The session keeps the key file's lines as well as its path, so it reopens the
// same test even when the key file was moved or written again meanwhile.
//
//   saveSession(path, session);                 // JSON, written all or nothing; UserError
//   const ScoringSession s = loadSession(path); // UserError saying what is wrong
#include "ItemStats.h"
#include <QDate>

namespace pyt::scoring {

inline const char *const kSessionSuffix = "Ocena_testu";

struct ScoringSession {
    QString keyPath;
    QStringList keyLines;
    QDate date;              // the day the test was written: the date of the history entries
    ScoringRules rules;
    PowerMethod power = PowerMethod::PointBiserial;
    QList<Pupil> pupils;
};

QByteArray sessionBytes(const ScoringSession &s);
ScoringSession readSession(const QByteArray &bytes);
void saveSession(const QString &path, const ScoringSession &s);
ScoringSession loadSession(const QString &path);

// The results per pupil: UTF-8 with its mark, ";" between fields, one row per pupil (name,
// version, points, maximum, percent, grade, remark), ready for a spreadsheet.
QByteArray resultsCsv(const TestScore &score);
// The results for printing: a title, the pupils' table and the tasks' table, in RTF.
QByteArray resultsRtf(const QString &title, const TestScore &score, const std::vector<ItemStat> &stats,
                      const ScoringRules &rules, PowerMethod power);
// Saves bytes all or nothing; throws UserError naming the file.
void saveExport(const QString &path, const QByteArray &bytes);

QString powerName(PowerMethod m);     // "korelacja punktowo-biseryjna z resztą testu" …
QString multiRuleName(MultiRule m);   // "wszystko albo nic" …

}
