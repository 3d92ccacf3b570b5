#include "qt_mle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include "kit/keys.h"
#include "qt_look.h"
#include "qt_view.h"

namespace kit::qt {

namespace {
// The stored form: every line break CR LF.
std::string stored_form(const std::string& widget_text) {
    std::string s;
    for (char c : widget_text) {
        if (c == '\n')
            s += "\r\n";
        else
            s += c;
    }
    return s;
}

std::string widget_form(const std::string& stored) {
    std::string s;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        if (c == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') continue;
        s += c == '\r' ? '\n' : c;
    }
    return s;
}
}  // namespace

QtMle::QtMle(QtView& v, MultiLineEdit& m, QPlainTextEdit* edit) : v_(v), m_(m), edit_(edit) { sync(); }

int QtMle::to_widget(const std::string& s, int pos) {
    int idx = 0;
    int end = std::min(pos - 1, static_cast<int>(s.size()));
    for (int i = 0; i < end; ++i)
        if (!(s[i] == '\r' && i + 1 < static_cast<int>(s.size()) && s[i + 1] == '\n')) ++idx;
    return idx;
}

int QtMle::to_stored(const std::string& s, int index) {
    int idx = 0;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        if (idx == index) return i + 1;
        if (!(s[i] == '\r' && i + 1 < static_cast<int>(s.size()) && s[i + 1] == '\n')) ++idx;
    }
    return static_cast<int>(s.size()) + 1;
}

std::string QtMle::text() { return edit_ ? stored_form(cp850(edit_->toPlainText())) : std::string(); }

void QtMle::set_text(const std::string& t) {
    if (edit_) edit_->setPlainText(qstr(widget_form(t)));
}

std::pair<int, int> QtMle::mark() {
    if (!edit_) return {1, 1};
    std::string s = text();
    QTextCursor c = edit_->textCursor();
    return {to_stored(s, c.anchor()), to_stored(s, c.position())};
}

void QtMle::set_mark(int from, int to) {
    if (!edit_) return;
    std::string s = text();
    QTextCursor c = edit_->textCursor();
    c.setPosition(to_widget(s, from));
    c.setPosition(to_widget(s, to), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

int QtMle::first_visible() {
    if (!edit_) return 1;
    return to_stored(text(), edit_->cursorForPosition(QPoint(0, 0)).position());
}

void QtMle::key(const Event& e) {
    if (!edit_) return;
    std::shared_ptr<QKeyEvent> native = std::static_pointer_cast<QKeyEvent>(e.native);
    std::unique_ptr<QKeyEvent> made;
    if (!native) {
        // An event the program made: the key as Qt would have sent it.
        int k = e.mp1.is_number() ? static_cast<int>(e.mp1.num()) : 0;
        int qk = 0;
        QString t;
        switch (k) {
            case kKeyEnter: qk = Qt::Key_Return; t = "\r"; break;
            case kKeyBackspace: qk = Qt::Key_Backspace; break;
            case kKeyDelete: qk = Qt::Key_Delete; break;
            case kKeyLeft: qk = Qt::Key_Left; break;
            case kKeyRight: qk = Qt::Key_Right; break;
            case kKeyUp: qk = Qt::Key_Up; break;
            case kKeyDown: qk = Qt::Key_Down; break;
            case kKeyHome: qk = Qt::Key_Home; break;
            case kKeyEnd: qk = Qt::Key_End; break;
            default:
                if (is_char_key(k)) {
                    t = qstr(std::string(1, static_cast<char>(k)));
                    qk = t[0].toUpper().unicode();
                }
        }
        if (!qk) return;
        made = std::make_unique<QKeyEvent>(QEvent::KeyPress, qk, Qt::NoModifier, t);
    }
    bool was = v_.replaying;
    v_.replaying = true;
    QApplication::sendEvent(edit_, native ? native.get() : made.get());
    v_.replaying = was;
}

void QtMle::sync() {
    if (!edit_) return;
    edit_->setLineWrapMode(m_.word_wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit_->setHorizontalScrollBarPolicy(m_.horiz_scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit_->setReadOnly(!m_.editable);
    edit_->setFrameShape(m_.border ? QFrame::StyledPanel : QFrame::NoFrame);
    if (!m_.font.empty()) edit_->setFont(font_of(m_.font, edit_->font()));
    v_.update_window(m_);
}

}  // namespace kit::qt
