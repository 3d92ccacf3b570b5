// A dialog of its own loop with one edit control, as the memo editor makes one, shown in the
// view: what the tests of the edit control's widget start from.
#pragma once

#include <memory>
#include <string>

#include "kit/dialog_window.h"
#include "kit/multiline_edit.h"

namespace kittest {

struct EditControlDialog {
    std::shared_ptr<kit::Dialog> dialog;
    std::shared_ptr<kit::MultiLineEdit> edit;
};

inline EditControlDialog shown_edit_control(const std::string& text, const std::string& title = {}) {
    EditControlDialog d{std::make_shared<kit::Dialog>(), nullptr};
    d.dialog->title = title;
    d.dialog->width = 400;
    d.dialog->height = 300;
    d.edit = d.dialog->add(std::make_shared<kit::MultiLineEdit>());
    d.edit->width = 300;
    d.edit->height = 200;
    d.edit->set_text(text);
    d.dialog->show();
    return d;
}

}  // namespace kittest
