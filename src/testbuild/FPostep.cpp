// The progress window of the test builder.
#include "FPostep.h"
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Width of one progress bar. The window is 8 + 229 + 8 + 229 + 8 = 482 pixels wide.
constexpr int kBarWidth = 229;
}

TFrmPostep *TFrmPostep::show(QWidget *parent, const QString &caption, bool twoBars, Stop stop)
{
    auto *w = new TFrmPostep(parent, caption, twoBars, std::move(stop));
    w->QWidget::show();
    return w;
}

// The stop callback is kept and run both by "Przerwij" and by closing the window.
TFrmPostep::TFrmPostep(QWidget *parent, const QString &caption, bool twoBars, Stop stop)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_stop(std::move(stop))
{
    setObjectName(QStringLiteral("FrmPostep"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setFixedSize(2 * kBarWidth + 24, 96);
    Label1 = new QLabel(caption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 2 * kBarWidth + 8, 18);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 32, kBarWidth, 18);
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setGeometry(16 + kBarWidth, 32, kBarWidth, 18);
    // Minimum 1 and maximum 100 until a caller sets its own range.
    ProgressBar2->setRange(1, 100);
    ProgressBar2->setValue(1);
    ProgressBar2->reset();  // position 0: nothing done yet
    // With one bar, ProgressBar1 is hidden and ProgressBar2 takes its place at 458 pixels wide.
    if (!twoBars) {
        ProgressBar1->hide();
        ProgressBar2->setGeometry(ProgressBar1->x(), ProgressBar1->y(), 2 * kBarWidth, ProgressBar1->height());
    }
    Przerwij = new QPushButton(QStringLiteral("Przerwij"), this);
    Przerwij->setObjectName(QStringLiteral("Przerwij"));
    // Centred: 482 / 2 − 40 = 201.
    Przerwij->setGeometry(width() / 2 - 40, 60, 80, 26);
    connect(Przerwij, &QPushButton::clicked, this, [this] {
        if (m_stop)
            m_stop();
    });
}

// Closing the window counts as "Przerwij". WA_DeleteOnClose then frees the window once it is
// accepted.
void TFrmPostep::closeEvent(QCloseEvent *e)
{
    if (m_stop)
        m_stop();
    e->accept();
}
