#pragma once
// Mouse events sent straight to a widget, with the buttons held as a user holds them.

#include <QEvent>
#include <QPoint>

class QWidget;

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held);
// Presses the left button at `from`, moves to `to` through the middle and lets go there.
void DragMouse(QWidget* widget, QPoint from, QPoint to);
