// The memo editor through the scripted view: what it returns for each way out, read-only
// mode, the line and column display, the user function, the key-help window and the
// dialog's geometry with the device capture form's arguments.
#include <string>
#include <vector>

#include "forms/memo/memo_edit.h"
#include "forms/memo/memo_help.h"
#include "kit/keys.h"
#include "memo_fixture.h"
#include "runtime/cp850.h"

namespace {

using memotest::MemoTest;

// The device capture form's call, with wrow 40: text, 10, 3, wrow - 4, 80, edit mode, no user
// function, 80, 75, 0, 0, 0, 0, title; then oDlg and lDestroy as given.
std::vector<rt::Value> capture_args(const std::string& text, bool destroy = true) {
    return {text, 10, 3, 40 - 4, 80, true, false, 80, 75, 0, 0, 0, 0, "Detailinformation zum Objekt 12345001 Haus",
            {}, destroy};
}

std::string edit(std::vector<rt::Value>& args) { return forms::DC_GUIMEMOEDIT(std::span<rt::Value>(args)); }

std::shared_ptr<kit::Dialog> dialog_of(const std::vector<rt::Value>& args) {
    return std::dynamic_pointer_cast<kit::Dialog>(args.at(14).object());
}
template <class W>
std::vector<std::shared_ptr<W>> children_of(const kit::Widget& w) {
    std::vector<std::shared_ptr<W>> r;
    for (auto& c : w.children)
        if (auto x = std::dynamic_pointer_cast<W>(c)) r.push_back(x);
    return r;
}

const std::string kInitial = "Größe 24 kW\r\nÜbertrag"_cp;

struct EndCase {
    const char* name;
    void (*script)(kit::scripted::Script&);
    bool initial_back;  // the initial text comes back
    bool abbruch;       // memoabbruch afterwards
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EditorEnd : public MemoTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EditorEnd, ReturnsTextAndSetsEndFlag) {
    const EndCase& c = GetParam();
    auto& s = v.script().dialog();
    s.key(kit::kKeyEnd).keys("ä!").key(kit::kKeyEnter);  // a change first
    c.script(s);
    auto args = capture_args(kInitial);
    std::string r = edit(args);
    std::string changed = "Größe 24 kWä!\r\n\r\nÜbertrag"_cp;
    EXPECT_EQ(r, c.initial_back ? kInitial : changed);
    EXPECT_EQ(rt::mvar("memoabbruch").truthy(), c.abbruch);
    EXPECT_EQ(v.steps_left(), 0u);
    EXPECT_EQ(v.windows().back(), "Detailinformation zum Objekt 12345001 Haus");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EditorEnd,
    ::testing::Values(EndCase{"Abbrechen", [](kit::scripted::Script& s) { s.click("&Abbrechen"); }, true, true},
                      EndCase{"Esc", [](kit::scripted::Script& s) { s.key(kit::kKeyEsc); }, false, true},
                      // Esc ends the editor whatever has the focus, a button as well.
                      EndCase{"EscOnAButton",
                              [](kit::scripted::Script& s) {
                                  s.post(kit::key_event(kit::kKeyEsc, std::make_shared<kit::PushButton>()));
                              },
                              false, true},
                      EndCase{"CtrlW", [](kit::scripted::Script& s) { s.key(kit::key_ctrl('W')); }, false, false}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

// "&Speichern" and the window's close button return the text as it is and leave
// memoabbruch alone.
TEST_F(MemoTest, SaveAndCloseReturnTheCurrentText) {
    for (bool by_close : {false, true}) {
        rt::PUBLIC("memoabbruch");
        rt::assign("memoabbruch", "unberührt"_cp);
        auto& s = v.script().dialog().keys("x");
        if (by_close) s.close(); else s.click("Speichern");
        auto args = capture_args("ab\r\ncd");
        EXPECT_EQ(edit(args), "xab\r\ncd");
        EXPECT_EQ(rt::mvar("memoabbruch").text(), "unberührt"_cp);
    }
}

// Read-only: one button "&Beenden"; neither typing nor the navigator's editing keys change
// the text.
TEST_F(MemoTest, ReadOnlyHasOneButtonAndKeepsTheText) {
    v.script().dialog().keys("zz").key(kit::key_ctrl('g')).key(kit::key_ctrl('t')).key(kit::key_ctrl('n'))
        .key(kit::key_ctrl('y')).key(kit::kKeyBackspace).key(kit::kKeyEnter).click("Beenden");
    std::vector<rt::Value> args = {kInitial, 0, 0, 24, 80, false, {}, {}, {}, {}, {}, {}, {}, "Lesen", {}, false};
    EXPECT_EQ(edit(args), kInitial);
    auto dlg = dialog_of(args);
    auto buttons = children_of<kit::PushButton>(*dlg);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->caption, "&Beenden");
    dlg->destroy();
}

// Edit mode: the buttons with the kit's captions, placed from the lower left corner.
TEST_F(MemoTest, EditModeButtonsAndBox) {
    v.script().dialog().click("Speichern");
    auto args = capture_args("", false);
    edit(args);
    auto dlg = dialog_of(args);
    auto buttons = children_of<kit::PushButton>(*dlg);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->caption, "&Speichern");
    EXPECT_EQ(buttons[1]->caption, "&Abbrechen");
    EXPECT_EQ(buttons[2]->caption, "&Hilfe");
    for (auto& b : buttons) {
        EXPECT_EQ(b->y, 10);
        EXPECT_EQ(b->height, 20);
    }
    EXPECT_EQ(buttons[0]->x, 10);
    EXPECT_EQ(buttons[1]->x, buttons[0]->x + buttons[0]->width + 10);
    EXPECT_EQ(dlg->modal_state, 2);
    auto mle = children_of<kit::MultiLineEdit>(*dlg).at(0);
    EXPECT_EQ(mle->x, 10);
    EXPECT_EQ(mle->y, 45);
    EXPECT_EQ(mle->width, dlg->width - 30);
    EXPECT_EQ(mle->height, dlg->height - 80);
    dlg->destroy();
}

// With wrow 40 the nominal size is 540.5 by 496, the window 30 pixels larger each way, and
// a page of the navigator is 27 lines.
TEST_F(MemoTest, CaptureFormGeometryAndPage) {
    forms::MemoLayout l = forms::memo_layout(10, 3, 36, 80, true, 1920, 1080);
    EXPECT_DOUBLE_EQ(l.width, 540.5);
    EXPECT_DOUBLE_EQ(l.height, 496);
    EXPECT_DOUBLE_EQ(l.dialog.w, 570.5);
    EXPECT_DOUBLE_EQ(l.dialog.h, 526);
    EXPECT_DOUBLE_EQ(l.dialog.x, (1920 - 540.5) / 2);
    EXPECT_DOUBLE_EQ(l.dialog.y, (1080 - 496) / 2.0);

    std::string text;
    for (int i = 1; i <= 60; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    v.script().dialog().key(kit::key_ctrl('c')).click("Speichern");
    auto args = capture_args(text, false);
    EXPECT_EQ(edit(args), text);
    auto dlg = dialog_of(args);
    auto box = children_of<kit::Static>(*dlg).at(0);
    auto labels = children_of<kit::Static>(*box);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0]->caption, " Zeile");
    EXPECT_EQ(labels[1]->caption, "  28");  // 1 + 27
    EXPECT_EQ(labels[1]->font, "10.Courier.Bold");
    EXPECT_EQ(labels[2]->caption, " Spalte");
    EXPECT_EQ(labels[3]->caption, "   1");
    dlg->destroy();
}

// The minimum width from the captions and the box when the area is narrow.
TEST_F(MemoTest, NarrowAreaTakesTheCaptionsWidth) {
    auto W = [this](const std::string& t, const std::string& f) { return v.text_width(t, f); };
    double edit_least = W("&Speichern", "10.Verdeana") + 16 + W("&Abbrechen", "10.Verdeana") + 16 +
                        W("&Hilfe", "10.Verdeana") + 6 + W("ZeilenSpalten", "8.Helv") + 140;
    double read_least = W("&Beenden", "10.Verdeana") + 16 + W("ZeilenSpalten", "8.Helv") + 140;
    EXPECT_DOUBLE_EQ(forms::memo_layout(0, 0, 5, 10, true, 1000, 800).width, edit_least);
    EXPECT_DOUBLE_EQ(forms::memo_layout(0, 0, 5, 10, false, 1000, 800).width, read_least);
}

// The display starts at "1" and "1" and shows line and column after each event.
TEST_F(MemoTest, LineAndColumnDisplay) {
    v.script().dialog().key(kit::kKeyDown).key(kit::kKeyRight).click("Speichern");
    auto args = capture_args("abc\r\ndef", false);
    edit(args);
    auto dlg = dialog_of(args);
    auto labels = children_of<kit::Static>(*children_of<kit::Static>(*dlg).at(0));
    EXPECT_EQ(labels[1]->caption, "   2");
    EXPECT_EQ(labels[3]->caption, "   2");
    dlg->destroy();
}

// The user function gets the function keys and Alt+letter, with the edit control; other
// keys do not reach it. A name given as a text calls the procedure of that name.
TEST_F(MemoTest, UserFunctionKeys) {
    std::vector<int> seen;
    rt::Value uf = rt::block([&seen](std::span<rt::Value> a) {
        seen.push_back(static_cast<int>(a[0].num()));
        EXPECT_EQ(a[1].object()->class_name(), "XbpMLE");
        return rt::Value();
    });
    forms::register_memo_procedure("MEINEFUNK", uf);
    for (rt::Value func : {uf, rt::Value("meineFunk")}) {
        seen.clear();
        v.script().dialog().key(kit::key_f(2)).key('a').key(kit::key_alt('A')).key(kit::kModCtrl + kit::key_f(12))
            .key(kit::kModShift + kit::key_f(1)).key(kit::kModAlt + kit::kKeyVirtual + '[')  // Shift+F1, Alt+[ not
            .key(kit::key_ctrl('W'));
        std::vector<rt::Value> args = {"", 0, 0, 24, 80, true, func};
        forms::DC_GUIMEMOEDIT(std::span<rt::Value>(args));
        EXPECT_EQ(seen, (std::vector<int>{kit::key_f(2), kit::key_alt('A'), kit::kModCtrl + kit::key_f(12)}));
    }
    // Any other value means no user function.
    v.script().dialog().key(kit::key_f(2)).key(kit::key_ctrl('W'));
    EXPECT_EQ(forms::DC_GUIMEMOEDIT({"x", 0, 0, 24, 80, true, 5}), "x");
}

// A resize gives the edit control the client area less 20 by 60.
TEST_F(MemoTest, ResizeFollowsTheClientArea) {
    rt::Value grow = rt::block([](std::span<rt::Value> a) {
        auto mle = std::dynamic_pointer_cast<kit::Widget>(a[1].object());
        kit::Event e;
        e.code = kit::kEvResize;
        e.mp2 = rt::array({800, 600});
        e.target = mle->dialog()->shared_from_this();
        kit::post_event(e);
        return rt::Value();
    });
    v.script().dialog().key(kit::key_f(2)).click("Speichern");
    std::vector<rt::Value> args = {"", 0, 0, 24, 80, true, grow, {}, {}, {}, {}, {}, {}, "", {}, false};
    edit(args);
    auto dlg = dialog_of(args);
    auto mle = children_of<kit::MultiLineEdit>(*dlg).at(0);
    EXPECT_EQ(mle->width, 780);
    EXPECT_EQ(mle->height, 540);
    EXPECT_EQ(mle->x, 10);
    EXPECT_EQ(mle->y, 45);
    dlg->destroy();
}

// Defaults: no arguments edit an empty text.
TEST_F(MemoTest, WithoutArgumentsEditsAnEmptyTextUnderNoHeading) {
    v.script().dialog().keys("Hallo").click("Speichern");
    EXPECT_EQ(forms::DC_GUIMEMOEDIT({}), "Hallo");
    EXPECT_EQ(v.windows().back(), "");
}

// "&Hilfe" opens the key-help window over the editor; its loop ends with Esc or "Ok", and
// the editor goes on afterwards.
TEST_F(MemoTest, HelpWindow) {
    v.script().dialog().click("Hilfe").keys("b").key(kit::key_ctrl('W'));
    v.script().dialog().keys("zz").post(kit::key_event(kit::kKeyEsc, std::make_shared<kit::PushButton>()));
    auto args = capture_args("a");
    EXPECT_EQ(edit(args), "ba");
    ASSERT_EQ(v.windows().size(), 2u);
    EXPECT_EQ(v.windows()[1], "Memo Editing Keys");

    v.script().dialog().click("Ok");
    forms::DC_GUIMEMOHELP();
    EXPECT_EQ(v.steps_left(), 0u);
}

TEST(MemoHelp, KeyListExactly) {
    const std::string t = forms::memo_help_text();
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = t.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(t.substr(from, at - from));
    EXPECT_EQ(from, t.size());
    const std::vector<std::size_t> lengths = {46, 76, 69, 58, 49, 69, 57, 49, 65, 58, 67, 60,
                                              55, 53, 60, 66, 51, 64, 54, 65, 51, 61, 75, 58};
    ASSERT_EQ(lines.size(), 25u);  // 24 lines and the empty one after the last CR LF
    EXPECT_EQ(lines[24], "");
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(lines[i].size(), lengths[i]) << "line " << i + 1 << ": " << lines[i];
    EXPECT_EQ(lines[0], " Taste                            Beschreibung");
    EXPECT_EQ(lines[3], " Shift+Pfeil links            markiert ein Zeichen links  ");
    EXPECT_EQ(lines[22], " Shift+Einf[en             ersetzt markierte Zeichen durch Zwischenspeicher");
}

}  // namespace
