#pragma once
// The key confirmation window "Zmiana położenia werstraktora", opened modally by a double click on
// a task of the test builder's grid: ten squares for the answer letters (black where the letter is
// correct in the version shown), an arrow under each letter of the stored key, and "Zmień", which
// makes the black letters the correct ones in that version (KeyConfirm).
#include "testbuild/KeyConfirm.h"
#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

class Tformpotw : public QDialog {
    Q_OBJECT
public:
    // id: the task's ID shown; variants: n, the squares shown.
    Tformpotw(pyt::testbuild::KeyConfirm &rules, int id, int initialVersion, QWidget *parent = nullptr);

    QLabel *Label2, *Labelpnumer, *Label4;
    QSpinBox *JvSpinEdit1;
    QFrame *Panelpotw;
    QList<QFrame *> s;           // s0 … s9
    QList<QLabel *> letters;     // A … chr('A' + n − 1)
    QList<QLabel *> marks;       // the arrows under the stored key's letters
    QPushButton *OKBtn, *CancelBtn, *Button1;

    static QColor white() { return QColor(0xFF, 0xFF, 0xFF); }
    static QColor black() { return QColor(0, 0, 0); }
    static QColor lime() { return QColor(0x00, 0xFF, 0x00); }
    static QColor green() { return QColor(0x00, 0x80, 0x00); }

    void KratkiNaBialo();
    void KratkaNaKolor(int nr, const QColor &kolor);
    QColor kolor(int nr) const;
    void UstawKlucz(int n);  // 1 = A
    void odswiez();
    // The letters of the black squares, A … J.
    QString chosen() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showVersion(int v);
    void toggle(int nr);
    void OKBtnClick();

    pyt::testbuild::KeyConfirm &m_rules;
};
