/*
 * A progress dialog whose stopped flag is cleared each time it is shown and set whenever it
 * closes, including through Button1.
 */
#include "statstop.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormstop::TFormstop(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Drukowanie kart"));
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    Button1 = new QPushButton(QStringLiteral("Przerwij drukowanie"), this);
    auto *all = new QVBoxLayout(this);
    all->addWidget(Label1);
    all->addWidget(ProgressBar1);
    all->addWidget(Button1, 0, Qt::AlignHCenter);
    setMinimumWidth(380);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
}

void TFormstop::stepIt()
{
    // The value is clamped at the maximum so extra steps do nothing, and processEvents lets a
    // click on the stop button arrive during the run's loop.
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
    QCoreApplication::processEvents();
}

void TFormstop::showEvent(QShowEvent *e)
{
    m_stopped = false;
    QDialog::showEvent(e);
}

void TFormstop::closeEvent(QCloseEvent *e)
{
    // Both Button1, through close(), and the window's close box end here.
    m_stopped = true;
    QDialog::closeEvent(e);
}
