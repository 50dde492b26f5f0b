#pragma once
// The progress window of the test builder's long operations (PokazPostep): a caption, one or two
// bars of 229 pixels side by side and "Przerwij". With one bar, ProgressBar2 takes the place of
// both at double width. "Przerwij" and closing the window ask the operation to stop; closing
// also frees the window.
//
//   TFrmPostep *p = TFrmPostep::show(parent, caption, false, [&] { test.PrzerwijPostep = true; });
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TFrmPostep : public QWidget {
    Q_OBJECT
public:
    using Stop = std::function<void()>;
    // A new window (ProgressBar2: minimum 1, position 0), shown.
    static TFrmPostep *show(QWidget *parent, const QString &caption, bool twoBars, Stop stop);

    QLabel *Label1;
    QProgressBar *ProgressBar1, *ProgressBar2;
    QPushButton *Przerwij;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    TFrmPostep(QWidget *parent, const QString &caption, bool twoBars, Stop stop);
    Stop m_stop;
};
