// The kit's Qt Widgets view. The main window is a top-level window, each form a modal
// dialog over it (or over the form it was run from), message boxes modal dialogs.
// Qt's event handlers only queue events (key presses mapped in qt_keys.cpp, button
// clicks, clicks into inputs, window closes); next_event runs a local event loop until an
// event is queued or the time-out passes, so the windows repaint while the model waits and
// the model's blocks never run inside a Qt event handler.
// Where the screen's available area is smaller than the application window (with room for a
// form over its whole grid), every window is drawn scaled down by one factor, fonts too; the
// model keeps its pixels, and the desktop it sees is the available area in them.
// Needs a QApplication; set QT_QPA_PLATFORM=offscreen to run without a display.
//
//     QApplication app(argc, argv);
//     kit::qt::QtView view;
//     kit::set_view(&view);
//     kit::install_error_presenter();           // error box with Retry / Cancel
//     int code = os::run_program(MAIN);
//     kit::SETAPPWINDOW(nullptr);               // windows go before the view does
//     kit::set_view(nullptr);
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "kit/view.h"

class QEventLoop;
class QInputMethodEvent;
class QKeyEvent;
class QSize;
class QWidget;

namespace kit::qt {

class FormWindow;
class BoxWindow;

class QtView : public QObject, public View {
    Q_OBJECT
public:
    QtView();
    ~QtView() override;

    void open_form(const FormState& f) override;
    void update_form(const FormState& f) override;
    void close_form() override;
    void open_box(const BoxState& b) override;
    void close_box() override;
    std::optional<Event> next_event(double timeout) override;
    double now() override;
    int text_width(std::string_view text, std::string_view font) override;
    void show_window(Dialog& d) override;
    void update_window(Widget& w) override;
    void destroy_window(Dialog& d) override;
    void set_focus(Widget& w) override;
    // The sign of a refused key: the platform's beep, and charRefused.
    void refuse_char() override;
    // The wait cursor and a small window with the line, over the innermost window.
    void begin_notice(const std::string& line) override;
    void end_notice() override;
    // The notice's window while one is shown, else null.
    QWidget* notice() const { return notice_; }

    // Queues an event and wakes the waiting loop.
    void push(Event e);
    // The innermost form's window (null when none), the open box's window, a generic
    // window's widget.
    FormWindow* top_form() const;
    BoxWindow* top_box() const;
    QWidget* widget_of(const Widget& w) const;
    // The kit object a Qt widget stands for (its own or its nearest ancestor's).
    std::shared_ptr<rt::Object> object_of(QObject* o) const;
    void map_object(QWidget* w, std::shared_ptr<rt::Object> obj);
    void unmap_object(QWidget* w);
    // While set, key presses reach the widgets (an edit control's own handling).
    bool replaying = false;
    // Whether the model waits for the user: next_event's loop runs with nothing queued, so
    // every event so far has been taken and handled (for tests).
    bool waiting() const { return loop_ && queue_.empty(); }
    // Screen pixels per pixel of the model: 1, or less on a screen too small for the
    // application window; fixed when the application window is first shown.
    double scale() const { return scale_; }

signals:
    // A character typed or pasted was refused (refuse_char).
    void charRefused();

protected:
    // Qt's events on their way to any widget, by kind (the functions below): what the
    // model is to learn is queued, and keys reach the widgets only when replayed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each returns true when the event stops here.
    bool key_pressed(QObject* watched, const QKeyEvent& k);
    bool input_method(QObject* watched, const QInputMethodEvent& im);
    bool mouse_pressed(QObject* watched, Qt::MouseButton button);
    // Pastes the clipboard (mode: QClipboard::Mode) into the form input watched stands for;
    // false when it stands for none.
    bool paste_into_input(QObject* watched, int mode);
    // Whether the window of w is one of the kit's; whether w is a window of its own loop
    // (the main window, a dialog the model made).
    bool kit_window(QWidget* w) const;
    bool own_loop_window(QWidget* w) const;
    void mouse_released(QObject* watched);
    void window_resized(QWidget* w, const QSize& size);
    bool window_closed(QWidget* w, QEvent* event);
    // Queues an event of a code for a kit object.
    void push(int code, std::shared_ptr<rt::Object> target, rt::Value mp2 = {});

    QWidget* parent_for_dialog() const;
    void build_children(Widget& w, QWidget* q);
    void apply(Widget& w, QWidget* q);
    void fit_to_screen(const Dialog& app, QWidget* q);
    int on_screen(double model_pixels) const;

    std::deque<Event> queue_;
    QEventLoop* loop_ = nullptr;
    std::vector<QPointer<FormWindow>> forms_;
    std::vector<QPointer<BoxWindow>> boxes_;
    std::map<const Widget*, QPointer<QWidget>> widgets_;
    std::map<QObject*, std::weak_ptr<rt::Object>> objects_;
    QElapsedTimer clock_;
    double scale_ = 1;
    QPointer<QWidget> notice_;
};

}  // namespace kit::qt
