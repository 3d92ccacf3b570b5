// Message boxes: lines, the wait after which they close, a box from a validation.
#include "kit/error_box.h"
#include "kit/lang_texts.h"
#include "kit/message_box.h"
#include "kit_fixture.h"
#include "runtime/error.h"

using namespace kittest;
using Boxes = KitTest;

namespace {
// DC_MSGBOX as the system's NBOX calls it.
bool nbox(double wait, const std::vector<std::string>& lines, rt::Value font = "10.Arial") {
    // Builds the line array and fills only what NBOX passes: the wait as the sixth argument, false
    // as the seventh so the box asks no question, and the font as the thirteenth.
    rt::Array a = rt::array();
    for (const auto& l : lines) rt::AADD(a, l);
    return kit::DC_MSGBOX({{}, {}, a, {}, {}, wait, false, {}, {}, {}, {}, {}, font, {}, {}, false, false, {}, {},
                           false, {}});
}
}  // namespace

TEST_F(Boxes, BoxClosesByItselfAfterItsWait) {
    // 80 blanks, 8 characters of code and 3 more blanks make 91 characters, which the check below
    // expects to reach the view unshortened.
    std::string first = std::string(80, ' ') + "EX0022  " + "   ";
    EXPECT_TRUE(nbox(5, {first, "Die Dateien wurden nicht übertragen    "_cp}));
    ASSERT_EQ(v.boxes().size(), 1u);
    EXPECT_EQ(v.boxes()[0].lines[0].size(), 91u);
    EXPECT_EQ(v.boxes()[0].lines[1], "Die Dateien wurden nicht übertragen    "_cp);
    EXPECT_EQ(v.boxes()[0].font, "10.Arial");
    // Nothing in the script closes this box, so the scripted clock runs through the whole wait of
    // 5.
    EXPECT_DOUBLE_EQ(v.clock(), 5);
}

TEST_F(Boxes, UserMayCloseABoxEarly) {
    // Enter after 1 of the 8 seconds closes the box, so the clock stands at 1.
    v.script().box().wait(1).key(kit::kKeyEnter);
    EXPECT_TRUE(nbox(8, {"x"}));
    EXPECT_DOUBLE_EQ(v.clock(), 1);
}

TEST_F(Boxes, BoxWithoutPositiveWaitStaysUntilClosed) {
    // Zero, false and a negative wait all count as no wait; each box closes only through its
    // scripted click after 1000, so three boxes make 3000.
    for (rt::Value wait : {rt::Value(0), rt::Value(false), rt::Value(-3)}) {
        v.script().box().wait(1000).click("");
        rt::Array a = rt::array({"Hinweis"});
        EXPECT_TRUE(kit::DC_MSGBOX({{}, {}, a, {}, {}, wait, false}));
    }
    EXPECT_DOUBLE_EQ(v.clock(), 3000);
    // With nothing in the script such a box would wait for ever: it fails instead.
    EXPECT_THROW(nbox(0, {"x"}), kit::scripted::ScriptError);
}

// The text-line length check of the defaults editor: a box from a validation. Closing the
// box must not run the validation again.
TEST_F(Boxes, BoxFromAValidationRunsItOnce) {
    // The validation reads the number and writes the warning text that the text entry's block
    // shows.
    rt::PUBLIC("kdartlaenge", 0.0);
    rt::PUBLIC("ckdartlaenge", std::string(40, ' '));
    int calls = 0;
    rt::Value valid = rt::block([&](std::span<rt::Value>) {
        ++calls;
        double n = rt::mvar("kdartlaenge").num();
        // Only 0 or at least 40 pass; any other value sets the warning, shows a box and keeps the
        // focus in the input.
        if (n >= 40 || n == 0) return rt::Value(true);
        rt::assign("ckdartlaenge", "Wert muss 0 oder >= 40 sein             ");
        nbox(8, {"S0311     ", "Keine gültige Auswahl      "_cp});
        return rt::Value(false);
    });
    rt::Array l = rt::array();
    text(l, rt::block([](std::span<rt::Value>) { return rt::mvar("ckdartlaenge"); }), 17.5, 60);
    input(l, "kdartlaenge", 17.35, 30, "99", valid);
    exit_button(l, "OK", 0, kit::action::Accept);
    // Tab after "12" fails the validation and shows the box, Tab after "45" passes, and Enter
    // accepts: two calls in all, none from closing the box.
    v.script().form().keys("12").key(kit::kKeyTab).keys("45").key(kit::kKeyTab).key(kit::kKeyEnter);
    EXPECT_TRUE(readgui(l, "T"));
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(v.boxes().size(), 1u);
    EXPECT_EQ(v.boxes()[0].lines[1], "Keine gültige Auswahl      "_cp);
    EXPECT_DOUBLE_EQ(rt::mvar("kdartlaenge").num(), 45);
    // The warning stays beside the input.
    EXPECT_EQ(v.forms()[0].last.entries[0].text, "Wert muss 0 oder >= 40 sein             ");
}

// The first box is answered with "n" and returns false; the second is answered with Enter and
// returns true.
TEST_F(Boxes, QuestionBoxAnswers) {
    v.script().box().keys("n");
    v.script().box().key(kit::kKeyEnter);
    rt::Array a = rt::array({"Wirklich?"});
    EXPECT_FALSE(kit::DC_MSGBOX({{}, {}, a, {}, {}, 0, true}));
    EXPECT_TRUE(kit::DC_MSGBOX({{}, {}, a, {}, {}, 0, true}));
}

// Uses no view, so it needs no fixture; 101 selects the German texts, which are then looked up by
// number.
TEST(LangTexts, GermanTextsByNumber) {
    kit::DC_LANGSET(101);
    EXPECT_EQ(kit::DC_LANGMSG(3008), "&Speichern");
    EXPECT_EQ(kit::DC_LANGMSG(1011), "&Beenden");
    EXPECT_EQ(kit::DC_LANGMSG(1002), "&Abbrechen");
    EXPECT_EQ(kit::DC_LANGMSG(1004), "&Hilfe");
    EXPECT_EQ(kit::DC_LANGMSG(4017), "Zeilen");
    EXPECT_EQ(kit::DC_LANGMSG(4018), "Spalten");
}

TEST_F(Boxes, ErrorBoxOffersRetryOnlyWhenPossible) {
    rt::Error e("Datei kann nicht geöffnet werden"_cp, "DBUSEAREA", "C:\\QOR\\EXKDOBJEKT.DBF", 13, true);
    // "w" picks "&Wiederholen" and gives Retry, Esc gives Cancel, and the third box, offered
    // without retry, has only "&Abbrechen" for Enter.
    v.script().box().keys("w");
    v.script().box().key(kit::kKeyEsc);
    v.script().box().key(kit::kKeyEnter);
    EXPECT_EQ(kit::error_box(e, true), os::ErrorChoice::Retry);
    EXPECT_EQ(kit::error_box(e, true), os::ErrorChoice::Cancel);
    EXPECT_EQ(kit::error_box(e, false), os::ErrorChoice::Cancel);
    ASSERT_EQ(v.boxes().size(), 3u);
    EXPECT_EQ(v.boxes()[0].buttons, (std::vector<std::string>{"&Wiederholen", "&Abbrechen"}));
    EXPECT_EQ(v.boxes()[2].buttons, (std::vector<std::string>{"&Abbrechen"}));
    // The third line of the box names the file the error carries.
    EXPECT_EQ(v.boxes()[0].lines[2], "Datei: C:\\QOR\\EXKDOBJEKT.DBF");
}

TEST_F(Boxes, ExtraBlockRunsOnceWhenTheDialogIsShown) {
    int runs = 0;
    std::size_t forms_open = 0;
    rt::Array l = rt::array();
    text(l, "x", 1, 1);
    rt::Value extra = rt::block([&](std::span<rt::Value>) {
        ++runs;
        forms_open = v.forms().size();
        return rt::Value();
    });
    v.script().form().key(kit::kKeyTab).key(kit::kKeyEnter);
    // The thirteenth argument is the extra block; forms_open of 1 shows that it runs while the
    // form is shown.
    EXPECT_TRUE(kit::DC_READGUI({l, "T", {}, {}, {}, {}, {}, false, {}, false, {}, false, extra}));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(forms_open, 1u);
}
