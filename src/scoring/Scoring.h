#pragma once
// Scoring the pupils of a test against its complete key file. A pupil gives a name, the version
// written and one answer per position of that version (slot letters; blank = omitted; several
// letters for a multiple-answer task). Each answer is turned into the bank's letters through the
// version's interleave and answer order, so every result belongs to a bank task whatever version
// it was written in.
//
//   ScoringRules rules;                                     // all or nothing, grades 1 … 6
//   const TestScore score = scoreTest(key, pupils, rules);
//   for (const PupilResult &p : score.pupils) … p.total, p.percent, p.grade or p.fault …
//
// The multiple-answer rule: by default a multiple-answer task gets its points only when exactly
// the correct letters are marked. The partial rule gives (right − wrong) / correct letters of its
// points, never below nothing, so that marking every letter earns nothing rather than a share.
// Single-answer tasks are all or nothing under both rules.
#include "ScoringKey.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace pyt::scoring {

// One grade of a scale: its label and the lowest percent that earns it.
struct Grade {
    QString label;
    double from = 0;
    bool operator==(const Grade &) const = default;
};

// The grades of a scale in ascending order of their thresholds, the first from 0 %.
class GradeScale {
public:
    // Polish school grades: 1 below 30 %, 2 from 30 %, 3 from 50 %, 4 from 70 %, 5 from 90 %,
    // 6 from 98 %.
    static GradeScale polishSchool();
    // "1:0; 2:30; 3:50; 4:70; 5:90; 6:98". Throws UserError saying what is wrong.
    static GradeScale parse(const QString &text);
    QString text() const;
    // The grade of a percent: the last whose threshold it reaches.
    QString grade(double percent) const;
    const QList<Grade> &grades() const { return m_grades; }
    bool operator==(const GradeScale &) const = default;

private:
    QList<Grade> m_grades;
};

enum class MultiRule { AllOrNothing, Partial };

struct ScoringRules {
    MultiRule multi = MultiRule::AllOrNothing;
    GradeScale scale = GradeScale::polishSchool();
};

// A pupil as typed or imported: the version and answers as text.
struct Pupil {
    QString name;
    QString version;      // "1" … "10"
    QStringList answers;  // per position of the version: slot letters, "" when omitted
    bool operator==(const Pupil &) const = default;
};

// One answer cell read: slot letters, or a fault ("„X” nie jest literą odpowiedzi (A–D)").
struct AnswerRead {
    LetterMask letters = 0;
    QString fault;
};
// Letters A … the last slot in either case; spaces, commas and "-" are passed over, so "", "-"
// and " " are all an omission.
AnswerRead readAnswer(QStringView cell, int slots);

struct PupilResult {
    QString name;
    int version = 0;      // 0 when the pupil could not be scored
    QString fault;        // why the pupil was not scored ("nieznana wersja 4 (test ma wersje 1–3)")
    double total = 0;
    double maximum = 0;
    double percent = 0;
    QString grade;
    // Per grid row (the bank's tasks in the order of version 1):
    std::vector<double> points;
    std::vector<double> credit;     // 0 … 1: the share of the task's points earned
    std::vector<LetterMask> chosen; // the bank's letters marked, 0 when omitted
    bool scored() const { return fault.isEmpty(); }
};

struct TestScore {
    std::vector<PupilResult> pupils;
    double maximum = 0;  // the points of the test
    int scoredPupils() const;
};

TestScore scoreTest(const ScoringKey &key, const QList<Pupil> &pupils, const ScoringRules &rules);

// "12,5" or "12": points and percents as the window and the files show them.
QString number(double value, int decimals = 1);

}
