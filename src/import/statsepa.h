#pragma once
// The separator window (TFormsepa, "Wybór separatora"): the user confirms or changes the field
// separator of a data file. The radio buttons write SeparatorPol, the program-wide separator.
//
//   const QChar before = TFormsepa::SeparatorPol;
//   TFormsepa::SeparatorPol = detected;
//   TFormsepa w;  if (w.exec() == QDialog::Accepted) use(TFormsepa::SeparatorPol);
//   TFormsepa::SeparatorPol = before;
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class TFormsepa : public QDialog {
    Q_OBJECT
public:
    explicit TFormsepa(QWidget *parent = nullptr);

    static QChar SeparatorPol;

    QLabel *Label1;
    QRadioButton *Radioprzec, *Radiosred, *Radiotab, *Radiokrop;
    QPushButton *ButtonWybierz, *ButtonAnuluj;

protected:
    void showEvent(QShowEvent *e) override;
};
