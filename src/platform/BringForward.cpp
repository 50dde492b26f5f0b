/*
 * Clears only the minimised state bit, so a maximised window stays maximised, then shows, raises
 * and activates.
 */
#include "BringForward.h"
#include <QWidget>

namespace pyt {

void bringForward(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

}
