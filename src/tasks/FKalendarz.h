#pragma once
// The one date picker of the program (TFrmKalendarz): a month calendar with its own month buttons
// and title, the date as text in Edit1 (2024-03-07), "Wprowadź datę", OK and Cancel.
//
// One instance is created at start-up by the composition root and reached through shared();
// the task editor, the history entry, the statistics import and the test builder use it:
//
//   TFrmKalendarz &k = TFrmKalendarz::shared();
//   k.SetDate(QDate::currentDate());
//   if (k.exec() == QDialog::Accepted) use(k.GetDate());
//   // or, with a caption of its own and future dates refused:
//   std::optional<QDate> d = k.choose("Wskaż datę użycia zadań", QDate::currentDate(), true);
#include <QDate>
#include <QDialog>
#include <optional>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFrmKalendarz : public QDialog {
    Q_OBJECT
public:
    // The first instance made becomes the shared one until it is destroyed.
    explicit TFrmKalendarz(QWidget *parent = nullptr);
    ~TFrmKalendarz() override;
    // The shared picker; the composition root must have created it.
    static TFrmKalendarz &shared();
    static bool exists();

    void SetDate(const QDate &date);
    QDate GetDate() const;
    // While set, OK and "Wprowadź datę" refuse a date after today.
    void setRefuseFuture(bool refuse) { m_refuseFuture = refuse; }
    // Shown modally with caption; the chosen date, or nothing when cancelled. The picker's own
    // caption and future-date rule come back afterwards.
    std::optional<QDate> choose(const QString &caption, const QDate &preset, bool refuseFuture);

    QToolButton *SpeedPoprz, *SpeedNast;   // previous and next month
    QLabel *LabelMiesiac;                  // "marzec, 2024"
    QCalendarWidget *MonthCalendar1;
    QLineEdit *Edit1;
    QPushButton *ButtonWprowadz, *ButtonOK, *ButtonAnuluj;

private:
    void calendarChanged();
    bool takeTypedDate();  // Edit1 into the calendar; false (with a message) when refused
    bool m_refuseFuture = false;
};
