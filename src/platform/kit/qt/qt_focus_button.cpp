/*
 * Draws a highlight frame over the normal button paint while it has focus in the active window.
 */
#include "kit/qt/qt_focus_button.h"

#include <QPainter>

namespace kit::qt {

void FocusButton::paintEvent(QPaintEvent* e) {
    QPushButton::paintEvent(e);
    if (!hasFocus() || !isActiveWindow()) return;
    QPainter p(this);
    const int half = kFrame / 2;
    p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kFrame));
    // Inset by half the pen width so the whole 3-pixel line stays inside the button.
    p.drawRect(rect().adjusted(half, half, -half - 1, -half - 1));
}

}  // namespace kit::qt
