/*
 * Keeps the application window, the input focus and the desktop in one static record for the whole
 * process. The desktop is made on first use. A focus change is stored and also passed to the view
 * when one exists. Centring places a widget relative to its parent, or to the desktop when it has
 * none.
 */
#include "kit/app_window.h"

#include "kit/view.h"

namespace kit {

namespace {
struct App {
    std::shared_ptr<Widget> window;
    std::shared_ptr<Widget> focus;
    std::shared_ptr<Dialog> desktop;
};
App& app() {
    static App a;
    return a;
}
}  // namespace

std::shared_ptr<Widget> SETAPPWINDOW(std::shared_ptr<Widget> w) {
    std::shared_ptr<Widget> old = app().window;
    app().window = std::move(w);
    return old;
}

std::shared_ptr<Widget> SETAPPWINDOW() { return app().window; }

std::shared_ptr<Dialog> AppDesktop() {
    // The desktop starts at 1920 by 1080 until set_desktop_size changes it.
    if (!app().desktop) {
        app().desktop = std::make_shared<Dialog>();
        app().desktop->width = 1920;
        app().desktop->height = 1080;
    }
    return app().desktop;
}

void set_desktop_size(int w, int h) {
    AppDesktop()->width = w;
    AppDesktop()->height = h;
}

std::shared_ptr<Widget> SETAPPFOCUS(std::shared_ptr<Widget> w) {
    std::shared_ptr<Widget> old = app().focus;
    app().focus = w;
    // The focus is recorded even when there is no view yet.
    if (w && has_view()) view().set_focus(*w);
    return old;
}

std::shared_ptr<Widget> DC_SETAPPFOCUS(const rt::Value& w) {
    if (!w.is_object()) return app().focus;
    // An object that is not a Widget casts to null and is passed on as such.
    return SETAPPFOCUS(std::dynamic_pointer_cast<Widget>(w.object()));
}

std::shared_ptr<Widget> focus_widget() { return app().focus; }

void CENTERCONTROL(Widget& w) {
    const Widget* p = w.parent ? w.parent : AppDesktop().get();
    // Integer halves: a parent 1920 wide and a widget 400 wide give x = 760.
    w.x = (p->width - w.width) / 2;
    w.y = (p->height - w.height) / 2;
    w.changed();
}

}  // namespace kit
