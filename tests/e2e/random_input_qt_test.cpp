// The whole program in the Qt view (QT_QPA_PLATFORM=offscreen) under random user input:
// keys (characters, function keys, Esc, Enter, control keys), left, right and middle clicks,
// the wheel, context menus answered at random, pastes of odd clipboard contents (nothing, an
// image, text the code page lacks, ten megabytes), the window's close button and resizes.
// Runs follow each other on one installation until the seed's events are used up; then Esc
// ends the last one. Nothing may crash or end a form but the form's own exits (a key, a
// click, a close), every run ends with a normal exit code, and the tables pass a plain
// reader's check afterwards.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>

#include "kit/app_window.h"
#include "kit/qt/qt_form_window.h"
#include "kit/qt/qt_view.h"
#include "qt_run_fixture.h"
#include "support/table_check.h"

namespace e2e {
namespace {

enum class Act { Key, Char, Click, RightClick, MiddleClick, Wheel, Paste, Close, Resize, Menu };

// Acts that may end a form: what the form's own exits are made of.
bool may_end_a_form(Act a) { return a == Act::Key || a == Act::Char || a == Act::Click || a == Act::Close; }

const char* name_of(Act a) {
    static const char* names[] = {"Taste", "Zeichen", "Klick", "Rechtsklick", "Mittelklick",
                                  "Mausrad", "Einfügen", "Schließen", "Größe", "Kontextmenü"};
    return names[static_cast<int>(a)];
}

class Monkey {
public:
    Monkey(kit::qt::QtView& v, unsigned seed, int events) : v_(v), rng_(seed), left_(events) {}

    // One act on the window on top; none while the model is busy.
    void tick() {
        if (!v_.waiting() && !QApplication::activePopupWidget()) return;
        check_forms();
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            answer(menu);
            return;
        }
        QWidget* top = top_window();
        if (!top) return;
        if (left_ <= 0) {  // used up: Esc until the run ends
            ++finishing_;
            last_ = Act::Key;
            QTest::keyClick(focus_in(top), Qt::Key_Escape);
            return;
        }
        --left_;
        std::string title = top->windowTitle().trimmed().left(30).toStdString();
        if (auto* box = qobject_cast<kit::qt::BoxWindow*>(top))
            for (auto* l : box->lines) title += " | " + l->text().trimmed().toStdString();
        ++seen[title];
        act(top);
    }
    bool used_up() const { return left_ <= 0; }
    int finishing() const { return finishing_; }
    std::vector<std::string> faults;
    // Acts per window title: how far the seed's runs got.
    std::map<std::string, int> seen;

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }

    QWidget* top_window() const {
        if (QWidget* m = QApplication::activeModalWidget()) return m;
        auto app = kit::SETAPPWINDOW();
        return app ? v_.widget_of(*app) : nullptr;
    }
    static QWidget* focus_in(QWidget* top) {
        QWidget* f = QApplication::focusWidget();
        return f && f->window() == top ? f : top;
    }
    QWidget* some_child(QWidget* top) {
        std::vector<QWidget*> kids;
        // Half the clicks go to a push button: the forms' ways on.
        const bool button = chance(50);
        for (QWidget* w : top->findChildren<QWidget*>())
            if (button && w->isVisible() && qobject_cast<QPushButton*>(w)) kids.push_back(w);
        if (kids.empty())
            for (QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) ||
                                   qobject_cast<QPlainTextEdit*>(w) || w->inherits("QLabel")))
                kids.push_back(w);
        if (kids.empty()) return top;
        QWidget* w = kids[pick(static_cast<int>(kids.size()))];
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->viewport();
        return w;
    }
    QPoint inside(QWidget* w) { return QPoint(pick(std::max(1, w->width())), pick(std::max(1, w->height()))); }

    // A form closed since the last look: the act before it must be one that may end a form.
    void check_forms() {
        kit::qt::FormWindow* now = v_.top_form();
        const bool closed = depth_ > 0 && (shown_.isNull() || now != shown_.data() || !shown_->isVisible());
        if (closed && depth_ >= depth_of(now) && !may_end_a_form(last_))
            faults.push_back(std::string("ein Formular schloss nach: ") + name_of(last_));
        shown_ = now;
        depth_ = depth_of(now);
    }
    static int depth_of(kit::qt::FormWindow* f) { return f ? f->state().depth : 0; }

    void answer(QMenu* menu) {
        last_ = Act::Menu;
        const QList<QAction*> actions = menu->actions();
        switch (pick(3)) {
            case 0: QTest::keyClick(menu, Qt::Key_Escape); break;
            case 1: menu->close(); break;  // a click elsewhere
            default:
                if (!actions.isEmpty()) {
                    QAction* a = actions[pick(static_cast<int>(actions.size()))];
                    if (a->isEnabled() && !a->isSeparator()) a->trigger();
                }
                menu->close();
        }
    }

    void set_clipboard() {
        QClipboard* cb = QGuiApplication::clipboard();
        switch (pick(6)) {
            case 0: cb->clear(); break;
            case 1: {
                QImage img(8, 8, QImage::Format_RGB32);
                img.fill(Qt::green);
                cb->setImage(img);
                break;
            }
            case 2: cb->setText(QString::fromUtf8("Ölkessel 2000 € 😀\r\nzweite Zeile\tmit Tab")); break;
            case 3: cb->setText(QString::fromUtf8("12.05.98")); break;
            case 4:
                // Ten megabytes once a seed; a megabyte after that.
                cb->setText(QString(huge_done_ ? 1 << 20 : 10 << 20, QChar(pick(2) ? 'x' : 0x2603)));
                huge_done_ = true;
                break;
            default: cb->setText(QString::fromUtf8("Brenner\nPumpe ßäöü")); break;
        }
    }

    void act(QWidget* top) {
        static const Qt::Key special[] = {Qt::Key_Return,   Qt::Key_Return, Qt::Key_Tab,   Qt::Key_Tab,    Qt::Key_Backtab,
                                          Qt::Key_Up,       Qt::Key_Down,   Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Home,
                                          Qt::Key_End,      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace,
                                          Qt::Key_Delete,   Qt::Key_Insert, Qt::Key_Escape, Qt::Key_F1,     Qt::Key_F2,
                                          Qt::Key_F3,       Qt::Key_F5,     Qt::Key_F10,   Qt::Key_F12};
        const int roll = pick(100);
        if (roll < 30) {
            last_ = Act::Char;
            static const QString chars = QString::fromUtf8("abcxyzJNjn0123456789 .-öÄß€é😀");
            const int i = pick(static_cast<int>(chars.size()));
            QString c = chars.mid(i, chars[i].isHighSurrogate() ? 2 : 1);
            if (c[0].isLowSurrogate()) c = "j";
            QTest::sendKeyEvent(QTest::Click, focus_in(top), Qt::Key_unknown, c, Qt::NoModifier);
        } else if (roll < 55) {
            last_ = Act::Key;
            Qt::KeyboardModifiers mods = chance(10) ? Qt::ShiftModifier : Qt::NoModifier;
            Qt::Key k = special[pick(std::size(special))];
            if (chance(8)) {  // Ctrl or Alt with a letter
                k = static_cast<Qt::Key>(Qt::Key_A + pick(26));
                mods = chance(50) ? Qt::ControlModifier : Qt::AltModifier;
            }
            QTest::keyClick(focus_in(top), k, mods);
        } else if (roll < 70) {
            last_ = Act::Click;
            QWidget* w = some_child(top);
            QTest::mouseClick(w, Qt::LeftButton, {}, inside(w));
        } else if (roll < 77) {
            last_ = Act::RightClick;
            QWidget* w = some_child(top);
            const QPoint at = inside(w);
            QTest::mouseClick(w, Qt::RightButton, {}, at);
            // The context menu the platform asks for after a right click; a menu that comes
            // up runs its own loop, in which the next tick answers it.
            QContextMenuEvent cm(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
            QApplication::sendEvent(w, &cm);
        } else if (roll < 80) {
            last_ = Act::MiddleClick;
            QWidget* w = some_child(top);
            QTest::mouseClick(w, Qt::MiddleButton, {}, inside(w));
        } else if (roll < 84) {
            last_ = Act::Wheel;
            QWidget* w = some_child(top);
            const QPoint at = inside(w);
            QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, chance(50) ? 120 : -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &wheel);
        } else if (roll < 93) {
            last_ = Act::Paste;
            set_clipboard();
            QTest::keyClick(focus_in(top), chance(50) ? Qt::Key_V : Qt::Key_Insert,
                            chance(50) ? Qt::ControlModifier : Qt::ShiftModifier);
        } else if (roll < 96) {
            last_ = Act::Close;
            top->close();
        } else {
            last_ = Act::Resize;
            top->resize(200 + pick(1400), 100 + pick(900));
        }
    }

    kit::qt::QtView& v_;
    std::mt19937 rng_;
    int left_;
    int finishing_ = 0;
    Act last_ = Act::Key;
    QPointer<kit::qt::FormWindow> shown_;
    int depth_ = 0;
    bool huge_done_ = false;
};

class RandomInput : public QtViewRun, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomInput, NeverCrashesEndsFormsOnlyByTheirExitsAndLeavesSoundTables) {
    constexpr int kEvents = 5000;
    Monkey monkey(*qt, GetParam(), kEvents);
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] { monkey.tick(); });
    driver.start(0);
    int runs = 0;
    while (!monkey.used_up() || runs == 0) {
        ++runs;
        kit::set_view(qt.get());
        kit::install_error_presenter();
        test::ProcessState::start_values();
        const int code = os::run_program([] {
            program::APPSYS();
            program::MAIN();
        });
        db::DBCLOSEALL();
        EXPECT_EQ(code, 0) << "Lauf " << runs;
        ASSERT_LT(monkey.finishing(), 1000) << "Esc beendet das Programm nicht";
    }
    driver.stop();
    for (const std::string& f : monkey.faults) ADD_FAILURE() << f;
    for (const std::string& p : test::table_problems(kCapture + ".dbf", kCapture + ".ntx")) ADD_FAILURE() << p;
    if (fs::exists(os::resolve("C:\\xkdobjekt.dbf")))
        for (const std::string& p : test::table_problems("C:\\xkdobjekt.dbf", "C:\\xkdobjekt.ntx")) ADD_FAILURE() << p;
    std::string reached = std::to_string(runs) + " Läufe;";
    for (const auto& [title, n] : monkey.seen) reached += " " + title + ": " + std::to_string(n) + ";";
    RecordProperty("reached", reached);
    std::cout << reached << "\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace e2e
