#pragma once
// The window "Ocena testu": a test's complete key file, a grid of pupils × tasks typed with the
// keyboard alone or filled from CSV, the results with grades, the item statistics, a histogram of
// the totals and an easiness/power scatter of the tasks, the session saved and reopened, the
// results exported as CSV and RTF, and "Wczytaj do historii zadań", which runs the statistics
// import for the test's date.
//
//   TFrmOcena *w = TFrmOcena::open(data, parent);   // one instance, not modal; data may be null
//   w->openKeyFile(path);                            // the test builder passes its key file
//
// In the grid a letter is the answer and moves to the next task, Shift with a letter adds one
// more letter (multiple-answer tasks), a space or "-" leaves the task blank, a digit in the column
// "Wersja" is the version, and Enter goes to the next pupil (a new row after the last).
#include "ItemStats.h"
#include "ScoringSession.h"
#include <QPointer>
#include <QTableWidget>
#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace pyt::bank { class TFrData; }

namespace pyt::scoring {

// The grid of answers: the keys of fast typing described above.
class AnswerGrid : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    int slots = 10;       // letters A … accepted in the task columns
    void addPupilRow();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void nextPupil();
    void setCell(int row, int column, const QString &text);
};

// The histogram of totals: one bar per point up to 30 points, else per tenth of the maximum.
class TotalsHistogram : public QWidget {
public:
    explicit TotalsHistogram(QWidget *parent = nullptr);
    void setScore(const TestScore &score);
    // The bars as drawn: labels and counts.
    QStringList labels;
    QList<int> counts;

protected:
    void paintEvent(QPaintEvent *) override;
};

// Easiness (0 … 100 %, across) against power (−1 … 1, up) of the tasks, each by its number.
class TasksScatter : public QWidget {
public:
    explicit TasksScatter(QWidget *parent = nullptr);
    void setStats(const std::vector<ItemStat> &stats, const QString &powerName);
    std::vector<ItemStat> stats;
    QString powerName;

protected:
    void paintEvent(QPaintEvent *) override;
};

class TFrmOcena : public QWidget {
    Q_OBJECT
public:
    static TFrmOcena *open(bank::TFrData *data, QWidget *parent = nullptr);
    static TFrmOcena *current();
    ~TFrmOcena() override;

    bool openKeyFile(const QString &path);
    bool importAnswers(const QString &path);
    bool saveSessionAs(const QString &path);
    bool openSession(const QString &path);
    void importToHistory();

    // The pupils as the grid holds them; the score and statistics shown.
    QList<Pupil> pupils() const;
    const TestScore &score() const { return m_score; }
    const std::vector<ItemStat> &stats() const { return m_stats; }
    const std::optional<ScoringKey> &key() const { return m_key; }

    QLabel *LabelKlucz, *LabelSkala, *LabelPodsumowanie;
    QPushButton *ButKlucz, *ButCsv, *ButDodaj, *ButUsun, *ButZapisz, *ButOtworz, *ButEksportCsv, *ButEksportRtf,
        *ButStatystyka, *ButHistoria, *ButPomoc, *ButZamknij;
    QDateEdit *EdData;
    QLineEdit *EdSkala;
    QComboBox *ComboWielokrotne, *ComboMoc;
    QTabWidget *Zakladki;
    AnswerGrid *GridOdp;
    QTableWidget *GridWyniki, *GridZadania;
    TotalsHistogram *Histogram;
    TasksScatter *Wykres;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    TFrmOcena(bank::TFrData *data, QWidget *parent);
    void build();
    void setKey(const ScoringKey &key, const QString &path, const QStringList &lines);
    void fillGrid(const QList<Pupil> &pupils);
    void recompute();
    ScoringRules rules() const;
    PowerMethod power() const;
    ScoringSession session() const;
    QString chooseSave(const QString &caption, const QString &filter, const QString &suffix, const QString &name);
    bool haveKey();

    bank::TFrData *m_data;
    std::optional<ScoringKey> m_key;
    QString m_keyPath;
    QStringList m_keyLines;
    TestScore m_score;
    std::vector<ItemStat> m_stats;
    bool m_filling = false;
    bool m_changed = false;
};

}
