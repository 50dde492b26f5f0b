// Scoring the pupils of a test.
#include "Scoring.h"
#include "platform/Prompter.h"
#include <QLocale>
#include <cmath>

namespace pyt::scoring {

GradeScale GradeScale::polishSchool()
{
    GradeScale s;
    // Thresholds are percents in ascending order, the lowest at 0, as parse() requires.
    s.m_grades = {{QStringLiteral("1"), 0}, {QStringLiteral("2"), 30}, {QStringLiteral("3"), 50},
                  {QStringLiteral("4"), 70}, {QStringLiteral("5"), 90}, {QStringLiteral("6"), 98}};
    return s;
}

GradeScale GradeScale::parse(const QString &text)
{
    GradeScale s;
    const QString example = QStringLiteral(" Przykład: 1:0; 2:30; 3:50; 4:70; 5:90; 6:98");
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        // The last colon splits label from threshold, so a label may itself hold a colon. A comma
        // decimal is accepted.
        const qsizetype colon = part.lastIndexOf(QLatin1Char(':'));
        const QString label = part.left(colon).trimmed();
        bool ok = false;
        const double from = part.mid(colon + 1).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (colon < 0 || label.isEmpty() || !ok)
            throw UserError(QStringLiteral("Skala ocen: „%1” nie ma postaci ocena:próg.").arg(part.trimmed()) + example);
        if (from < 0 || from > 100)
            throw UserError(QStringLiteral("Skala ocen: próg oceny %1 musi leżeć w przedziale 0 … 100%.").arg(label));
        // Thresholds must rise strictly: "2:30; 3:30" is rejected.
        if (!s.m_grades.isEmpty() && from <= s.m_grades.last().from)
            throw UserError(QStringLiteral("Skala ocen: progi muszą rosnąć (ocena %1 od %2% po ocenie %3 od %4%).")
                                .arg(label, number(from), s.m_grades.last().label, number(s.m_grades.last().from)));
        s.m_grades << Grade{label, from};
    }
    if (s.m_grades.isEmpty())
        throw UserError(QStringLiteral("Skala ocen jest pusta.") + example);
    // A threshold at 0 makes every non-negative percent reach at least the first grade.
    if (s.m_grades.first().from != 0)
        throw UserError(QStringLiteral("Skala ocen: najniższa ocena musi obowiązywać od 0%."));
    return s;
}

QString GradeScale::text() const
{
    QStringList parts;
    for (const Grade &g : m_grades)
        parts << g.label + QLatin1Char(':') + number(g.from);
    return parts.join(QStringLiteral("; "));
}

// Walks the ascending thresholds and keeps the last one reached, e.g. 75 % on the school scale →
// "4". The 1e-9 lets a quotient such as 69.99999999999 reach 70. A percent below every threshold
// still gets the first label.
QString GradeScale::grade(double percent) const
{
    QString label;
    for (const Grade &g : m_grades)
        if (percent + 1e-9 >= g.from || label.isEmpty())
            label = g.label;
    return label;
}

// Rounds to the given decimals, strips trailing zeros and the point, and writes a decimal comma,
// e.g. (2.50, 2) → "2,5" and (−0.001, 2) → "-0.00" → "-0" → "0".
QString number(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(value * scale) / scale;
    QString s = QString::number(r, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Spaces, commas and dashes are skipped, so "A, C" and "-" both read. Letters are
// case-insensitive, and repeated letters set the same bit, e.g. "b d" with 4 slots → bits 1 and 3.
// The first other character stops the read with a fault.
AnswerRead readAnswer(QStringView cell, int slots)
{
    AnswerRead a;
    for (QChar c : cell) {
        if (c.isSpace() || c == u',' || c == u'-')
            continue;
        const QChar u = c.toUpper();
        const int s = u.unicode() - u'A';
        if (s < 0 || s >= slots) {
            a.fault = QStringLiteral("„%1” nie jest literą odpowiedzi (A–%2)").arg(c).arg(QChar(u'A' + slots - 1));
            return a;
        }
        a.letters |= LetterMask(1u << s);
    }
    return a;
}

int TestScore::scoredPupils() const
{
    int n = 0;
    for (const PupilResult &p : pupils)
        n += p.scored();
    return n;
}

namespace {

// The share of a task's points earned by an answer in the bank's letters.
double creditOf(LetterMask key, LetterMask chosen, MultiRule rule)
{
    // A blank earns nothing.
    if (!chosen)
        return 0;
    // With a single-letter key or all-or-nothing, only an exact match earns credit.
    if (rule == MultiRule::AllOrNothing || letterCount(key) < 2)
        return chosen == key ? 1 : 0;
    const int right = letterCount(LetterMask(chosen & key));
    const int wrong = letterCount(LetterMask(chosen & ~key));
    // Partial credit is (right − wrong) / key letters, floored at 0, e.g. key ACD: AC → 2/3, AB →
    // 0.
    return std::max(0.0, double(right - wrong) / letterCount(key));
}

}

TestScore scoreTest(const ScoringKey &key, const QList<Pupil> &pupils, const ScoringRules &rules)
{
    TestScore score;
    const int n = key.taskCount();
    // The maximum counts only keyed tasks.
    for (const KeyTask &t : key.tasks())
        if (t.key)
            score.maximum += t.pointsOk;
    score.pupils.reserve(size_t(pupils.size()));
    for (const Pupil &p : pupils) {
        PupilResult r;
        r.name = p.name;
        r.maximum = score.maximum;
        bool ok = false;
        const int version = p.version.trimmed().toInt(&ok);
        // The version must be an integer in 1 … versions. More answers than tasks is a fault,
        // while fewer are read as blanks, because value() yields an empty string past the end.
        if (!ok || version < 1 || version > key.versions())
            r.fault = key.versions() == 1
                          ? QStringLiteral("nieznana wersja „%1” (test ma tylko wersję 1)").arg(p.version.trimmed())
                          : QStringLiteral("nieznana wersja „%1” (test ma wersje 1–%2)").arg(p.version.trimmed()).arg(key.versions());
        else if (p.answers.size() > n)
            r.fault = QStringLiteral("odpowiedzi: %1, a zadań w teście: %2").arg(p.answers.size()).arg(n);
        if (r.scored()) {
            r.version = version;
            r.points.assign(size_t(n), 0);
            r.credit.assign(size_t(n), 0);
            r.chosen.assign(size_t(n), 0);
            // The loop stops as soon as an answer sets a fault.
            for (int pos = 1; pos <= n && r.scored(); ++pos) {
                const AnswerRead a = readAnswer(p.answers.value(pos - 1), key.slots());
                if (!a.fault.isEmpty()) {
                    r.fault = QStringLiteral("zadanie %1: %2").arg(pos).arg(a.fault);
                    break;
                }
                // A position in the pupil's version maps to its grid row. Results are stored by
                // row, so all versions share one layout.
                const int row = key.rowAt(version, pos);
                const KeyTask &t = key.task(row);
                const LetterMask chosen = key.bankLetters(row, version, a.letters);
                r.chosen[size_t(row)] = chosen;
                // A keyless task keeps its letters for the distractor counts but earns no points.
                if (!t.key)
                    continue;
                const double c = creditOf(t.key, chosen, rules.multi);
                r.credit[size_t(row)] = c;
                // A blank scores 0, not pointsWrong. Otherwise points run linearly by credit, e.g.
                // pointsOk 2, pointsWrong −1, credit 2/3: −1 + 3 × 2/3 = 1.
                r.points[size_t(row)] = !chosen ? 0 : t.pointsWrong + (t.pointsOk - t.pointsWrong) * c;
                r.total += r.points[size_t(row)];
            }
        }
        // A fault may come partway through the answers, so partial data is cleared and the
        // statistics and totals skip this pupil.
        if (!r.scored()) {
            r.version = 0;
            r.total = 0;
            r.points.clear();
            r.credit.clear();
            r.chosen.clear();
        } else {
            // With no keyed task the maximum is 0 and the percent is 0.
            r.percent = score.maximum > 0 ? 100.0 * r.total / score.maximum : 0;
            r.grade = rules.scale.grade(r.percent);
        }
        score.pupils.push_back(std::move(r));
    }
    return score;
}

}
