#include "kit/qt/qt_form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "kit/qt/qt_focus_button.h"
#include "kit/qt/qt_look.h"
#include "kit/qt/qt_view.h"

namespace kit::qt {

namespace {
void set_colours(QWidget* w, const ShownEntry& e) {
    QPalette p = w->palette();
    bool any = false;
    if (e.fg)
        if (auto c = colour_of(*e.fg)) {
            p.setColor(QPalette::WindowText, *c);
            p.setColor(QPalette::ButtonText, *c);
            p.setColor(QPalette::Text, *c);
            any = true;
        }
    if (e.bg)
        if (auto c = colour_of(*e.bg)) {
            p.setColor(QPalette::Window, *c);
            w->setAutoFillBackground(true);
            any = true;
        }
    if (any) w->setPalette(p);
}
// An input's colours, set anew at each render since they follow the focus: text and
// field background; colour 0 is the form's own background.
void set_input_colours(QLineEdit* le, const ShownEntry& e, const QPalette& form) {
    if (!le->property("kitPalette").isValid()) le->setProperty("kitPalette", le->palette());
    QPalette p = le->property("kitPalette").value<QPalette>();
    if (e.fg)
        if (auto c = *e.fg == 0 ? form.color(QPalette::WindowText) : colour_of(*e.fg)) p.setColor(QPalette::Text, *c);
    if (e.bg)
        if (auto c = *e.bg == 0 ? form.color(QPalette::Window) : colour_of(*e.bg)) p.setColor(QPalette::Base, *c);
    le->setPalette(p);
}
// Whether a window of the program lies over the form and has the input: a box, the memo
// editor, a form run from it (each a window over the one it was opened from).
bool covered(const QWidget* form) {
    for (const QWidget* w = QApplication::activeWindow(); w && w != form; w = w->parentWidget())
        if (w->parentWidget() == form) return true;
    return false;
}

// The colours an input shows: the focused input shows the focus colours unless a window
// over the form is active; then it looks like the others.
ShownEntry shown_colours(const ShownEntry& e, bool focused, bool under_another) {
    ShownEntry c = e;
    if (focused && under_another) {
        c.fg = e.rest_fg;
        c.bg = e.rest_bg;
    }
    return c;
}

// The name a screen reader says for an input or a button (its label, its caption).
void name_for_screen_reader(QWidget* w, const ShownEntry& e) {
    const QString name = qstr(e.label);
    if (w->accessibleName() != name) w->setAccessibleName(name);
}

// Whether an entry takes room in a form sized to its entries: a text without a caption
// shows nothing and leaves the window's size to the entries that show something.
bool makes_room(const ShownEntry& e) { return e.kind != EntryKind::Text || e.display || !e.text.empty(); }
}  // namespace

void show_cursor(QLineEdit* le) {
    // Overwrite typing: the character under the cursor is marked like a block cursor.
    int p = le->property("kitCursor").toInt();
    if (p < 0) return;
    if (p < le->text().size())
        le->setSelection(p, 1);
    else
        le->setCursorPosition(p);
}

// The kit's windows are worked with the keyboard, but their focus moves by the model, never
// by a Tab key that Qt sees, and Qt takes a window that is shown for one worked with the
// mouse: marked as worked with the keyboard, the style draws its focus frame around the
// control that has the focus, as after a Tab.
void show_focus(QWidget* window) { window->setAttribute(Qt::WA_KeyboardFocusChange); }

FormWindow::FormWindow(QtView& v, QWidget* parent) : QDialog(parent), v_(v) {
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void FormWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    show_focus(this);
}

void FormWindow::build(const FormState& f) {
    // Fonts are chosen at the model's size and drawn at the view's scale.
    const double s = v_.scale();
    QFont text_font = font_of(f.text_font, font());
    setFont(scaled_font(text_font, s));
    setWindowTitle(qstr(f.title));
    {
        QPalette p = palette();
        if (auto c = colour_of(f.default_fg)) p.setColor(QPalette::WindowText, *c);
        if (auto c = colour_of(f.default_bg)) p.setColor(QPalette::Window, *c);
        setPalette(p);
        setAutoFillBackground(true);
    }
    if (f.bg)
        if (auto c = colour_of(*f.bg)) {
            QPalette p = palette();
            p.setColor(QPalette::Window, *c);
            setPalette(p);
            setAutoFillBackground(true);
        }
    QRect bounds;
    for (const ShownEntry& e : f.entries) {
        QWidget* w = nullptr;
        switch (e.kind) {
            case EntryKind::Frame: {
                auto* fr = new QFrame(this);
                fr->setFrameShape(QFrame::NoFrame);
                w = fr;
                break;
            }
            case EntryKind::Input: {
                auto* le = new QLineEdit(this);
                le->setObjectName(qstr(e.name));
                le->setFocusPolicy(Qt::ClickFocus);
                // The runner edits the value: the widget offers no edits of its own (a menu,
                // a drop) that would bypass its picture.
                le->setContextMenuPolicy(Qt::NoContextMenu);
                le->setAcceptDrops(false);
                le->setFont(scaled_font(font_of(e.font, font_of(f.field_font, text_font)), s));
                w = le;
                break;
            }
            case EntryKind::Button: {
                auto* b = new FocusButton(this);
                b->setFocusPolicy(Qt::ClickFocus);
                b->setAutoDefault(false);
                std::weak_ptr<rt::Object> obj = e.object;
                connect(b, &QPushButton::clicked, this, [this, obj] {
                    Event ev;
                    ev.code = kEvActivate;
                    ev.target = obj.lock();
                    v_.push(ev);
                });
                w = b;
                break;
            }
            default: {
                auto* l = new QLabel(this);
                l->setTextFormat(Qt::PlainText);
                // Top-aligned: a text with a size of its own starts on its row.
                l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                w = l;
                break;
            }
        }
        if (e.kind != EntryKind::Input) {
            w->setFont(scaled_font(font_of(e.font, text_font), s));
            set_colours(w, e);
        }
        QRect r = entry_rect(f, e, s);
        if (e.kind == EntryKind::Input) {
            // Room for every character of the fixed-width value in the input's font.
            QFontMetrics fm(w->font());
            int chars = std::max<int>(1, static_cast<int>(e.text.size()));
            r.setWidth(std::max(r.width(), fm.horizontalAdvance(QString(chars, QChar('W'))) * 3 / 4 + 12));
            r.setHeight(std::max(r.height(), fm.height() + 4));
        }
        if (e.kind == EntryKind::Text) {
            // A text takes the room its caption needs unless it has a size of its own.
            QFontMetrics fm(w->font());
            r.setWidth(std::max(r.width(), fm.horizontalAdvance(qstr(e.text)) + 4));
            r.setHeight(std::max(r.height(), fm.height()));
        }
        w->setGeometry(r);
        if (!e.tooltip.empty()) w->setToolTip(qstr(e.tooltip));
        if (r.x() >= 0 && r.y() >= 0 && makes_room(e)) bounds |= r;
        v_.map_object(w, e.object);
        widgets_.push_back(w);
    }
    // Entries later in the list lie on top of earlier ones (the frame at the bottom).
    for (QWidget* w : widgets_) w->raise();
    const int margin = static_cast<int>(std::lround(kFormMargin * s));
    if (f.fit)
        resize(std::max(bounds.right() + margin, 200), std::max(bounds.bottom() + margin, 60));
    else
        resize(static_cast<int>(std::lround(f.win_w * s)), static_cast<int>(std::lround(f.win_h * s)));
    built_ = true;
}

void FormWindow::render(const FormState& f) {
    if (!built_) build(f);
    state_ = f;
    for (std::size_t i = 0; i < f.entries.size() && i < widgets_.size(); ++i) {
        const ShownEntry& e = f.entries[i];
        QWidget* w = widgets_[i];
        bool focused = static_cast<int>(i) == f.focus;
        if (e.focusable) name_for_screen_reader(w, e);
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            le->setText(qstr(e.text));
            set_input_colours(le, shown_colours(e, focused, covered(this)), palette());
            le->setProperty("kitCursor", focused ? e.cursor : -1);
            if (focused) {
                le->setFocus(Qt::OtherFocusReason);
                show_cursor(le);
            } else {
                le->deselect();
            }
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            b->setText(qstr(e.text));
            if (focused) b->setFocus(Qt::OtherFocusReason);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(qstr(e.text));
        }
    }
    if (f.focus < 0) setFocus(Qt::OtherFocusReason);
}

QWidget* FormWindow::entry_widget(int index) const {
    return index >= 1 && index <= static_cast<int>(widgets_.size()) ? widgets_[index - 1] : nullptr;
}

void FormWindow::closeEvent(QCloseEvent* e) {
    e->ignore();  // the runner closes the form; the user's close is an event for it
    Event ev;
    ev.code = kEvClose;
    v_.push(ev);
}

void FormWindow::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && built_) render(state_);
}

void FormWindow::reject() {}

BoxWindow::BoxWindow(QtView& v, const BoxState& b, QWidget* parent) : QDialog(parent), v_(v) {
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(qstr(b.title));
    const QFont base = font();
    setFont(scaled_font(base, v_.scale()));
    QFont f = scaled_font(font_of(b.font, base), v_.scale());
    if (!b.font.empty()) setFont(f);  // the buttons too
    auto* layout = new QVBoxLayout(this);
    for (const std::string& line : b.lines) {
        auto* l = new QLabel(qstr(line), this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(f);
        layout->addWidget(l);
        lines.push_back(l);
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    std::vector<std::string> captions = b.buttons.empty() ? std::vector<std::string>{"OK"} : b.buttons;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* btn = new FocusButton(qstr(captions[i]), this);
        btn->setAutoDefault(false);
        int n = static_cast<int>(i) + 1;
        connect(btn, &QPushButton::clicked, this, [this, n] {
            Event ev;
            ev.code = kEvActivate;
            ev.mp1 = n;
            v_.push(ev);
        });
        row->addWidget(btn);
    }
    layout->addLayout(row);
    keep_title_whole(this);
}

void BoxWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    show_focus(this);
}

void BoxWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    Event ev;
    ev.code = kEvClose;
    v_.push(ev);
}

void BoxWindow::reject() {}

}  // namespace kit::qt
