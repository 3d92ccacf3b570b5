// The multi-line edit control's positions over the stored text, and the event queue.
#include "kit/app_window.h"
#include "kit/calendar.h"
#include "kit/multiline_edit.h"
#include "kit_fixture.h"
#include "runtime/dates.h"

using namespace kittest;
using DialogLoop = KitTest;
using Calendar = KitTest;

TEST(MultiLineEdit, PositionsCountCrLfAsCharacters) {
    kit::MultiLineEdit m;
    m.set_text("ab\r\ncd\r\n\r\nef");
    EXPECT_EQ(m.line_start(1), 1);
    EXPECT_EQ(m.line_start(2), 5);
    EXPECT_EQ(m.line_start(3), 9);
    EXPECT_EQ(m.line_start(4), 11);
    EXPECT_EQ(m.line_start(5), 0);  // no such line
    EXPECT_EQ(m.line_start(0), 0);
    EXPECT_EQ(m.line_of(1), 1);
    EXPECT_EQ(m.line_of(3), 1);  // before the CR
    EXPECT_EQ(m.line_of(4), 1);
    EXPECT_EQ(m.line_of(5), 2);
    EXPECT_EQ(m.line_of(11), 4);
    EXPECT_EQ(m.line_of(13), 4);  // at the end
}

TEST(MultiLineEdit, MarkDeleteAndInsert) {
    kit::MultiLineEdit m;
    m.set_text("Kessel\r\nBrenner");
    m.set_mark(1, 9);  // the first line with its line break
    EXPECT_EQ(m.get_mark(), (std::pair{1, 9}));
    m.delete_mark();
    EXPECT_EQ(m.get_text(), "Brenner");
    EXPECT_EQ(m.cursor_pos(), 1);
    m.insert(1, "\r\n");
    EXPECT_EQ(m.get_text(), "\r\nBrenner");
    EXPECT_EQ(m.cursor_pos(), 3);
    m.set_cursor_pos(100);
    EXPECT_EQ(m.cursor_pos(), 10);  // after the last character
    m.set_mark(4, 4);
    m.delete_mark();  // a plain cursor deletes nothing
    EXPECT_EQ(m.get_text(), "\r\nBrenner");
}

TEST(MultiLineEdit, StandardKeysEditTheStoredText) {
    kit::MultiLineEdit m;
    m.set_text("ab");
    m.set_cursor_pos(3);
    for (int k : {kit::kKeyEnter, int('c'), kit::kKeyLeft, kit::kKeyLeft, kit::kKeyBackspace})
        m.handle_event(kit::key_event(k));
    // Enter made CR LF; Left over "c" and over the line break; Backspace took "b".
    EXPECT_EQ(m.get_text(), "a\r\nc");
    EXPECT_EQ(m.cursor_pos(), 2);
    m.set_editable(false);
    m.handle_event(kit::key_event('z'));
    EXPECT_EQ(m.get_text(), "a\r\nc");
}

// A dialog loop of its own: posted events come first, then the user's; a button's action
// runs when its event is handed to it.
TEST_F(DialogLoop, PollsTheQueue) {
    auto dlg = std::make_shared<kit::Dialog>();
    dlg->title = "Detailinformation";
    auto mle = dlg->add(std::make_shared<kit::MultiLineEdit>());
    auto ok = dlg->add(std::make_shared<kit::PushButton>());
    ok->caption = "&Speichern";
    std::weak_ptr<kit::Dialog> weak = dlg;
    ok->action = rt::block([weak](std::span<rt::Value>) {
        kit::PostAppEvent(kit::kEvClose, {}, {}, weak.lock());
        return rt::Value();
    });
    dlg->resize = rt::block([&](std::span<rt::Value> a) {
        mle->set_size(static_cast<int>((*a[1].array())[0].num()) - 20, 100);
        return rt::Value();
    });
    dlg->show();
    kit::SETAPPFOCUS(mle);
    kit::Event grow;
    grow.code = kit::kEvResize;
    grow.mp2 = rt::array({500, 300});
    grow.target = dlg;
    v.script().dialog().post(grow).keys("H").post(kit::key_event('i', mle)).click("&Speichern");
    int events = 0;
    for (;;) {
        kit::Event e = kit::AppEvent(0.01);
        if (e.code == 0) continue;
        ++events;
        if (e.code == kit::kEvClose) break;
        kit::handle_event(e);
    }
    dlg->destroy();
    EXPECT_EQ(mle->get_text(), "Hi");
    EXPECT_EQ(events, 5);
    EXPECT_EQ(mle->width, 480);
    EXPECT_EQ(v.windows().back(), "Detailinformation");
}

TEST(AppWindow, CenterControlOnTheParent) {
    kit::set_desktop_size(1920, 1080);
    auto main = std::make_shared<kit::Dialog>();
    main->width = 1400;
    main->height = 800;
    kit::SETAPPWINDOW(main);
    kit::CENTERCONTROL(*main);
    EXPECT_EQ(main->x, 260);
    EXPECT_EQ(main->y, 140);
    EXPECT_EQ(kit::SETAPPWINDOW(), main);
}

// The pop-up calendar as the system sets it up: buttons from the form-list hook.
TEST_F(Calendar, RunsItsFormWithTheHooksButtons) {
    auto cal = kit::DC_CALENDAR();
    cal->current = rt::make_date(2021, 12, 24);
    cal->weekday_tooltip = rt::block([](std::span<rt::Value> a) {
        static const char* names[] = {"Sonntag", "Montag", "Dienstag", "Mitttwoch", "Donnerstag", "Freitag", "Samstag"};
        return rt::Value(names[static_cast<int>(a[0].num()) - 1]);
    });
    cal->form_list_hook = rt::block([](std::span<rt::Value> a) {
        rt::Array l = a[0].array();
        exit_button(l, "Ok", 120, kit::action::Accept);
        kit::DC_GETLISTSET(l, kit::setting::Row, 460);
        exit_button(l, "Abbrechen", -9990, kit::action::Cancel);
        kit::DC_GETLISTSET(l, kit::setting::Row, -10000);
        return rt::Value();
    });
    // Next month, the 31st does not exist there: click the day cell showing "5", then Ok.
    v.script().form().click(">").click("5").click("Ok");
    EXPECT_TRUE(cal->show());
    EXPECT_EQ(rt::DTOS(cal->current), "20220105");
    const kit::FormState& f = v.forms()[0].opened;
    EXPECT_EQ(f.title, "Kalender");
    int tips = 0;
    for (const auto& e : f.entries)
        if (e.tooltip == "Mitttwoch") ++tips;
    EXPECT_EQ(tips, 1);
    EXPECT_EQ(f.entries.back().text, "Abbrechen");
    EXPECT_DOUBLE_EQ(f.entries.back().row, -10000);
}

// The calendar's day and month buttons refresh their own form; once the calendar has closed
// its list, entries and blocks are freed (no list -> entry -> block -> list cycle).
TEST_F(Calendar, FreesItsFormListWhenClosed) {
    kit::ListRef list;
    auto cal = kit::DC_CALENDAR();
    cal->current = rt::make_date(2021, 12, 24);
    cal->form_list_hook = rt::block([&list](std::span<rt::Value> a) {
        list = a[0].array();
        exit_button(a[0].array(), "Ok", 120, kit::action::Accept);
        return rt::Value();
    });
    v.script().form().click("<").click("5").click("Ok");
    EXPECT_TRUE(cal->show());
    EXPECT_EQ(rt::DTOS(cal->current), "20211105");
    EXPECT_TRUE(list.expired());
}
