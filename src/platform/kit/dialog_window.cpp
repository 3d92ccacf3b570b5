/*
 * Window objects keep their own state and tell the view about changes. A change reaches the view
 * only once the outermost dialog is created and a view exists. show creates the dialog first when
 * needed.
 */
#include "kit/dialog_window.h"

#include "kit/view.h"

namespace kit {

Dialog* Widget::dialog() {
    // Walks the parents to the top; the result is null when the topmost widget is not a Dialog.
    Widget* w = this;
    while (w->parent) w = w->parent;
    return dynamic_cast<Dialog*>(w);
}

void Widget::changed() {
    Dialog* d = dialog();
    if (d && d->created && has_view()) view().update_window(*this);
}

Dialog::~Dialog() {
    // A window the program drops without destroying it leaves the screen too.
    if (created && has_view()) view().destroy_window(*this);
}

void Dialog::create() { created = true; }

void Dialog::show() {
    if (!created) create();
    visible = true;
    // Only direct children are made visible; their own children keep their flag.
    for (auto& c : children) c->visible = true;
    if (has_view()) view().show_window(*this);
}

void Dialog::hide() {
    visible = false;
    changed();
}

void Dialog::destroy() {
    if (created && has_view()) view().destroy_window(*this);
    created = false;
    visible = false;
}

void Dialog::set_title(std::string t) {
    title = std::move(t);
    changed();
}

void Dialog::set_font_compound_name(std::string f) {
    font = std::move(f);
    changed();
}

void Dialog::set_size(int w, int h) {
    width = w;
    height = h;
    changed();
}

void Dialog::set_pos(int px, int py) {
    x = px;
    y = py;
    changed();
}

void Dialog::handle_event(const Event& e) {
    if (e.code == kEvClose) close_requested = true;
    if (e.code == kEvResize && e.mp2.is_array() && e.mp2.array()->size() == 2) {
        // The old size is taken before width and height are overwritten, so the block receives
        // {old width, old height} and the event's pair.
        rt::Value old = rt::array({width, height});
        width = static_cast<int>((*e.mp2.array())[0].num());
        height = static_cast<int>((*e.mp2.array())[1].num());
        if (resize.is_block()) rt::EVAL(resize, {old, e.mp2});
    }
}

void PushButton::handle_event(const Event& e) {
    if (e.code == kEvActivate && action.is_block()) rt::EVAL(action, {});
}

void Static::set_caption(std::string c) {
    caption = std::move(c);
    changed();
}

}  // namespace kit
