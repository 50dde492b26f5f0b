/*
 * Shows one picture at a time in a single preview window kept in a file-scope QPointer. The window
 * deletes itself on close (WA_DeleteOnClose), which nulls the pointer, so the next pokaz builds a
 * new one. A later request reuses an open window, replaces its picture and brings it forward.
 * setImage sizes the label to the picture and the window to the picture within the screen.
 */
#include "FPodglad.h"
#include "platform/BringForward.h"
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
QPointer<TFrmPodglad> g_instance;
}

TFrmPodglad *TFrmPodglad::current()
{
    return g_instance;
}

TFrmPodglad *TFrmPodglad::pokaz(const QImage &image, QWidget *parent)
{
    // A null image opens nothing and returns the current window, which may be null.
    if (image.isNull())
        return g_instance;
    if (!g_instance)
        g_instance = new TFrmPodglad(parent);
    g_instance->setImage(image);
    pyt::bringForward(g_instance);
    return g_instance;
}

TFrmPodglad::TFrmPodglad(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmPodglad"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Podgląd ilustracji"));
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignCenter);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    ScrollBox1->setWidget(Image1);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ScrollBox1);
}

void TFrmPodglad::setImage(const QImage &image)
{
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
    // The window fits the picture, as far as the screen allows; larger pictures scroll.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // The room is 90% of the screen's available area, or 1024x768 without a screen. A 3000x500
    // picture on a 1920x1080 screen gets a window 1728 wide and 500 plus the frame high, and
    // scrolls sideways.
    const QSize room = screen ? screen->availableSize() * 9 / 10 : QSize(1024, 768);
    // The frame is counted on both sides, plus 2 pixels. The window never gets smaller than
    // 160x120.
    const int frame = 2 * ScrollBox1->frameWidth() + 2;
    resize(QSize(image.width() + frame, image.height() + frame).boundedTo(room).expandedTo(QSize(160, 120)));
}
