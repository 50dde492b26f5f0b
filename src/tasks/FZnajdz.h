#pragma once
// The task editor's find dialog "Znajdź zadanie z tekstem...": the text, "Uwzględniaj wielkość
// liter" and "Znajdź następny", which asks again and again for the next task holding the text.
// Modeless; it stays open between searches and says when it goes.
//
//   auto *f = new TFrmZnajdz(editor);
//   connect(f, &TFrmZnajdz::findNext, editor, [](const QString &text, bool matchCase) { … });
//   connect(f, &TFrmZnajdz::closed, editor, [] { … forget the search … });
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFrmZnajdz : public QDialog {
    Q_OBJECT
public:
    explicit TFrmZnajdz(QWidget *parent);

    QLineEdit *EditTekst;
    QCheckBox *CheckWielkosc;
    QPushButton *ButZnajdz, *ButAnuluj;

Q_SIGNALS:
    void findNext(const QString &text, bool matchCase);
    void closed();  // by "Anuluj", Escape or the title bar
};
