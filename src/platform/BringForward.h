#pragma once
// Brings a window the user asked for again to the front: shown, restored when it was minimised
// (a maximised one stays maximised), raised and active. Every "open it, or bring it forward" of
// the program goes through here.
//
//   if (g_window) { bringForward(g_window); return g_window; }
class QWidget;

namespace pyt {

void bringForward(QWidget *window);

}
