#pragma once
// Item statistics of a scored test, per bank task over every scored pupil of every version:
// easiness (the mean share of the task's points earned, in percent: the percent of correct
// answers for an all-or-nothing task), discriminating power, omissions (percent of blanks) and
// the distractor table (how many pupils marked each of the bank's letters).
//
// Power is by default the point-biserial correlation of the task with the rest of the test (the
// total without the task), −1 … 1, 0 when either does not vary. The alternative is the upper/lower
// 27 % index: the share earned by the best 27 % of pupils by total minus that of the worst 27 %.
//
//   const auto stats = itemStatistics(key, score, PowerMethod::PointBiserial);
//   saveStatFile(path, statFileLines(stats));   // read back by the statistics import
#include "Scoring.h"
#include <QByteArray>

namespace pyt::scoring {

enum class PowerMethod { PointBiserial, UpperLower27 };

struct ItemStat {
    int row = 0;           // grid row, 0-based (position in version 1)
    int taskId = 0;
    bool scored = false;   // false: the task has no key and gets no statistics
    int pupils = 0;
    double easiness = 0;   // 0 … 100
    double power = 0;      // −1 … 1
    double omissions = 0;  // 0 … 100
    std::vector<int> chosen;  // per bank letter A …: pupils who marked it
    int blanks = 0;
};

std::vector<ItemStat> itemStatistics(const ScoringKey &key, const TestScore &score, PowerMethod method);

// The statistics file as the statistics import reads it: UTF-8 with its mark, fields split by
// ";", a header of six fields, then per scored task its position, easiness (whole percent),
// power (in hundredths, so that 1.00 is not read as 0.01), omissions (whole percent), "*" + ID
// and the distractor counts.
QStringList statFileLines(const std::vector<ItemStat> &stats);
QByteArray statFileBytes(const QStringList &lines);
// Throws UserError when there is nothing to write or the file cannot be written.
void saveStatFile(const QString &path, const std::vector<ItemStat> &stats);

// "A: 5, B: 12, C: 3, brak: 2"
QString distractorText(const ItemStat &s);

}
