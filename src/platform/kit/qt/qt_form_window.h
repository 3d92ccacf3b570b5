// A running form and a message box as Qt dialogs. They show the model's state and queue
// the user's clicks and closes on the view; they run nothing of the model.
#pragma once

#include <QDialog>
#include <vector>

#include "kit/view.h"

class QLabel;
class QLineEdit;

namespace kit::qt {

// Shows the runner's cursor in an input (kept in its "kitCursor" property).
void show_cursor(QLineEdit* le);
// Makes the control with the focus in a window that is shown show it in the style's look.
void show_focus(QWidget* window);

class QtView;

// The room a form sized to its entries keeps right of and below them, in the model's pixels.
inline constexpr int kFormMargin = 12;

class FormWindow : public QDialog {
    Q_OBJECT
public:
    FormWindow(QtView& v, QWidget* parent);
    void render(const FormState& f);
    // The widget of the entry at list position index (from 1); null when none.
    QWidget* entry_widget(int index) const;
    const FormState& state() const { return state_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Shows the focus again when the window becomes active or stops being so.
    void changeEvent(QEvent* e) override;
    void reject() override;

private:
    void build(const FormState& f);
    QtView& v_;
    std::vector<QWidget*> widgets_;
    FormState state_;
    bool built_ = false;
};

class BoxWindow : public QDialog {
    Q_OBJECT
public:
    BoxWindow(QtView& v, const BoxState& b, QWidget* parent);
    std::vector<QLabel*> lines;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QtView& v_;
};

}  // namespace kit::qt
