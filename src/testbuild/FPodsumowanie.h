#pragma once
// The window "Podsumowanie bieżącego testu": the summary's lines in a memo with both scroll bars
// and one tab stop, sized to a third of the screen's width and half its height. It shows the
// test as it was when opened and closes itself when freed.
#include <QWidget>

class QPlainTextEdit;

class TFrmPodsumowanie : public QWidget {
    Q_OBJECT
public:
    static TFrmPodsumowanie *show(QWidget *parent, const QStringList &lines);
    QPlainTextEdit *Memo1;

private:
    TFrmPodsumowanie(QWidget *parent, const QStringList &lines);
};
