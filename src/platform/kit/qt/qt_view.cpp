#include "kit/qt/qt_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include <unistd.h>

#include "kit/app_window.h"
#include "kit/keys.h"
#include "kit/message_box.h"
#include "kit/qt/qt_focus_button.h"
#include "kit/qt/qt_form_window.h"
#include "kit/qt/qt_keys.h"
#include "kit/qt/qt_look.h"
#include "kit/qt/qt_mle.h"
#include "os/quit_signals.h"

namespace kit::qt {

namespace {
// The least scale: the main window with a form over it fits a screen of 1024 x 768, and
// 10-point text stays over 9 pixels high. On a screen that needs less, the windows stay
// larger than it.
constexpr double kLeastScale = 0.7;
// The most of a pasted line an input is given: more than any record holds.
constexpr qsizetype kLongestPaste = 65535;

// The screen's area for windows (without panels and docks).
QRect available_area() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// The frame the window platform draws around a top-level window's client area; the
// native window is made first so that the platform knows it.
QMargins frame_margins(QWidget* q) {
    if (!q->isWindow()) return {};
    q->winId();
    QWindow* h = q->windowHandle();
    return h ? h->frameMargins() : QMargins();
}

// A dialog that runs a loop of its own: the loop decides when it closes. A key the window
// ignores (Esc handed back to an edit control and passed on to it) must not close it
// behind the model's back, nor leave a close event for the window below.
class LoopDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void reject() override {}
};
}  // namespace

QtView::QtView() {
    clock_.start();
    qApp->installEventFilter(this);
    // Windows close only when the model says so.
    QApplication::setQuitOnLastWindowClosed(false);
    if (const QRect area = available_area(); !area.isEmpty()) set_desktop_size(area.width(), area.height());
    // a request to end the run (SIGTERM, SIGHUP) wakes the waiting loop; kit::next_event takes it
    if (const int fd = os::quit_signal_fd(); fd >= 0) {
        auto* quit = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        QObject::connect(quit, &QSocketNotifier::activated, this, [this, fd] {
            char b[64];
            while (::read(fd, b, sizeof b) > 0) {
            }
            if (loop_) loop_->quit();
        });
    }
}

QtView::~QtView() {
    qApp->removeEventFilter(this);
    end_notice();
    for (auto& f : forms_) delete f.data();
    for (auto& b : boxes_) delete b.data();
}

void QtView::push(Event e) {
    queue_.push_back(std::move(e));
    if (loop_) loop_->quit();
}

std::optional<Event> QtView::next_event(double timeout) {
    if (queue_.empty() && timeout != 0) {
        QEventLoop loop;
        QEventLoop* outer = loop_;
        loop_ = &loop;
        QTimer timer;
        timer.setSingleShot(true);
        if (timeout > 0) {
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            timer.start(static_cast<int>(std::ceil(timeout * 1000)));
        }
        loop.exec();
        loop_ = outer;
    } else if (queue_.empty()) {
        QCoreApplication::processEvents();
    }
    if (queue_.empty()) return std::nullopt;
    Event e = std::move(queue_.front());
    queue_.pop_front();
    return e;
}

double QtView::now() { return clock_.nsecsElapsed() / 1e9; }

int QtView::text_width(std::string_view text, std::string_view font) {
    return QFontMetrics(font_of(font, QApplication::font())).horizontalAdvance(qstr(text));
}

FormWindow* QtView::top_form() const { return forms_.empty() ? nullptr : forms_.back().data(); }
BoxWindow* QtView::top_box() const { return boxes_.empty() ? nullptr : boxes_.back().data(); }

QWidget* QtView::widget_of(const Widget& w) const {
    auto it = widgets_.find(&w);
    return it == widgets_.end() ? nullptr : it->second.data();
}

QWidget* QtView::parent_for_dialog() const {
    if (!boxes_.empty() && boxes_.back()) return boxes_.back();
    if (!forms_.empty() && forms_.back()) return forms_.back();
    if (auto app = SETAPPWINDOW()) return widget_of(*app);
    return nullptr;
}

void QtView::open_form(const FormState& f) {
    auto* w = new FormWindow(*this, parent_for_dialog());
    w->render(f);
    forms_.push_back(w);
    w->show();
    w->raise();
    w->activateWindow();
}

void QtView::update_form(const FormState& f) {
    if (FormWindow* w = top_form()) w->render(f);
}

void QtView::close_form() {
    if (forms_.empty()) return;
    FormWindow* w = forms_.back();
    forms_.pop_back();
    if (w) {
        for (QWidget* c : w->findChildren<QWidget*>()) unmap_object(c);
        w->hide();
        w->deleteLater();
    }
}

void QtView::open_box(const BoxState& b) {
    auto* w = new BoxWindow(*this, b, parent_for_dialog());
    boxes_.push_back(w);
    w->show();
    w->raise();
    w->activateWindow();
}

void QtView::close_box() {
    if (boxes_.empty()) return;
    BoxWindow* w = boxes_.back();
    boxes_.pop_back();
    if (w) {
        w->hide();
        w->deleteLater();
    }
    // The window below takes the input (and shows its focus) again.
    if (QWidget* below = parent_for_dialog()) below->activateWindow();
}

void QtView::map_object(QWidget* w, std::shared_ptr<rt::Object> obj) { objects_[w] = obj; }
void QtView::unmap_object(QWidget* w) { objects_.erase(w); }

std::shared_ptr<rt::Object> QtView::object_of(QObject* o) const {
    for (; o; o = o->parent()) {
        auto it = objects_.find(o);
        if (it != objects_.end()) return it->second.lock();
    }
    return nullptr;
}

void QtView::push(int code, std::shared_ptr<rt::Object> target, rt::Value mp2) {
    Event e;
    e.code = code;
    e.mp2 = std::move(mp2);
    e.target = std::move(target);
    push(std::move(e));
}

void QtView::refuse_char() {
    QApplication::beep();
    emit charRefused();
}

void QtView::begin_notice(const std::string& line) {
    end_notice();
    auto* d = new QDialog(parent_for_dialog());
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    // The title and font of a message box.
    auto app = std::dynamic_pointer_cast<Dialog>(SETAPPWINDOW());
    d->setWindowTitle(qstr(default_box_title()));
    keep_title_whole(d);
    d->setFont(scaled_font(font_of(app ? app->font : std::string(), QApplication::font()), scale_));
    auto* layout = new QVBoxLayout(d);
    auto* l = new QLabel(qstr(line), d);
    l->setTextFormat(Qt::PlainText);
    layout->addWidget(l);
    notice_ = d;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    d->show();
    d->raise();
}

void QtView::end_notice() {
    if (!notice_) return;
    QApplication::restoreOverrideCursor();
    notice_->hide();
    notice_->deleteLater();
    notice_ = nullptr;
}

bool QtView::own_loop_window(QWidget* w) const {
    return w->isWindow() && objects_.count(w) && !qobject_cast<FormWindow*>(w) && !qobject_cast<BoxWindow*>(w);
}

bool QtView::kit_window(QWidget* w) const {
    // Forms and boxes, and the windows the model made (the main window, the dialogs of
    // their own loops): a popup menu, a tool tip or an input method's window is Qt's own.
    QWidget* top = w->window();
    return qobject_cast<FormWindow*>(top) || qobject_cast<BoxWindow*>(top) || objects_.count(top);
}

bool QtView::eventFilter(QObject* watched, QEvent* event) {
    // Only the kit's windows report to the model; Qt's own windows (a context menu) work
    // as Qt made them, and their keys and closes are theirs.
    if (!watched->isWidgetType() || !kit_window(static_cast<QWidget*>(watched))) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
            return key_pressed(watched, *static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return !replaying;
        case QEvent::InputMethod:
            return input_method(watched, *static_cast<QInputMethodEvent*>(event));
        case QEvent::FocusIn:
            // Qt marks a whole input when its window gets active; show the runner's cursor.
            if (auto* le = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, le, [le] { show_cursor(le); });
            return false;
        case QEvent::MouseButtonPress:
            return mouse_pressed(watched, static_cast<QMouseEvent*>(event)->button());
        case QEvent::MouseButtonRelease:
            mouse_released(watched);
            return false;
        case QEvent::Resize:
            window_resized(static_cast<QWidget*>(watched), static_cast<QResizeEvent*>(event)->size());
            return false;
        case QEvent::Close:
            return window_closed(static_cast<QWidget*>(watched), event);
        default:
            return false;
    }
}

int QtView::on_screen(double model_pixels) const { return static_cast<int>(std::lround(model_pixels * scale_)); }

// The largest window over the application window is a form over its whole grid: the
// window's size and the form's margin, in a frame like the application window's. Where that
// is larger than the screen's available area, every window is drawn smaller by one factor.
void QtView::fit_to_screen(const Dialog& app, QWidget* q) {
    const QRect area = available_area();
    if (area.isEmpty()) return;
    QMargins m = frame_margins(q);
    // A window manager frames a window only once it is on screen: until then, a title bar of
    // the style's height.
    if (m.isNull()) m.setTop(q->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const double fit = std::min((area.width() - m.left() - m.right()) / double(app.width + kFormMargin),
                                (area.height() - m.top() - m.bottom()) / double(app.height + kFormMargin));
    scale_ = std::clamp(fit, kLeastScale, 1.0);
    set_desktop_size(static_cast<int>(area.width() / scale_), static_cast<int>(area.height() / scale_));
}

bool QtView::key_pressed(QObject* watched, const QKeyEvent& k) {
    if (replaying) return false;
    if (k.matches(QKeySequence::Paste) && paste_into_input(watched, QClipboard::Clipboard)) return true;
    if (int code = key_code(k)) {
        // Kept to be replayed to the widget when the model hands the key on: with only
        // the characters the code page has, so the widget shows nothing that is not stored.
        Event e = key_event(code, object_of(watched));
        e.native = std::make_shared<QKeyEvent>(k.type(), k.key(), k.modifiers(), in_code_page(k.text()),
                                               k.isAutoRepeat(), static_cast<ushort>(k.count()));
        push(std::move(e));
    } else if (in_code_page(k.text()) != k.text()) {
        refuse_char();
    }
    return true;  // keys reach the model only
}

bool QtView::input_method(QObject* watched, const QInputMethodEvent& im) {
    // Characters an input method commits (dead keys, compose) go the way of typed keys,
    // mapped and checked as they are; the widget keeps only the composition.
    if (replaying) return false;
    const QString typed = im.commitString();
    if (typed.isEmpty() && im.replacementLength() == 0) return false;
    auto obj = object_of(watched);
    bool refused = false;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const bool pair = typed[i].isHighSurrogate() && i + 1 < typed.size();
        const QString one = typed.mid(i, pair ? 2 : 1);
        if (pair) ++i;
        if (int code = char_code(one); is_char_key(code))
            push(key_event(code, obj));
        else if (in_code_page(one) != one)
            refused = true;
    }
    if (refused) refuse_char();
    QInputMethodEvent composing(im.preeditString(), im.attributes());
    const bool was = replaying;
    replaying = true;
    QApplication::sendEvent(watched, &composing);
    replaying = was;
    return true;
}

bool QtView::mouse_pressed(QObject* watched, Qt::MouseButton button) {
    // A click into an input of a form asks the runner for the focus; a middle click then
    // pastes the selection there, as X11 programs do. Other buttons do nothing to an input.
    auto* le = qobject_cast<QLineEdit*>(watched);
    auto obj = le ? object_of(le) : nullptr;
    if (!obj) return false;
    if (button == Qt::LeftButton || button == Qt::MiddleButton) push(kEvFocus, obj);
    if (button == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection())
        paste_into_input(watched, QClipboard::Selection);
    return true;
}

bool QtView::paste_into_input(QObject* watched, int mode) {
    // The runner types the text into the input: only its first line, and no more than any
    // input can hold; characters the code page lacks are refused here, the rest there.
    auto* le = qobject_cast<QLineEdit*>(watched);
    auto obj = le ? object_of(le) : nullptr;
    if (!obj) return false;
    QString text = QGuiApplication::clipboard()->text(static_cast<QClipboard::Mode>(mode));
    const auto line_end = std::find_if(text.begin(), text.end(), [](QChar c) {
        return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    text.truncate(std::min<qsizetype>(line_end - text.begin(), kLongestPaste));
    const QString kept = in_code_page(text);
    if (kept != text) refuse_char();
    if (!kept.isEmpty()) push(kEvPaste, obj, rt::Value(cp850(kept)));
    return true;
}

void QtView::mouse_released(QObject* watched) {
    // A click into an edit control has put its cursor (and the focus) there: an event for
    // the dialog's loop, which shows the new place.
    auto obj = object_of(watched);
    if (dynamic_cast<MultiLineEdit*>(obj.get())) push(kEvFocus, obj);
}

void QtView::window_resized(QWidget* w, const QSize& size) {
    // A window of its own loop that the user resized: the model learns it through its queue.
    if (!own_loop_window(w)) return;
    auto obj = object_of(w);
    auto* d = dynamic_cast<Dialog*>(obj.get());
    if (!d) return;
    // Not the size the view gave it, nor one the model already knows.
    if (size == w->property("kitClient").toSize()) return;
    const QSize model = size / scale_;  // in the model's pixels
    if (model.width() == d->width && model.height() == d->height) return;
    push(kEvResize, obj, rt::array({model.width(), model.height()}));
}

bool QtView::window_closed(QWidget* w, QEvent* event) {
    // The main window and the dialogs of their own loops: a close event for the model,
    // which closes them when it so decides.
    if (!own_loop_window(w)) return false;
    auto obj = object_of(w);
    if (!obj) return false;
    push(kEvClose, obj);
    event->ignore();
    return true;
}

void QtView::apply(Widget& w, QWidget* q) {
    // Fonts are chosen at the model's size and drawn at the scale; a dialog without a font of
    // its own draws the default one at the scale, and its controls inherit it.
    if (!w.font.empty() || !w.parent) q->setFont(scaled_font(font_of(w.font, QApplication::font()), scale_));
    if (auto* d = dynamic_cast<Dialog*>(&w)) {
        q->setWindowTitle(qstr(d->title));
        if (d->background != -255)
            if (auto c = colour_of(d->background)) {
                QPalette p = q->palette();
                p.setColor(QPalette::Window, *c);
                q->setPalette(p);
                q->setAutoFillBackground(true);
            }
        q->setWindowModality(d->modal_state == 2 ? Qt::ApplicationModal : Qt::NonModal);
        // The model's size and position are the window's outer ones (frame included);
        // Qt sizes the client area and places the frame. Applied again only when the
        // model changed them, so a window the user resized or moved stays as it is.
        const QRect want(w.x, w.y, w.width, w.height);
        if (q->property("kitOuter").toRect() != want) {
            q->setProperty("kitOuter", want);
            QMargins m = frame_margins(q);
            QSize client(std::max(0, on_screen(w.width) - m.left() - m.right()),
                         std::max(0, on_screen(w.height) - m.top() - m.bottom()));
            q->setProperty("kitClient", client);
            q->resize(client);
            // Positions count from the lower left corner of the desktop, the screen's area for
            // windows.
            const Widget* parent = AppDesktop().get();
            const QRect area = available_area();
            q->move(area.x() + on_screen(w.x), area.y() + on_screen(parent->height - w.y - w.height));
        }
    } else if (w.parent) {
        // Positions count from the lower left corner of the parent's client area.
        QWidget* pq = q->parentWidget();
        int ph = pq ? pq->height() : on_screen(w.parent->height);
        q->setGeometry(on_screen(w.x), ph - on_screen(w.y + w.height), on_screen(w.width), on_screen(w.height));
        if (auto* b = qobject_cast<QPushButton*>(q)) b->setText(qstr(w.caption));
        if (auto* l = qobject_cast<QLabel*>(q)) l->setText(qstr(w.caption));
    }
    q->setVisible(w.visible);
}

void QtView::build_children(Widget& w, QWidget* q) {
    for (auto& c : w.children) {
        if (widget_of(*c)) continue;
        QWidget* cq = nullptr;
        if (auto* b = dynamic_cast<PushButton*>(c.get())) {
            auto* qb = new FocusButton(q);
            qb->setAutoDefault(false);
            std::weak_ptr<Widget> obj = c;
            (void)b;
            connect(qb, &QPushButton::clicked, this, [this, obj] {
                Event e;
                e.code = kEvActivate;
                e.target = obj.lock();
                push(std::move(e));
            });
            cq = qb;
        } else if (auto* m = dynamic_cast<MultiLineEdit*>(c.get())) {
            auto* edit = new MleWidget(*this, q);
            widgets_[c.get()] = edit;
            map_object(edit, c);
            apply(*c, edit);
            m->attach(std::make_unique<QtMle>(*this, *m, edit));
            continue;
        } else if (auto* s = dynamic_cast<Static*>(c.get())) {
            auto* l = new QLabel(q);
            l->setTextFormat(Qt::PlainText);
            if (s->type == 12) l->setFrameStyle(QFrame::Panel | QFrame::Raised);
            cq = l;
        } else {
            cq = new QWidget(q);
        }
        widgets_[c.get()] = cq;
        map_object(cq, c);
        apply(*c, cq);
        build_children(*c, cq);
    }
}

void QtView::show_window(Dialog& d) {
    QWidget* q = widget_of(d);
    if (!q) {
        bool is_app = SETAPPWINDOW().get() == &d;
        // A dialog goes over the innermost form or box, or over its owner when that is a
        // dialog of its own loop on screen: as the owner's child it gets input while the
        // owner is modal, and stays over it.
        auto owner = d.owner.lock();
        QWidget* parent = owner && owner != SETAPPWINDOW() ? widget_of(*owner) : nullptr;
        q = is_app ? new QWidget(nullptr, Qt::Window) : new LoopDialog(parent ? parent : parent_for_dialog());
        widgets_[&d] = q;
        map_object(q, d.shared_from_this());
        if (is_app) fit_to_screen(d, q);
    }
    build_children(d, q);
    apply(d, q);
    for (auto& c : d.children)
        if (QWidget* cq = widget_of(*c)) apply(*c, cq);
    if (d.visible) {
        q->show();
        show_focus(q);
        q->raise();
    }
}

void QtView::update_window(Widget& w) {
    if (QWidget* q = widget_of(w)) {
        apply(w, q);
        return;
    }
    // A control added to a dialog that is on screen already.
    Dialog* d = w.dialog();
    if (QWidget* dq = d ? widget_of(*d) : nullptr) build_children(*d, dq);
}

void QtView::destroy_window(Dialog& d) {
    QWidget* q = widget_of(d);
    if (!q) return;
    std::function<void(Widget&)> forget = [&](Widget& w) {
        for (auto& c : w.children) forget(*c);
        if (QWidget* cq = widget_of(w)) unmap_object(cq);
        widgets_.erase(&w);
        if (auto* m = dynamic_cast<MultiLineEdit*>(&w)) {
            std::string t = m->get_text();
            m->attach(nullptr);
            m->set_text(t);  // the text stays readable after the window is gone
        }
    };
    forget(d);
    q->hide();
    q->deleteLater();
}

void QtView::set_focus(Widget& w) {
    if (QWidget* q = widget_of(w)) q->setFocus(Qt::OtherFocusReason);
}

}  // namespace kit::qt
