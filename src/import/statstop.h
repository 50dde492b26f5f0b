#pragma once
// The progress window shared by long runs (TFormstop): a caption, a label, one bar and a stop
// button. Shown non-modal; the run steps the bar and lets pending window events run.
//
//   TFormstop w;  w.setWindowTitle("PytalnikMini4");  w.Label1->setText("Wczytywanie danych…");
//   w.Button1->hide();  w.ProgressBar1->setMaximum(lines);  w.show();
//   for (…) { w.stepIt(); if (w.stopped()) break; }
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TFormstop : public QDialog {
    Q_OBJECT
public:
    explicit TFormstop(QWidget *parent = nullptr);

    // One step of the bar, then the pending window events.
    void stepIt();
    // "Przerwij drukowanie" was pressed or the window closed.
    bool stopped() const { return m_stopped; }

    QLabel *Label1;
    QProgressBar *ProgressBar1;
    QPushButton *Button1;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_stopped = false;
};
