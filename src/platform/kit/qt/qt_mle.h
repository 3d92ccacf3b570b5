// The multi-line edit control in Qt: a QPlainTextEdit behind a kit::MultiLineEdit.
// The widget holds lines separated by one line feed; the kit counts positions over the
// stored text, where each line ends in CR LF (two characters). Every position that
// crosses this boundary is mapped here. A lone CR or LF in a stored text shows as a line
// break and is stored back as CR LF.
#pragma once

#include <QPointer>
#include <QPlainTextEdit>

#include "kit/multiline_edit.h"

namespace kit::qt {

class QtView;

class QtMle : public MleBackend {
public:
    QtMle(QtView& v, MultiLineEdit& m, QPlainTextEdit* edit);
    std::string text() override;
    void set_text(const std::string& t) override;
    std::pair<int, int> mark() override;
    void set_mark(int from, int to) override;
    int first_visible() override;
    void key(const Event& e) override;
    void sync() override;

    // Position mapping over a stored text (1-based stored position <-> 0-based widget index).
    static int to_widget(const std::string& stored, int pos);
    static int to_stored(const std::string& stored, int index);

private:
    QtView& v_;
    MultiLineEdit& m_;
    QPointer<QPlainTextEdit> edit_;
};

}  // namespace kit::qt
