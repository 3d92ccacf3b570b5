// The multi-line edit control in Qt: a QPlainTextEdit behind a kit::MultiLineEdit.
// The stored text (code page 850 bytes) is the truth and the widget shows it: each stored
// character is one widget character, and a line end (CR LF, a lone CR or a lone LF) one
// line break. The widget's own edits (keys, pasting, dragging, undo) are read off its
// document as they happen and applied to the stored text, so characters the user did not
// touch keep their bytes (a hard blank stays 255, a lone LF stays LF); a line break the
// user makes is stored as CR LF. Every position that crosses between the two is mapped here.
// Nothing enters the widget that code page 850 lacks: typed, such a character is refused
// by the view (qt_view.cpp), pasted or dropped by the widget itself, with the same sign.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QPlainTextEdit>
#include <QString>
#include <vector>

#include "kit/multiline_edit.h"

namespace kit::qt {

class QtView;

// The edit control's widget: what is pasted or dropped into it is taken in only as far as
// the code page has it; the rest is refused (QtView::refuse_char), and nothing at all is
// changed when nothing is left.
class MleWidget : public QPlainTextEdit {
public:
    MleWidget(QtView& v, QWidget* parent);

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    QtView& v_;
};

class QtMle : public MleBackend {
public:
    QtMle(QtView& v, MultiLineEdit& m, QPlainTextEdit* edit);
    ~QtMle() override;
    std::string text() override;
    void set_text(const std::string& t) override;
    void replace(int from, int to, const std::string& t) override;
    std::pair<int, int> mark() override;
    void set_mark(int from, int to) override;
    int first_visible() override;
    std::vector<int> screen_lines() override;
    void key(const Event& e) override;
    void sync() override;

private:
    // 1-based stored position <-> 0-based widget index. A stored position between CR and
    // LF stands before their line break.
    int to_widget(int pos) const;
    int to_stored(int index) const;
    // Applies an edit the widget made to its document to the stored text.
    void widget_changed(int position);

    QtView& v_;
    MultiLineEdit& m_;
    QPointer<QPlainTextEdit> edit_;
    QMetaObject::Connection changes_;
    std::string stored_;
    // The stored bytes of each widget character: 2 for a CR LF, else 1.
    std::vector<unsigned char> units_;
    // The document's text as last seen (line breaks as U+2029), to find what an edit changed.
    QString shown_;
    bool own_edit_ = false;
};

}  // namespace kit::qt
