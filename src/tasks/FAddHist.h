#pragma once
// The history entry window (TFrmAddHist): one usage-history entry of a task shown for acceptance,
// its fields checked on "Tak" and "Wszystkie" (a refused value keeps the window open with the
// typing as it was). The task editor adds single entries with DodajWpis; the statistics import
// shows one line of its file at a time and collects entry().
//
//   TFrmAddHist w(data);                          // created once and reused
//   w.dane(id, 0, date, 0, 0);                     // the editor's proposal
//   w.ButtonWszystkie->hide();
//   if (w.exec() == TFrmAddHist::Tak && w.DodajWpis(id)) { dataHistorii = w.entry().date; HSrednie… }
#include "tasks/History.h"
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pyt::bank { class TFrData; }

class TFrmAddHist : public QDialog {
    Q_OBJECT
public:
    // The modal results.
    enum Result { Przerwij = 2, Tak = 1, Nie = 7, Wszystkie = 8 };

    explicit TFrmAddHist(pyt::bank::TFrData *data = nullptr, QWidget *parent = nullptr);

    // Fills the fields: EdOpuszcz stays empty when opuszcz < 0.
    void dane(int idBazy, int latwosc, const QDate &date, double moc, int opuszcz);
    // The entry accepted by "Tak" or "Wszystkie".
    const pyt::tasks::HistoryEntry &entry() const { return m_entry; }
    // Checks the fields and stores them as an entry of the task, with TagNowychWpisow; false (the
    // message shown) when a field is refused or the bank refuses the row.
    bool DodajWpis(int taskId);

    QLabel *LabelNaglowek, *LabelNID, *LabelStatNull;
    QLineEdit *EdData, *EdLatwosc, *EdMoc, *EdOpuszcz;
    QCheckBox *CheckStatNull;
    QPushButton *ButtonTak, *ButtonNie, *ButtonPrzerwij, *ButtonWszystkie, *ButtonPomoc;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void statNullChanged(bool dateOnly);
    bool accepted();  // the fields checked into m_entry; false with the message shown
    void finish(int result);

    pyt::bank::TFrData *m_data;
    pyt::tasks::HistoryEntry m_entry;
};
