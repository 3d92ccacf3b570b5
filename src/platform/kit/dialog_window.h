// The window objects of the kit: a generic dialog window with push buttons and static
// texts, and the window object of a form entry. Positions are in pixels from the lower
// left corner of the containing window, as the window platform counts them.
// A window is described here; the view shows it (View::show_window) once it is created.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/event.h"
#include "runtime/value.h"

namespace kit {

class Widget : public rt::Object, public std::enable_shared_from_this<Widget> {
public:
    std::string class_name() const override { return "Widget"; }

    Widget* parent = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    std::string font;     // compound font name
    std::string caption;  // code page 850
    bool visible = false;
    std::vector<std::shared_ptr<Widget>> children;

    // Standard handling of an event handed to this object (event_queue.h handle_event).
    virtual void handle_event(const Event& e) { (void)e; }
    // Adds a child and returns it.
    template <class W>
    std::shared_ptr<W> add(std::shared_ptr<W> w) {
        w->parent = this;
        children.push_back(w);
        return w;
    }
    // The outermost dialog this widget is in.
    class Dialog* dialog();
    // Tells the view that the widget changed (nothing before its dialog is shown).
    void changed();
};

// A top-level dialog window: the main window (application window) and the dialogs that
// run their own event loops.
class Dialog : public Widget {
public:
    std::string class_name() const override { return "XbpDialog"; }
    ~Dialog() override;

    std::string title;  // shown with every blank kept
    int border = 1, icon = 0, background = -255;  // background: a colour number, -255 none
    bool titlebar = true, tasklist = true, sys_menu = true, max_button = true, min_button = true;
    int modal_state = 1;  // 1 modeless, 2 modal to the application
    bool created = false;
    std::weak_ptr<Dialog> owner;

    void create();
    void show();
    void hide();
    void destroy();
    void set_title(std::string t);
    void set_font_compound_name(std::string f);
    void set_size(int w, int h);
    void set_pos(int px, int py);
    void handle_event(const Event& e) override;
    // Set when a close event reached the dialog.
    bool close_requested = false;
    // Resize notification: block(old size, new size), sizes as {width, height}; run when a
    // resize event is handed to the dialog, after width and height took the new size.
    rt::Value resize;
};

// A push button; its action runs when an activate event is handed to it.
class PushButton : public Widget {
public:
    std::string class_name() const override { return "XbpPushButton"; }
    rt::Value action;  // block without parameters
    void handle_event(const Event& e) override;
};

// A static text (type 1) or a raised box (type 12).
class Static : public Widget {
public:
    std::string class_name() const override { return "XbpStatic"; }
    int type = 1;
    void set_caption(std::string c);
};

// The window object of an entry of a running form (what an object anchor receives).
class EntryWidget : public Widget {
public:
    std::string class_name() const override { return "DC_FormEntry"; }
    int index = 0;  // position in the form list
    int depth = 0;  // the form's depth
};

}  // namespace kit
