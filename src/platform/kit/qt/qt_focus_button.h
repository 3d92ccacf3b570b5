// A push button whose focus is plain to see: while it has the focus in the active window
// it is drawn with a frame three pixels wide in the palette's highlight colour round it
// (the style's own focus mark is a thin line that the inputs' coloured focus outshines).
// In a window that is not active no button shows a focus.
#pragma once

#include <QPushButton>

namespace kit::qt {

class FocusButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // The frame's width in pixels.
    static constexpr int kFrame = 3;

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace kit::qt
