#include "kit/qt/qt_mle.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "kit/keys.h"
#include "kit/qt/qt_keys.h"
#include "kit/qt/qt_look.h"
#include "kit/qt/qt_view.h"
#include "runtime/cp850.h"

namespace kit::qt {

namespace {
bool line_break(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

// The units of a stored text: a CR LF is one character on screen, every other byte one.
std::vector<unsigned char> units_of(const std::string& s) {
    std::vector<unsigned char> u;
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool crlf = s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n';
        u.push_back(crlf ? 2 : 1);
        if (crlf) ++i;
    }
    return u;
}

// What the widget shows for a stored text: one character for each unit.
QString widget_form(const std::string& s) {
    QString w;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            w += QLatin1Char('\n');
        } else {
            w += QChar(static_cast<char16_t>(rt::unicode_of(c)));
        }
    }
    return w;
}

// The stored bytes of characters the widget took in: a line break is CR LF. A character
// that code page 850 lacks never gets in (MleWidget); were one to, it would be '?'. Each
// widget character gives one unit.
std::string stored_form(const QString& w, std::vector<unsigned char>& units) {
    std::string s;
    for (QChar c : w) {
        if (line_break(c)) {
            s += "\r\n";
            units.push_back(2);
            continue;
        }
        int b = rt::cp850_of(c.unicode());
        s += static_cast<char>(b < 0 ? '?' : b);
        units.push_back(1);
    }
    return s;
}
}  // namespace

MleWidget::MleWidget(QtView& v, QWidget* parent) : QPlainTextEdit(parent), v_(v) {}

void MleWidget::insertFromMimeData(const QMimeData* source) {
    // The text is read from the source once and inserted by hand: a clipboard's data may be
    // gone once read (its owner quit meanwhile), so the source is never handed on.
    const QString text = source && source->hasText() ? source->text() : QString();
    const QString kept = in_code_page(text);
    if (kept != text) v_.refuse_char();
    if (!kept.isEmpty()) textCursor().insertText(kept);
}

QtMle::QtMle(QtView& v, MultiLineEdit& m, QPlainTextEdit* edit) : v_(v), m_(m), edit_(edit) {
    if (edit_)
        changes_ = QObject::connect(edit_->document(), &QTextDocument::contentsChange, edit_,
                                    [this](int position, int, int) { widget_changed(position); });
    sync();
}

QtMle::~QtMle() { QObject::disconnect(changes_); }

int QtMle::to_widget(int pos) const {
    int index = 0;
    for (int offset = 0; index < static_cast<int>(units_.size()) && offset + units_[index] <= pos - 1; ++index)
        offset += units_[index];
    return index;
}

int QtMle::to_stored(int index) const {
    int offset = 0;
    for (int i = 0; i < index && i < static_cast<int>(units_.size()); ++i) offset += units_[i];
    return offset + 1;
}

std::string QtMle::text() { return stored_; }

void QtMle::set_text(const std::string& t) {
    stored_ = t;
    units_ = units_of(t);
    if (!edit_) return;
    own_edit_ = true;
    edit_->setPlainText(widget_form(t));
    own_edit_ = false;
    shown_ = edit_->document()->toRawText();
}

void QtMle::replace(int from, int to, const std::string& t) {
    const int a = to_widget(from), b = std::max(a, to_widget(to));
    const int bytes_from = to_stored(a) - 1, bytes_to = to_stored(b) - 1;
    stored_.replace(bytes_from, bytes_to - bytes_from, t);
    std::vector<unsigned char> added = units_of(t);
    units_.erase(units_.begin() + a, units_.begin() + b);
    units_.insert(units_.begin() + a, added.begin(), added.end());
    if (!edit_) return;
    own_edit_ = true;
    QTextCursor c(edit_->document());
    c.setPosition(a);
    c.setPosition(b, QTextCursor::KeepAnchor);
    c.insertText(widget_form(t));
    own_edit_ = false;
    shown_ = edit_->document()->toRawText();
}

void QtMle::widget_changed(int position) {
    if (own_edit_ || !edit_) return;
    const QString now = edit_->document()->toRawText();
    if (now == shown_) return;  // a change of format or of an input method's composition
    const int old_n = static_cast<int>(shown_.size()), new_n = static_cast<int>(now.size());
    const int m = std::min(old_n, new_n);
    int same_before = 0, same_after = 0;
    while (same_before < m && shown_[same_before] == now[same_before]) ++same_before;
    while (same_after < m && shown_[old_n - 1 - same_after] == now[new_n - 1 - same_after]) ++same_after;
    int k = same_before, kept_after = same_after;
    if (same_before + same_after >= m) {
        // One run inserted or removed whole. Among equal characters around it (two line
        // breaks of different stored forms), the document's report of where it changed
        // tells which of them the user's edit took.
        k = std::clamp(position, m - same_after, same_before);
        kept_after = m - k;
    }
    const int old_end = old_n - kept_after, new_end = new_n - kept_after;
    std::vector<unsigned char> added;
    const std::string bytes = stored_form(now.mid(k, new_end - k), added);
    const int bytes_from = to_stored(k) - 1, bytes_to = to_stored(old_end) - 1;
    stored_.replace(bytes_from, bytes_to - bytes_from, bytes);
    units_.erase(units_.begin() + k, units_.begin() + old_end);
    units_.insert(units_.begin() + k, added.begin(), added.end());
    shown_ = now;
}

std::pair<int, int> QtMle::mark() {
    if (!edit_) return {1, 1};
    QTextCursor c = edit_->textCursor();
    return {to_stored(c.anchor()), to_stored(c.position())};
}

void QtMle::set_mark(int from, int to) {
    if (!edit_) return;
    QTextCursor c = edit_->textCursor();
    c.setPosition(to_widget(from));
    c.setPosition(to_widget(to), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

int QtMle::first_visible() {
    if (!edit_) return 1;
    return to_stored(edit_->cursorForPosition(QPoint(0, 0)).position());
}

std::vector<int> QtMle::screen_lines() {
    std::vector<int> starts;
    if (!edit_ || edit_->lineWrapMode() == QPlainTextEdit::NoWrap) return starts;
    // The line starts come in widget order, so one pass over the units maps them all.
    int index = 0, offset = 0;
    auto stored_at = [&](int widget_index) {
        for (; index < widget_index && index < static_cast<int>(units_.size()); ++index) offset += units_[index];
        return offset + 1;
    };
    QTextDocument* doc = edit_->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        doc->documentLayout()->blockBoundingRect(b);  // lays the block out when it is not yet
        const QTextLayout* layout = b.layout();
        const int lines = layout ? layout->lineCount() : 0;
        if (lines == 0) starts.push_back(stored_at(b.position()));
        for (int i = 0; i < lines; ++i) starts.push_back(stored_at(b.position() + layout->lineAt(i).textStart()));
    }
    return starts;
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
    if (!m_.font.empty()) edit_->setFont(scaled_font(font_of(m_.font, QApplication::font()), v_.scale()));
    v_.update_window(m_);
}

}  // namespace kit::qt
