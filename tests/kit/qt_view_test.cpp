// The Qt view under QT_QPA_PLATFORM=offscreen: forms placed on the grid, keys reaching the
// runner with their codes, message boxes closing by their timer, the edit control's
// positions over the stored text; and what the user sees around the forms.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

#include "kit/app_window.h"
#include "kit/message_box.h"
#include "kit/qt/qt_focus_button.h"
#include "kit/qt/qt_form_window.h"
#include "kit/qt/qt_look.h"
#include "kit/qt/qt_mle.h"
#include "kit/qt/qt_view.h"
#include "kit/wait_notice.h"
#include "edit_control_dialog.h"
#include "kit_fixture.h"
#include "runtime/cp850.h"
#include "runtime/dates.h"
#include "support/qt/qt_fixture.h"

namespace {

class QtKitTest : public test::QtFixture {};

rt::Array options() {
    rt::Array o = rt::array_of(kit::option::Count);
    kit::option_at(o, kit::option::Height) = 800;
    kit::option_at(o, kit::option::Width) = 1400;
    kit::option_at(o, kit::option::TextFont) = "10.Verdana";
    kit::option_at(o, kit::option::FieldFont) = "10.Verdana";
    return o;
}


QStringList texts_of(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) out << a->text().remove('&').section('\t', 0, 0);
    return out;
}

// Pixels of a colour in a picture.
int pixels_of(const QImage& picture, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) n += picture.pixelColor(x, y) == colour;
    return n;
}

}  // namespace

TEST_F(QtKitTest, InputsAndButtonsSitOnTheFormGrid) {
    rt::PUBLIC("persnrsuch", "     ");
    rt::Array l = rt::array();
    rt::AADD(l, kit::DC_GETTEMPLATE(1, 1));
    kit::DC_GETLISTSET(l, kit::setting::Width, 200);
    kit::DC_GETLISTSET(l, kit::setting::Height, 40);
    kittest::text(l, "Kundennummer        ", 8.5, 5);
    kittest::input(l, "persnrsuch", 8.35, 25, "!!!!!");
    kittest::exit_button(l, "OK", 0, kit::action::Accept);
    kittest::exit_button(l, "Abbruch", 25, kit::action::Cancel);
    QRect input, ok, abbruch;
    QString label;
    when_waiting([&] {
        auto* f = view->top_form();
        ASSERT_NE(f, nullptr);
        input = f->entry_widget(3)->geometry();
        ok = f->entry_widget(4)->geometry();
        abbruch = f->entry_widget(5)->geometry();
        label = static_cast<QLabel*>(f->entry_widget(2))->text();
        QTest::keyClicks(f->entry_widget(3), "ab1");
        QTest::mouseClick(f->entry_widget(4), Qt::LeftButton);
    });
    EXPECT_TRUE(kit::DC_READGUI({l, "Objekt", options(), {}, {}, {}, {}, false}));
    EXPECT_EQ(input.topLeft(), QPoint(175, 167));  // column 25 * 7, row 8.35 * 20
    EXPECT_EQ(ok.topLeft(), QPoint(0, 740));       // row 37
    EXPECT_EQ(ok.size(), QSize(140, 20));          // 20 columns, 1 row
    EXPECT_EQ(abbruch.topLeft(), QPoint(175, 740));
    EXPECT_EQ(label, "Kundennummer        ");
    EXPECT_EQ(rt::mvar("persnrsuch").text(), "AB1  ");
}

// The form option of the inputs' colours, as the forms set it: red on yellow for the input
// with the focus, blue on the form's background for the others; the colours follow the focus.
TEST_F(QtKitTest, FocusedInputTakesTheFirstColourPair) {
    rt::PUBLIC("a", " ");
    rt::PUBLIC("b", " ");
    rt::Array l = rt::array();
    kittest::input(l, "a", 3, 5);
    kittest::input(l, "b", 4, 5);
    rt::Array o = options();
    kit::option_at(o, kit::option::Background) = 15;  // pale grey
    kit::option_at(o, kit::option::InputColors) = rt::array({rt::array({2, 6}), rt::array({1, 0})});
    struct Look {
        QColor text, base;
    };
    auto look = [&](int i) {
        QPalette p = view->top_form()->entry_widget(i)->palette();
        return Look{p.color(QPalette::Text), p.color(QPalette::Base)};
    };
    Look first_a, first_b, then_a, then_b;
    QColor form_bg;
    when_waiting([&] {
        ASSERT_NE(view->top_form(), nullptr);
        form_bg = view->top_form()->palette().color(QPalette::Window);
        first_a = look(1);
        first_b = look(2);
        QTest::keyClick(view->top_form()->entry_widget(1), Qt::Key_Tab);
        when_waiting([&] {
            then_a = look(1);
            then_b = look(2);
            QTest::keyClick(view->top_form()->entry_widget(2), Qt::Key_Escape);
        });
    });
    EXPECT_FALSE(kit::DC_READGUI({l, "Farben", o}));
    const QColor red(255, 0, 0), yellow(255, 255, 0), blue(0, 0, 255);
    EXPECT_EQ(form_bg, QColor(192, 192, 192));
    EXPECT_EQ(first_a.text, red);
    EXPECT_EQ(first_a.base, yellow);
    EXPECT_EQ(first_b.text, blue);
    EXPECT_EQ(first_b.base, form_bg);
    EXPECT_EQ(then_a.text, blue);
    EXPECT_EQ(then_a.base, form_bg);
    EXPECT_EQ(then_b.text, red);
    EXPECT_EQ(then_b.base, yellow);
}

// The control with the focus shows it in the look of the platform: Tab from the last input
// of an object form over its three buttons, each control painted with and without the focus.
TEST_F(QtKitTest, ControlWithTheFocusShowsIt) {
    rt::PUBLIC("kunde", "     ");
    rt::PUBLIC("objekt", "   ");
    rt::Array l = rt::array();
    kittest::input(l, "kunde", 8.35, 25, "!!!!!");
    kittest::input(l, "objekt", 9.85, 25, "!!!");
    kittest::exit_button(l, "OK", 0, kit::action::Accept);
    kittest::exit_button(l, "Abbruch", 25, kit::action::Cancel);
    kittest::button(l, "Objekte Leeren", 37, 50, [](std::span<rt::Value>) { return rt::Value(); });
    const int controls = 5;
    // pictures[i][c]: control c (from 1) while control i has the focus.
    std::vector<std::vector<QImage>> pictures(controls + 1, std::vector<QImage>(controls + 1));
    std::function<void(int)> take = [&](int i) {
        auto* f = view->top_form();
        for (int c = 1; c <= controls; ++c) pictures[i][c] = f->entry_widget(c)->grab().toImage();
        QTest::keyClick(f->entry_widget(i), i == controls ? Qt::Key_Escape : Qt::Key_Tab);
        if (i < controls) when_waiting([&, i] { take(i + 1); });
    };
    when_waiting([&] { take(1); });
    kit::DC_READGUI({l, "Objekt", options()});
    for (int c = 1; c <= controls; ++c) {
        for (int other = 1; other <= controls; ++other) {
            if (other == c) continue;
            EXPECT_FALSE(pictures[c][c] == pictures[other][c])
                << "control " << c << " looks the same while control " << other << " has the focus";
        }
    }
}

TEST_F(QtKitTest, TypedKeysReachTheRunnerWithTheirCodes) {
    rt::PUBLIC("a", " ");
    rt::PUBLIC("b", " ");
    std::vector<int> codes;
    rt::Value handler = rt::block([&](std::span<rt::Value> p) {
        if (static_cast<int>(p[0].num()) == kit::kEvKeyboard) codes.push_back(static_cast<int>(p[1].num()));
        return rt::Value(p[1].is_number() && p[1].num() == kit::kKeyPgDn ? 6 : 1);
    });
    rt::Array l = rt::array();
    kittest::input(l, "a", 3, 5);
    kittest::input(l, "b", 4, 5);
    when_waiting([&] {
        ASSERT_NE(view->top_form(), nullptr);
        QWidget* w = view->top_form()->entry_widget(1);
        QTest::keyClick(w, Qt::Key_N);
        QTest::keyClick(w, Qt::Key_Tab);
        QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Up);
        QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_F1);
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_PageDown);
    });
    // Esc is handed to the handler first, which leaves it to the runner: cancelled.
    EXPECT_FALSE(kit::DC_READGUI({l, "T", options(), {}, handler}));
    std::vector<int> expected{'n',         kit::kKeyTab,         kit::kKeyShiftTab, kit::kKeyEnter,
                              kit::kKeyUp, kit::key_ctrl('C'), kit::kKeyF1,       kit::kKeyEsc};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(rt::mvar("a").text(), "n");
}

// Characters an input method commits (dead keys, compose) are typed into a form's input
// like keys: code page 850, under the input's picture; a character the code page lacks, or
// one the picture refuses, is not taken.
TEST_F(QtKitTest, InputMethodTextIsTypedIntoInputs) {
    rt::PUBLIC("name", "   ");
    rt::PUBLIC("nr", "   ");
    rt::Array l = rt::array();
    kittest::input(l, "name", 3, 5, "!!!");
    kittest::input(l, "nr", 4, 5, "999");
    when_waiting([&] {
        ASSERT_NE(view->top_form(), nullptr);
        auto commit = [](QWidget* w, const char* typed) {
            QInputMethodEvent im;
            im.setCommitString(QString::fromUtf8(typed));
            QApplication::sendEvent(w, &im);
        };
        QWidget* name = view->top_form()->entry_widget(1);
        QWidget* nr = view->top_form()->entry_widget(2);
        commit(name, "ö€a");
        QTest::keyClick(name, Qt::Key_Tab);
        commit(nr, "é7");
        QTest::keyClick(nr, Qt::Key_Tab);
        QTest::keyClick(nr, Qt::Key_Escape);
    });
    kit::DC_READGUI({l, "Eingabe", options()});
    EXPECT_EQ(rt::mvar("name").text(), "ÖA "_cp);
    EXPECT_EQ(rt::mvar("nr").text(), "7  ");
}

// A form's input refuses a character with the view's one sign, whether the code page lacks
// it (the view refuses it) or the input's picture does not take it (the runner does).
TEST_F(QtKitTest, InputRefusesWithTheViewsSign) {
    rt::PUBLIC("nr", "   ");
    rt::Array l = rt::array();
    kittest::input(l, "nr", 4, 5, "999");
    QSignalSpy refused(view, &kit::qt::QtView::charRefused);
    when_waiting([&] {
        ASSERT_NE(view->top_form(), nullptr);
        QWidget* nr = view->top_form()->entry_widget(1);
        QTest::keyClicks(nr, "1");
        QTest::sendKeyEvent(QTest::Click, nr, static_cast<Qt::Key>(0x20AC), QString::fromUtf8("€"), Qt::NoModifier);
        QTest::keyClicks(nr, "x2");
        QTest::keyClick(nr, Qt::Key_Tab);
        QTest::keyClick(nr, Qt::Key_Escape);
    });
    kit::DC_READGUI({l, "Eingabe", options()});
    EXPECT_EQ(rt::mvar("nr").text(), "12 ");
    EXPECT_EQ(refused.count(), 2);
}

// Ctrl+V and Shift+Insert type the clipboard's first line into the input as keys would, up to
// its width; nothing on the clipboard, or no text on it, changes nothing.
TEST_F(QtKitTest, PasteTypesTheClipboardIntoTheFocusedInput) {
    rt::PUBLIC("name", "      ");
    rt::PUBLIC("nr", "    ");
    rt::Array l = rt::array();
    kittest::input(l, "name", 3, 5, "!!!!!!");
    kittest::input(l, "nr", 4, 5, "9999");
    QSignalSpy refused(view, &kit::qt::QtView::charRefused);
    QClipboard* cb = QGuiApplication::clipboard();
    when_waiting([&] {
        QWidget* name = view->top_form()->entry_widget(1);
        cb->setText(QString::fromUtf8("Ölkessel€\nzweite Zeile"));
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(name, Qt::Key_Tab);
    });
    when_waiting([&] {
        QWidget* nr = view->top_form()->entry_widget(2);
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        cb->setImage(img);
        QTest::keyClick(nr, Qt::Key_Insert, Qt::ShiftModifier);
        cb->clear();
        QTest::keyClick(nr, Qt::Key_V, Qt::ControlModifier);
        cb->setText("12x4");
        QTest::keyClick(nr, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(nr, Qt::Key_Tab);
        QTest::keyClick(nr, Qt::Key_Escape);
    });
    kit::DC_READGUI({l, "Eingabe", options()});
    EXPECT_EQ(rt::mvar("name").text(), "ÖLKESS"_cp);
    EXPECT_EQ(rt::mvar("nr").text(), "124 ");
    EXPECT_EQ(refused.count(), 2);  // the euro sign, the x
}

// A right click into an input shows no menu; the edit control's own menu closes with Esc or
// a paste and only the menu closes: nothing of it reaches the model.
TEST_F(QtKitTest, ContextMenusNeverReachTheModel) {
    rt::PUBLIC("name", "   ");
    rt::Array l = rt::array();
    kittest::input(l, "name", 3, 5);
    bool menu_on_input = true;
    when_waiting([&] {
        QWidget* name = view->top_form()->entry_widget(1);
        QTest::mouseClick(name, Qt::RightButton);
        QContextMenuEvent cm(QContextMenuEvent::Mouse, QPoint(2, 2), name->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(name, &cm);
        menu_on_input = QApplication::activePopupWidget() != nullptr;
        QTest::keyClick(name, Qt::Key_Escape);
    });
    EXPECT_FALSE(kit::DC_READGUI({l, "Eingabe", options()}));
    EXPECT_FALSE(menu_on_input);

    auto [dlg, mle] = kittest::shown_edit_control("Kessel");
    auto* edit = qobject_cast<QPlainTextEdit*>(view->widget_of(*mle));
    ASSERT_NE(edit, nullptr);
    QSignalSpy refused(view, &kit::qt::QtView::charRefused);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a€b"));
    // Each menu is answered once it is up: Esc, then its paste.
    std::vector<std::function<void(QMenu*)>> answers{
        [](QMenu* m) { QTest::keyClick(m, Qt::Key_Escape); },
        [](QMenu* m) {
            for (QAction* a : m->actions())
                if (a->objectName() == "edit-paste") a->trigger();
            m->close();
        }};
    for (auto& answer : answers) {
        QTimer::singleShot(0, [&] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(m, nullptr);
            answer(m);
        });
        QContextMenuEvent cm(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit->viewport(), &cm);
    }
    EXPECT_EQ(kit::AppEvent(0.05).code, 0);  // no close, no key for the model
    EXPECT_EQ(mle->get_text(), "abKessel");
    EXPECT_EQ(refused.count(), 1);
    // An image alone, or nothing, on the clipboard: a paste changes nothing.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(img);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    kit::handle_event(kit::AppEvent(1));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    kit::handle_event(kit::AppEvent(1));
    EXPECT_EQ(mle->get_text(), "abKessel");
    dlg->destroy();
}

// Calls f for each event of a type that a widget receives.
class EventWatch : public QObject {
public:
    EventWatch(QEvent::Type type, std::function<void(QWidget*)> f) : type_(type), f_(std::move(f)) {
        qApp->installEventFilter(this);
    }
    ~EventWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == type_ && o->isWidgetType()) f_(static_cast<QWidget*>(o));
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void(QWidget*)> f_;
};

// The box closes by itself, no sooner than its wait: nothing is typed, and the watchdog
// would end a box that stayed open.
TEST_F(QtKitTest, MessageBoxClosesByItsTimer) {
    QStringList shown;
    EventWatch on_show(QEvent::Show, [&](QWidget* w) {
        if (auto* b = qobject_cast<kit::qt::BoxWindow*>(w))
            for (QLabel* l : b->lines) shown << l->text();
    });
    rt::Array lines = rt::array({"S0311     ", "Keine gültige Auswahl      "_cp, "x\xff"});
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(kit::DC_MSGBOX({{}, {}, lines, {}, {}, 0.3, false, {}, {}, {}, {}, {}, "10.Arial"}));
    EXPECT_GE(t.elapsed(), 290);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1], QString::fromUtf8("Keine gültige Auswahl      "));
    EXPECT_EQ(shown[2], QString::fromUtf8("x\u00a0"));  // the hard blank
    EXPECT_EQ(view->top_box(), nullptr);
}

TEST_F(QtKitTest, EditControlMapsPositionsOverCrLf) {
    auto [dlg, mle] = kittest::shown_edit_control("Kessel\r\nBrenner", "Detailinformation");
    auto* edit = qobject_cast<QPlainTextEdit*>(view->widget_of(*mle));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), "Kessel\nBrenner");
    mle->set_cursor_pos(9);  // before "B"
    EXPECT_EQ(edit->textCursor().position(), 7);
    EXPECT_EQ(mle->line_of(mle->cursor_pos()), 2);
    // A key typed into the widget goes through the queue and back to the widget.
    QTest::keyClick(edit, Qt::Key_X);
    kit::Event e = kit::AppEvent(1);
    EXPECT_EQ(e.code, kit::kEvKeyboard);
    EXPECT_EQ(e.target, mle);
    kit::handle_event(e);
    EXPECT_EQ(mle->get_text(), "Kessel\r\nxBrenner");
    EXPECT_EQ(mle->cursor_pos(), 10);
    mle->set_mark(1, 9);
    mle->delete_mark();
    EXPECT_EQ(edit->toPlainText(), "xBrenner");
    dlg->destroy();
    EXPECT_EQ(mle->get_text(), "xBrenner");
}

TEST_F(QtKitTest, MainWindowKeepsEveryBlankOfItsTitle) {
    std::string title = std::string(63, ' ') + "QOR Anlagenerfassung" + std::string(40, ' ') + "Version 8.0.001" +
                        std::string(7, ' ') + "25.01.22" + std::string(4, ' ');
    auto main = std::make_shared<kit::Dialog>();
    main->width = 1400;
    main->height = 800;
    main->title = title;
    main->font = "10.Verdeana";
    kit::SETAPPWINDOW(main);
    main->show();
    kit::CENTERCONTROL(*main);
    QWidget* w = view->widget_of(*main);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().size(), 157);
    // The size is the window's outer one, frame included.
    EXPECT_EQ(w->frameGeometry().size(), QSize(1400, 800));
    main->destroy();
    kit::SETAPPWINDOW(nullptr);
}

// The text-line length check: a box from a validation. When the box has closed by its
// timer and the input has its focus again, the validation does not run a second time.
TEST_F(QtKitTest, BoxFromAValidationDoesNotRunItAgain) {
    rt::PUBLIC("kdartlaenge", 0.0);
    int calls = 0;
    rt::Value valid = rt::block([&](std::span<rt::Value>) {
        ++calls;
        double n = rt::mvar("kdartlaenge").num();
        if (n >= 40 || n == 0) return rt::Value(true);
        kit::DC_MSGBOX({{}, {}, rt::array({"Keine gültige Auswahl      "_cp}), {}, {}, 0.1, false});
        return rt::Value(false);
    });
    rt::Array l = rt::array();
    kittest::input(l, "kdartlaenge", 17.35, 30, "99", valid);
    kittest::exit_button(l, "OK", 0, kit::action::Accept);
    int calls_after_box = -1;
    when_waiting([&] {
        QWidget* in = view->top_form()->entry_widget(1);
        QTest::keyClicks(in, "12");
        QTest::keyClick(in, Qt::Key_Return);
        when_waiting(
            [&] {
                calls_after_box = calls;
                QWidget* in = view->top_form()->entry_widget(1);
                QTest::keyClicks(in, "45");
                QTest::keyClick(in, Qt::Key_Return);  // to "OK"
                QTest::keyClick(in, Qt::Key_Return);  // presses it
            },
            [&] { return calls > 0 && !view->top_box(); });  // the box has come and gone
    });
    EXPECT_TRUE(kit::DC_READGUI({l, "T", options()}));
    EXPECT_EQ(calls_after_box, 1);
    EXPECT_EQ(calls, 2);
    EXPECT_DOUBLE_EQ(rt::mvar("kdartlaenge").num(), 45);
}

// A J/N question form, a message box and a window opened by a button of a form: each is
// shown and painted while the runner waits for its input, before anything forces a render
// (a window never painted keeps the test waiting until the watchdog ends it).
TEST_F(QtKitTest, WindowsOpenedFromAFormArePaintedWhileTheyWait) {
    enum class Opens { Form, Box, Window };
    for (Opens kind : {Opens::Form, Opens::Box, Opens::Window}) {
        SCOPED_TRACE(static_cast<int>(kind));
        rt::PUBLIC("antwort", " ");
        std::map<QWidget*, int> paints;  // of each top-level window's widgets
        EventWatch count_paints(QEvent::Paint, [&](QWidget* w) { ++paints[w->window()]; });
        QPointer<QWidget> shown;
        bool visible = false;
        int painted = 0;
        rt::Array l = rt::array();
        kittest::text(l, "Bearbeitung", 1, 5);
        kittest::button(l, "Objekte Leeren", 37, 50, [&](std::span<rt::Value>) {
            if (kind == Opens::Form) {
                rt::Array q = rt::array();
                kittest::text(q, "Soll die Erfassungsliste komplett geleert werden J/N ", 3, 5);
                kittest::input(q, "antwort", 3, 58, "!");
                kit::DC_READGUI({q, "Erfassungsdatei leeren   ", options()});
            } else if (kind == Opens::Box) {
                kit::DC_MSGBOX({{}, {}, rt::array({"S0006", "Transferdatei nicht vorhanden"}), {}, {}, 0, false});
            } else {
                auto dlg = std::make_shared<kit::Dialog>();
                dlg->title = "Detailinformation";
                dlg->width = 400;
                dlg->height = 300;
                dlg->modal_state = 2;
                dlg->show();
                kit::Event e;
                do e = kit::AppEvent(-1);
                while (e.code != kit::kEvKeyboard && e.code != kit::kEvClose);
                dlg->destroy();
            }
            return rt::Value();
        });
        kittest::exit_button(l, "OK", 0, kit::action::Accept);
        QWidget* outer = nullptr;
        auto other_window = [&]() -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != outer) return w;
            return nullptr;
        };
        when_waiting([&] {
            outer = view->top_form();
            QTest::mouseClick(view->top_form()->entry_widget(2), Qt::LeftButton);
            when_waiting(
                [&] {
                    shown = other_window();
                    visible = shown->isVisible();
                    painted = paints[shown];
                    QTest::keyClick(shown, Qt::Key_Escape);
                    when_waiting([&] { QTest::keyClick(view->top_form(), Qt::Key_Escape); },
                                 [&] { return !other_window(); });
                },
                [&] { return other_window() && paints[other_window()] > 0; });
        });
        EXPECT_FALSE(kit::DC_READGUI({l, "Objekt", options()}));
        EXPECT_TRUE(visible);
        EXPECT_GT(painted, 0);
        qt->steps.clear();
    }
}

TEST(QtLook, CompoundFontNames) {
    QFont f = kit::qt::font_of("10.Verdeana");
    EXPECT_EQ(f.pointSize(), 10);
    QFont b = kit::qt::font_of("12.Arial Bold");
    EXPECT_EQ(b.pointSize(), 12);
    EXPECT_TRUE(b.bold());
    EXPECT_TRUE(kit::qt::font_of("10.Courier.Bold").bold());
    EXPECT_EQ(kit::qt::font_of("10.NoSuchFace").pointSize(), 10);  // the default face
    EXPECT_EQ(kit::qt::colour_of(15), QColor(192, 192, 192));
    EXPECT_EQ(kit::qt::qstr("\x84\xff"), QString::fromUtf8("ä\u00a0"));
}

// The faces the forms name are drawn in the families chosen for them, loaded from their own
// files: also registered under a font configuration that knows only DejaVu and makes it
// stand in for Verdana (tests/kit/CMakeLists.txt).
TEST(QtLook, FormFacesAreDrawnInTheirChosenFamilies) {
    const std::pair<const char*, const char*> faces[] = {
        {"10.Verdeana", "Liberation Sans Narrow"}, {"10.Verdana", "Liberation Sans Narrow"},
        {"10.Verdana.bold", "Liberation Sans Narrow"}, {"64.Arial", "Liberation Sans"},
        {"18.Arial Bold", "Liberation Sans"},      {"8.Helv", "Liberation Sans"},
        {"10.Courier.Bold", "Liberation Mono"},
    };
    for (const auto& [compound, family] : faces) {
        SCOPED_TRACE(compound);
        EXPECT_EQ(QFontInfo(kit::qt::font_of(compound)).family().toStdString(), family);
    }
}

// What the user sees around the forms: Qt's own texts in German, boxes titled with the
// program's name, a focus plain to see and only in the window that has the input, a date
// that does not exist refused, the lock wait's notice, and the names a screen reader says.

// The memo editor's context menu and Qt's standard buttons speak German.
TEST_F(QtKitTest, QtsOwnTextsAreGerman) {
    QPlainTextEdit edit;
    edit.setPlainText("Text");
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = texts_of(*menu);
    for (const char* german : {"Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen", "Löschen",
                               "Alles auswählen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(german))) << german << " in " << texts.join(", ").toStdString();
    for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
        EXPECT_FALSE(texts.contains(english)) << english;
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), "Abbrechen");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text().remove('&'), "Ja");
    EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text().remove('&'), "Nein");
}

// A box without a title of its own bears the main window's, without the blanks that spread
// it over the main window; one with a title keeps it.
TEST_F(QtKitTest, BoxesBearTheProgramsName) {
    auto main = std::make_shared<kit::Dialog>();
    main->set_title("      QOR Anlagenerfassung      Version 1.0   01.01.22    ");
    kit::SETAPPWINDOW(main);
    QStringList titles;
    auto take = [&] {
        titles << view->top_box()->windowTitle();
        QTest::keyClick(view->top_box(), Qt::Key_Return);
    };
    when_waiting(take, [&] { return view->top_box() != nullptr; });
    kit::DC_MSGBOX({{}, {}, "Gespeichert"});
    when_waiting(take, [&] { return view->top_box() != nullptr; });
    kit::DC_MSGBOX({{}, {}, "Gespeichert", {}, {}, {}, {}, "Hinweis"});
    kit::SETAPPWINDOW(nullptr);
    EXPECT_EQ(titles, (QStringList{"QOR Anlagenerfassung Version 1.0 01.01.22", "Hinweis"}));
}

// The button with the focus wears a frame as plain as the focused input's colour; under a
// box the form shows no focus: the focused input looks like the others until the box goes.
TEST_F(QtKitTest, FocusIsPlainAndOnlyInTheActiveWindow) {
    rt::PUBLIC("a", " ");
    rt::PUBLIC("b", " ");
    rt::Array l = rt::array();
    kittest::input(l, "a", 3, 25);
    kittest::input(l, "b", 4, 25);
    kittest::button(l, "Info", 37, 50, [](std::span<rt::Value>) {
        kit::DC_MSGBOX({{}, {}, "Hinweis"});
        return rt::Value();
    });
    kittest::exit_button(l, "Abbruch", 25, kit::action::Cancel);
    const QColor yellow(255, 255, 0), white(255, 255, 255);
    QColor under_box, after_box;
    QImage focused, unfocused;
    auto base = [&] { return view->top_form()->entry_widget(1)->palette().color(QPalette::Base); };
    when_waiting([&] {
        ASSERT_EQ(base(), yellow);
        static_cast<QPushButton*>(view->top_form()->entry_widget(3))->click();
        when_waiting(
            [&] {
                under_box = base();
                QTest::keyClick(view->top_box(), Qt::Key_Return);
                when_waiting([&] {
                    after_box = base();
                    // Tab, Tab: the focus on the first button
                    QTest::keyClick(view->top_form(), Qt::Key_Tab);
                    QTest::keyClick(view->top_form(), Qt::Key_Tab);
                    when_waiting([&] {
                        focused = view->top_form()->entry_widget(3)->grab().toImage();
                        unfocused = view->top_form()->entry_widget(4)->grab().toImage();
                        QTest::keyClick(view->top_form(), Qt::Key_Escape);
                    });
                });
            },
            [&] { return view->top_box() && QApplication::activeWindow() == view->top_box(); });
    });
    rt::Array o = options();
    // red on yellow for the input with the focus, blue on white for the others
    kit::option_at(o, kit::option::InputColors) = rt::array({rt::array({2, 6}), rt::array({1, -2})});
    EXPECT_FALSE(kit::DC_READGUI({l, "Fokus", o}));
    EXPECT_EQ(under_box, white);
    EXPECT_EQ(after_box, yellow);
    // A frame of FocusButton::kFrame pixels round the button in the highlight colour.
    const QColor mark = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const int frame = 2 * (focused.width() + focused.height()) * kit::qt::FocusButton::kFrame * 8 / 10;
    EXPECT_GE(pixels_of(focused, mark) - pixels_of(unfocused, mark), frame);
}

// "31.99.26" typed into the work date: the sign of a refused key, the date stays in its
// input with the focus, the variable keeps the date it had.
TEST_F(QtKitTest, DateThatDoesNotExistIsRefused) {
    rt::SET(rt::SET_DATEFORMAT, "dd.mm.yy");
    rt::SET(rt::SET_EPOCH, 1950);
    const rt::Date start = rt::make_date(2026, 3, 1);
    rt::PUBLIC("arbdatum", start);
    rt::PUBLIC("b", " ");
    rt::Array l = rt::array();
    kittest::input(l, "arbdatum", 33.85, 67, "@D");
    kittest::input(l, "b", 35, 67);
    QSignalSpy refused(view, &kit::qt::QtView::charRefused);
    QString shown;
    bool still_focused = false;
    when_waiting([&] {
        QTest::keyClicks(view->top_form()->entry_widget(1), "319926");
        QTest::keyClick(view->top_form()->entry_widget(1), Qt::Key_Return);
        when_waiting([&] {
            auto* date = static_cast<QLineEdit*>(view->top_form()->entry_widget(1));
            shown = date->text();
            still_focused = date->hasFocus();
            QTest::keyClick(date, Qt::Key_Escape);
        });
    });
    EXPECT_FALSE(kit::DC_READGUI({l, "Start", options()}));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(shown, "31.99.26");
    EXPECT_TRUE(still_focused);
    EXPECT_EQ(rt::mvar("arbdatum").date(), start);
}

// While the program waits for a table another program holds: the wait cursor and a window
// with the line naming it, until the notice ends.
TEST_F(QtKitTest, LockWaitShowsTheWaitCursorAndTheTable) {
    const std::string line = "Warte auf Datei geraete - von einem anderen Programm belegt ...";
    {
        kit::WaitNotice notice(line);
        ASSERT_NE(view->notice(), nullptr);
        EXPECT_TRUE(view->notice()->isVisible());
        const auto labels = view->notice()->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text().toStdString(), line);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(view->notice(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A screen reader says an input's label (with the heading of its column of labels) and a
// button's caption: through Qt's accessibility interface, which AT-SPI reads.
TEST_F(QtKitTest, InputsAndButtonsCarryTheirAccessibleNames) {
    for (const char* v : {"persnrsuch", "kessel", "ketyp"}) rt::PUBLIC(v, "     ");
    rt::Array l = rt::array();
    kittest::text(l, "Kundennummer\u00a0      "_cp, 8.5, 5);
    kittest::input(l, "persnrsuch", 8.35, 25, "!!!!!");
    kittest::text(l, "Kessel     ", 12, 5);
    kittest::text(l, "Bezeichnung     ", 13.5, 5);
    kittest::input(l, "kessel", 13.35, 15);
    kittest::text(l, "Typ     ", 15, 5);
    kittest::input(l, "ketyp", 14.85, 15);
    kittest::exit_button(l, "&Abbruch", 25, kit::action::Cancel);
    QStringList names;
    when_waiting([&] {
        for (int i : {2, 5, 7, 8}) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view->top_form()->entry_widget(i));
            names << (a ? a->text(QAccessible::Name) : QString("(none)"));
        }
        QTest::keyClick(view->top_form(), Qt::Key_Escape);
    });
    EXPECT_FALSE(kit::DC_READGUI({l, "Namen", options()}));
    EXPECT_EQ(names, (QStringList{"Kundennummer", "Kessel, Bezeichnung", "Kessel, Typ", "Abbruch"}));
}
