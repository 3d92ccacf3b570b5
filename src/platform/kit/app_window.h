// The application window (the parent of every later dialog), the desktop, the input focus
// and centring.
#pragma once

#include <memory>

#include "kit/dialog_window.h"

namespace kit {

// SETAPPWINDOW(w): makes w the application window and returns the one before;
// SETAPPWINDOW() returns the application window (null before one is set).
std::shared_ptr<Widget> SETAPPWINDOW(std::shared_ptr<Widget> w);
std::shared_ptr<Widget> SETAPPWINDOW();
// The desktop: a dialog of the screen's size (the parent of the main window).
std::shared_ptr<Dialog> AppDesktop();
void set_desktop_size(int w, int h);
// SETAPPFOCUS / DC_SETAPPFOCUS: gives the input focus to a window object; returns the one
// that had it. A form entry's object puts the focus back on its form.
std::shared_ptr<Widget> SETAPPFOCUS(std::shared_ptr<Widget> w);
std::shared_ptr<Widget> DC_SETAPPFOCUS(const rt::Value& w);
std::shared_ptr<Widget> focus_widget();
// CENTERCONTROL(w): moves w to the middle of its parent (the desktop for a dialog without
// parent): position = (parent size - own size) / 2 in both directions.
void CENTERCONTROL(Widget& w);

}  // namespace kit
