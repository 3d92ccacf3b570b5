// The form runner through the scripted view: what a user gets from the system's forms.
#include <map>

#include "kit_fixture.h"
#include "runtime/cp850.h"
#include "runtime/dates.h"
#include "runtime/error.h"

using namespace kittest;
using kit::kKeyEnter;
using kit::kKeyEsc;
using FormRunner = KitTest;

namespace {

// Two work areas with a few fields; the selected one answers unaliased names.
class FakeFields : public rt::FieldAccess {
public:
    // Field values per area, keyed by name. order keeps each area's names in the sequence they
    // were added, so a FieldRef's 1-based index finds its name.
    std::map<int, std::map<std::string, rt::Value>> areas;
    std::map<int, std::vector<std::string>> order;
    // The area whose fields answer unaliased names. Tests change it to act as a switch of the work
    // area.
    int selected = 0;

    // Adding a name twice stores one value but two entries in order, and find then returns the
    // first.
    void add(int area, const std::string& name, rt::Value v) {
        areas[area][name] = std::move(v);
        order[area].push_back(name);
    }
    // Names are compared upper-cased and only in the selected area. The answer carries that area
    // and the name's 1-based position.
    std::optional<rt::FieldRef> find(std::string_view name) override {
        auto& o = order[selected];
        for (std::size_t i = 0; i < o.size(); ++i)
            if (rt::UPPER(o[i]) == rt::UPPER(name)) return rt::FieldRef{selected, static_cast<int>(i) + 1};
        return std::nullopt;
    }
    // get and put use the area stored in the reference rather than the selected one.
    // FieldLinkKeepsItsWorkArea depends on this.
    rt::Value get(const rt::FieldRef& f) override { return areas[f.area][order[f.area][f.index - 1]]; }
    void put(const rt::FieldRef& f, const rt::Value& v) override { areas[f.area][order[f.area][f.index - 1]] = v; }
};

// A validation block that counts its calls when given a counter. It passes only when the
// variable's text occurs in "JN".
rt::Value valid_jn(const std::string& name, int* calls = nullptr) {
    return rt::block([name, calls](std::span<rt::Value>) {
        if (calls) ++*calls;
        return rt::Value(rt::IN(rt::mvar(name).text(), "JN"));
    });
}

}  // namespace

// Inputs edit in place under their pictures and write back the whole buffer.
struct PictureCase {
    const char* what;
    rt::Value start;
    const char* picture;
    const char* keys;
    rt::Value expected;
};

// gtest prints a case by its description instead of its bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.what; }

class PictureTest : public KitTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, TypedTextReachesTheVariable) {
    const PictureCase& c = GetParam();
    // With the epoch at 1950, two-digit years 50 to 99 mean 1950 to 1999 and 00 to 49 mean 2000 to
    // 2049. So "010149" becomes 1 Jan 2049.
    rt::SET(rt::SET_DATEFORMAT, "dd.mm.yy");
    rt::SET(rt::SET_EPOCH, 1950);
    rt::PUBLIC("feld", c.start);
    rt::Array l = rt::array();
    // A null picture is passed as nil, so the input has no picture.
    input(l, "feld", 3, 27, c.picture ? rt::Value(c.picture) : rt::Value());
    // The form has one input and no buttons, so Enter in it accepts the form.
    v.script().form().keys(c.keys).key(kKeyEnter);
    EXPECT_TRUE(readgui(l, "Test"));
    rt::Value got = rt::mvar("feld");
    // The type is checked first, so a number written back as text fails here.
    ASSERT_EQ(got.valtype(), c.expected.valtype()) << c.what;
    if (got.is_text()) {
        EXPECT_EQ(got.text(), c.expected.text()) << c.what;
    } else if (got.is_number()) {
        EXPECT_DOUBLE_EQ(got.num(), c.expected.num()) << c.what;
    } else if (got.is_date()) {
        EXPECT_EQ(rt::DTOS(got.date()), rt::DTOS(c.expected.date())) << c.what;
    }
}

// Cases include a number input, where the first digit replaces the old value (12 with "3" gives
// 3), and a text input, where typing overwrites in place and keeps what lies beyond the picture
// ("JA" with "!" gives "NA").
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureTest,
    ::testing::Values(
        PictureCase{"overwrite and upper case", rt::Value("J"), "!", "n", rt::Value("N")},
        PictureCase{"a short number keeps the width", rt::Value("   "), "!!!", "1", rt::Value("1  ")},
        PictureCase{"key of 8 characters stays padded", rt::Value("        "), nullptr, "12", rt::Value("12      ")},
        PictureCase{"umlaut upper-cased in code page 850", rt::Value("     "), "!!!!!", "müll", rt::Value("MÜLL "_cp)},
        PictureCase{"digits only", rt::Value("    "), "9999", "2a0x21", rt::Value("2021")},
        PictureCase{"number with decimal point", rt::Value(12.5), "99.9", "16.5", rt::Value(16.5)},
        PictureCase{"two-digit number", rt::Value(5.0), "99", "42", rt::Value(42.0)},
        PictureCase{"a number typed afresh", rt::Value(12.0), "99", "3", rt::Value(3.0)},
        PictureCase{"date before the epoch", rt::Value(rt::make_date(2020, 1, 1)), "@D", "010149",
                    rt::Value(rt::make_date(2049, 1, 1))},
        PictureCase{"date from the epoch on", rt::Value(rt::make_date(2020, 1, 1)), "@D", "010150",
                    rt::Value(rt::make_date(1950, 1, 1))},
        PictureCase{"text longer than its picture is not cut", rt::Value("JA"), "!", "n", rt::Value("NA")}));

// Pasted text is typed into the input with the focus as keys are: its first line, as far as
// the input reaches; what the picture refuses is left out with one sign for the paste.
struct PasteCase {
    const char* what;
    rt::Value start;
    const char* picture;
    const char* typed_before;
    const char* pasted;  // UTF-8
    rt::Value expected;
    // The number of refusal signs expected for the whole case.
    int refused;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.what; }

class PasteTest : public KitTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, PastedTextIsTypedUpToTheInputsWidth) {
    const PasteCase& c = GetParam();
    rt::SET(rt::SET_DATEFORMAT, "dd.mm.yy");
    rt::SET(rt::SET_EPOCH, 1950);
    rt::PUBLIC("feld", c.start);
    rt::Array l = rt::array();
    input(l, "feld", 3, 27, c.picture ? rt::Value(c.picture) : rt::Value());
    kit::Event paste;
    paste.code = kit::kEvPaste;
    // The pasted text travels in the event's second parameter after conversion by rt::from_utf8.
    paste.mp2 = rt::from_utf8(c.pasted);
    // Keys typed before the paste set the cursor. The paste continues from there, and Enter then
    // accepts the form.
    v.script().form().keys(c.typed_before).post(paste).key(kKeyEnter);
    EXPECT_TRUE(readgui(l, "Test"));
    rt::Value got = rt::mvar("feld");
    if (got.is_date())
        EXPECT_EQ(rt::DTOS(got.date()), rt::DTOS(c.expected.date()));
    else if (got.is_number())
        EXPECT_DOUBLE_EQ(got.num(), c.expected.num());
    else
        EXPECT_EQ(got.text(), c.expected.text());
    // A paste gives one sign however many characters it drops: "2a0x21" drops two but counts 1. A
    // tab counts as refused as well.
    EXPECT_EQ(v.refused(), c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, PasteTest,
    ::testing::Values(
        PasteCase{"fills the input and stops at its end", rt::Value("     "), "!!!!!", "", "abcdefgh",
                  rt::Value("ABCDE"), 0},
        PasteCase{"at the cursor", rt::Value("    "), "9999", "1", "23", rt::Value("123 "), 0},
        PasteCase{"the first line only", rt::Value("      "), nullptr, "", "ab\r\ncd", rt::Value("ab    "), 0},
        PasteCase{"refused characters left out with one sign", rt::Value("    "), "9999", "", "2a0x21",
                  rt::Value("2021"), 1},
        PasteCase{"control characters are no typing", rt::Value("     "), nullptr, "", "a\tb", rt::Value("ab   "), 1},
        PasteCase{"a date's points stand there already", rt::Value(rt::make_date(2020, 1, 1)), "@D", "", "24.12.26",
                  rt::Value(rt::make_date(2026, 12, 24)), 0},
        PasteCase{"a number afresh", rt::Value(12.0), "99", "", "7", rt::Value(7.0), 0},
        PasteCase{"umlauts upper-cased", rt::Value("   "), "!!!", "", "öl", rt::Value("ÖL "_cp), 0}));

// A character the input's picture cannot hold is refused with the view's sign, once for
// each; the characters it holds are taken.
TEST_F(FormRunner, RefusedCharacterGivesTheViewsSign) {
    rt::PUBLIC("jahr", "    ");
    rt::Array l = rt::array();
    input(l, "jahr", 3, 27, "9999");
    v.script().form().keys("2a0x2").key(kKeyEnter);
    EXPECT_TRUE(readgui(l, "Test"));
    // Unlike a paste, typed keys give one sign for each refused character: a and x give 2.
    EXPECT_EQ(rt::mvar("jahr").text(), "202 ");
    EXPECT_EQ(v.refused(), 2);
}

// A date input takes no date that does not exist: leaving it gives the sign of a refused
// key and keeps the focus and the typed text, the variable keeps its date; a date that
// exists is taken.
TEST_F(FormRunner, DateThatDoesNotExistIsRefusedAndTheInputStays) {
    rt::SET(rt::SET_DATEFORMAT, "dd.mm.yy");
    rt::SET(rt::SET_EPOCH, 1950);
    struct Case {
        const char* typed;
        bool refused;
        rt::Date taken;
    };
    const rt::Date start = rt::make_date(2026, 3, 1);
    // 31.99.26 has no month 99, and 30.02.26 does not exist. 29.02.24 exists because 2024 is a
    // leap year.
    for (const Case& c : {Case{"319926", true, start}, Case{"300226", true, start},
                          Case{"290224", false, rt::make_date(2024, 2, 29)}}) {
        SCOPED_TRACE(c.typed);
        // Each case gets a fresh view, so the refusal count and the form list start at zero. The
        // fixture's view is set back after the loop.
        kit::scripted::ScriptedView view;
        kit::set_view(&view);
        rt::PUBLIC("arbdatum", start);
        rt::PUBLIC("zweite", "  ");
        rt::Array l = rt::array();
        input(l, "arbdatum", 33.85, 67, "@D");
        input(l, "zweite", 35, 67);
        // Enter tries to leave the date input and Esc then cancels, so readgui is false in every
        // case.
        view.script().form().keys(c.typed).key(kKeyEnter).key(kKeyEsc);
        EXPECT_FALSE(readgui(l, "Test"));
        EXPECT_EQ(view.refused(), c.refused ? 1 : 0);
        EXPECT_EQ(rt::DTOS(rt::mvar("arbdatum").date()), rt::DTOS(c.taken));
        // A refused date keeps the focus on the date input (0). A valid one moves it to the second
        // input (1).
        EXPECT_EQ(view.forms()[0].last.focus, c.refused ? 0 : 1);
        const std::string typed = c.typed;
        // The shown text has the picture's points inserted: "319926" stays on screen as
        // "31.99.26".
        if (c.refused) EXPECT_EQ(view.forms()[0].last.entries[0].text, typed.substr(0, 2) + "." + typed.substr(2, 2) + "." + typed.substr(4));
    }
    kit::set_view(&v);
}

TEST_F(FormRunner, FailedValidationKeepsTheFocusUntilTheValueIsValid) {
    rt::PUBLIC("zugriff", "J");
    rt::PUBLIC("zweite", "  ");
    int calls = 0;
    rt::Array l = rt::array();
    input(l, "zugriff", 6, 35, "!", valid_jn("zugriff", &calls));
    input(l, "zweite", 7, 35);
    // "x" fails validation (call 1), "n" replaces it and passes (call 2), and Enter in the last
    // input then accepts the form.
    v.script().form().keys("x").key(kKeyEnter).keys("n").key(kKeyEnter).keys("ab").key(kKeyEnter);
    EXPECT_TRUE(readgui(l, "Netzwerkmeldung             "));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(rt::mvar("zugriff").text(), "N");
    EXPECT_EQ(rt::mvar("zweite").text(), "ab");
}

TEST_F(FormRunner, FocusStaysOnTheRefusedInput) {
    rt::PUBLIC("zugriff", "J");
    rt::PUBLIC("zweite", "  ");
    rt::Array l = rt::array();
    input(l, "zugriff", 6, 35, "!", valid_jn("zugriff"));
    input(l, "zweite", 7, 35);
    // After the refused "x", Tab does not move the focus either. The shown text is the upper-cased
    // "X".
    v.script().form().keys("x").key(kKeyEnter).key(kit::kKeyTab).key(kKeyEsc);
    EXPECT_FALSE(readgui(l, "T"));
    EXPECT_EQ(v.forms()[0].last.focus, 0);
    EXPECT_EQ(v.forms()[0].last.entries[0].text, "X");
}

TEST_F(FormRunner, EnterInTheLastInputAcceptsOnlyAFormWithoutButtons) {
    rt::PUBLIC("a", "J");
    {
        rt::Array l = rt::array();
        input(l, "a", 3, 5, "!");
        v.script().form().key(kKeyEnter);
        EXPECT_TRUE(readgui(l, "ohne Schaltfelder"));
    }
    {
        rt::Array l = rt::array();
        input(l, "a", 3, 5, "!");
        // Entries are the input (0), OK (1) and Abbruch (2).
        exit_button(l, "OK", 0, kit::action::Accept);
        exit_button(l, "Abbruch", 25, kit::action::Cancel);
        // Enter moves to "OK", Tab to "Abbruch", Enter presses it.
        v.script().form().key(kKeyEnter).key(kit::kKeyTab).key(kKeyEnter);
        EXPECT_FALSE(readgui(l, "mit Schaltfeldern"));
        // Focus 2 is Abbruch, the button pressed.
        EXPECT_EQ(v.forms()[1].last.focus, 2);
    }
}

TEST_F(FormRunner, EscCancelsAndKeepsWhatWasLeftBefore) {
    rt::PUBLIC("erste", "   ");
    rt::PUBLIC("zweite", "   ");
    rt::Array l = rt::array();
    input(l, "erste", 3, 5);
    input(l, "zweite", 4, 5);
    v.script().form().keys("abc").key(kit::kKeyTab).keys("xyz").key(kKeyEsc);
    EXPECT_FALSE(readgui(l, "T"));
    EXPECT_EQ(kit::LASTKEY(), kit::inkey_code(kKeyEsc));
    // "abc" was written when Tab left the first input. "xyz" was never left, so Esc keeps zweite
    // unchanged.
    EXPECT_EQ(rt::mvar("erste").text(), "abc");
    EXPECT_EQ(rt::mvar("zweite").text(), "   ");
}

TEST_F(FormRunner, ButtonsEndTheFormWithTheirExitCodes) {
    rt::PUBLIC("a", "J");
    for (auto [caption, expected] : {std::pair{"OK", true}, std::pair{"Abbruch", false}}) {
        rt::Array l = rt::array();
        input(l, "a", 3, 5, "!");
        exit_button(l, "OK", 0, kit::action::Accept);
        exit_button(l, "Abbruch", 25, kit::action::Cancel);
        v.script().form().keys("n").click(caption);
        EXPECT_EQ(readgui(l, "T"), expected) << caption;
        // The typed text reached the variable when the button was pressed.
        EXPECT_EQ(rt::mvar("a").text(), "N");
        // The variable is reset so the second round starts from "J" again.
        rt::assign("a", "J");
    }
}

TEST_F(FormRunner, ClosingTheWindowCountsAsCancel) {
    rt::Array l = rt::array();
    text(l, "Nur Text", 1, 1);
    v.script().form().close();
    EXPECT_FALSE(readgui(l, "T"));
}

TEST_F(FormRunner, AcceptingRunsTheValidationOfTheFocusedInput) {
    rt::PUBLIC("a", "J");
    int calls = 0;
    rt::Array l = rt::array();
    input(l, "a", 3, 5, "!", valid_jn("a", &calls));
    exit_button(l, "OK", 0, kit::action::Accept);
    // The first click on OK runs the validation of the focused input on "X" and is refused. The
    // second click, after "j", passes.
    v.script().form().keys("x").click("OK").keys("j").click("OK");
    EXPECT_TRUE(readgui(l, "T"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(rt::mvar("a").text(), "J");
}

// The handler sees every event first; its action codes steer the runner.
TEST_F(FormRunner, KeyHandlerCodes) {
    rt::PUBLIC("a", " ");
    rt::PUBLIC("b", " ");
    rt::PUBLIC("c", " ");
    std::vector<std::pair<int, int>> seen;
    // The handler of the device capture form, plus Ctrl+E confirming and F2 cancelling.
    rt::Value handler = rt::block([&](std::span<rt::Value> p) {
        // The handler gets 8 parameters: the event code first and the key second. A non-numeric
        // key is counted as 0.
        EXPECT_EQ(p.size(), 8u);
        int ev = static_cast<int>(p[0].num());
        int key = p[1].is_number() ? static_cast<int>(p[1].num()) : 0;
        seen.push_back({ev, key});
        if (ev != kit::kEvKeyboard) return rt::Value(kit::action::Default);
        switch (key) {
            case kit::kKeyPgDn: return rt::Value(kit::action::Accept);
            case kit::kKeyTab:
            case kit::kKeyDown: return rt::Value(kit::action::Next);
            case kit::kKeyShiftTab:
            case kit::kKeyUp: return rt::Value(kit::action::Previous);
            case kit::key_ctrl('E'): return rt::Value(kit::action::Confirm);
            case kit::key_f(2): return rt::Value(kit::action::Cancel);
            default: return rt::Value(kit::action::Default);
        }
    });
    rt::Array l = rt::array();
    input(l, "a", 9, 15);
    input(l, "b", 10, 15);
    input(l, "c", 11, 15);
    exit_button(l, "OK", 0, kit::action::Accept);
    // Down to b, Down to c, Up to b, type, Ctrl+E confirms b and moves to c, PgDn accepts.
    v.script().form().key(kit::kKeyDown).key(kit::kKeyDown).key(kit::kKeyUp).keys("x").key(kit::key_ctrl('E')).keys("y")
        .key(kit::kKeyPgDn);
    EXPECT_TRUE(readgui(l, "T", handler));
    EXPECT_EQ(rt::mvar("b").text(), "x");
    EXPECT_EQ(rt::mvar("c").text(), "y");
    ASSERT_GE(seen.size(), 1u);
    // The first Down reaches the handler before the runner moves the focus.
    EXPECT_EQ(seen[0], (std::pair{kit::kEvKeyboard, kit::kKeyDown}));
    EXPECT_EQ(seen.back(), (std::pair{kit::kEvKeyboard, kit::kKeyPgDn}));

    // Enter is left to the runner (Default); the handler's Cancel cancels.
    rt::Array l2 = rt::array();
    input(l2, "a", 9, 15);
    input(l2, "b", 10, 15);
    // Enter gets Default and moves the focus to b. "q" is typed there and F2 cancels.
    v.script().form().key(kKeyEnter).keys("q").key(kit::key_f(2));
    EXPECT_FALSE(readgui(l2, "T", handler));
    EXPECT_EQ(v.forms()[1].last.focus, 1);
    EXPECT_EQ(rt::mvar("b").text(), "x");  // not left, so not written
}

TEST_F(FormRunner, DisplayEntriesShowTheCurrentValue) {
    rt::PUBLIC("kundenname", std::string(30, ' '));
    rt::Array l = rt::array();
    // A code block as the text makes a display entry. It is evaluated again, so "Maier" shows
    // after Suchen has run.
    text(l, rt::block([](std::span<rt::Value>) { return rt::mvar("kundenname"); }), 8.5, 50);
    button(l, "Suchen", 37, 0, [](std::span<rt::Value>) {
        rt::assign("kundenname", "Maier");
        return rt::Value();
    });
    exit_button(l, "OK", 25, kit::action::Accept);
    v.script().form().click("Suchen").click("OK");
    EXPECT_TRUE(readgui(l, "T"));
    EXPECT_TRUE(v.forms()[0].opened.entries[0].display);
    EXPECT_EQ(v.forms()[0].opened.entries[0].text, std::string(30, ' '));
    EXPECT_EQ(v.forms()[0].last.entries[0].text, "Maier");
}

// A button action runs a J/N question; its form returns to the one below it.
TEST_F(FormRunner, NestedFormFromAButtonAction) {
    rt::PUBLIC("translw", "C");
    rt::PUBLIC("lzantwort", "J");
    rt::PUBLIC("geleert", false);
    rt::Array outer = rt::array();
    input(outer, "translw", 14.35, 25, "!");
    button(outer, "Transfer leeren", 37, 83, [](std::span<rt::Value>) {
        rt::Array q = rt::array();  // the question's own list
        text(q, "Sollen die Transferliste komplett geleert werden J/N ", 3, 5);
        input(q, "lzantwort", 2.85, 58, "!", valid_jn("lzantwort"));
        // The nested readgui uses the second scripted form. Its depth is 2 because the outer form
        // is still open.
        bool ok = readgui(q, "Transferdatei leeren   ");
        if (ok && rt::mvar("lzantwort").text() == "J") rt::assign("geleert", true);
        return rt::Value(true);
    });
    exit_button(outer, "OK", 0, kit::action::Accept);
    v.script().form().keys("d").click("Transfer leeren").click("OK");
    v.script().form().keys("j").key(kKeyEnter);
    EXPECT_TRUE(readgui(outer, "Erfassung"));
    EXPECT_TRUE(rt::mvar("geleert").logical());
    ASSERT_EQ(v.forms().size(), 2u);
    EXPECT_EQ(v.forms()[1].opened.depth, 2);
    EXPECT_EQ(v.forms()[1].opened.title, "Transferdatei leeren   ");
    // The typed "d" is upper-cased by "!" and written into translw.
    EXPECT_EQ(rt::mvar("translw").text(), "D");
    EXPECT_EQ(v.current_form(), nullptr);
}

TEST_F(FormRunner, GetListIsEmptiedInPlaceByTheFormLoopNotByTheRunner) {
    rt::PUBLIC("a", "J");
    rt::Array l = rt::array();
    rt::Array holder = l;  // another variable holding the same list
    input(l, "a", 3, 5);
    v.script().form().key(kKeyEnter);
    // The runner leaves its one entry in the list.
    EXPECT_TRUE(kit::DC_READGUI({l, "T"}));
    EXPECT_EQ(l->size(), 1u);
    // holder refers to the same array as l, so emptying l empties holder as well.
    rt::ASIZE(l, 0);
    EXPECT_TRUE(holder->empty());
}

// After "Transfer leeren" selected another area, the inputs still write the capture record.
TEST_F(FormRunner, FieldLinkKeepsItsWorkArea) {
    FakeFields fields;
    fields.add(29, "KETYP", "               ");
    fields.add(99, "OBNR", "        ");
    fields.selected = 29;
    rt::set_field_access(&fields);
    rt::PUBLIC("ketyp", "Variable");
    rt::Array l = rt::array();
    // An unaliased name that is a field of the selected area binds to that field rather than to
    // the variable ketyp, which stays "Variable".
    input(l, "ketyp", 9.35, 15);
    button(l, "Transfer leeren", 37, 83, [&](std::span<rt::Value>) {
        fields.selected = 99;
        return rt::Value(true);
    });
    exit_button(l, "Abbruch", 25, kit::action::Cancel);
    // Tab leaves the input after the area switch to 99. The field's value "Therma", padded to 15,
    // still goes to area 29.
    v.script().form().keys("Therma").click("Transfer leeren").key(kit::kKeyTab).click("Abbruch");
    EXPECT_FALSE(readgui(l, "T"));
    // The view of fields is removed before the local fields object goes away at the end of the
    // test.
    rt::set_field_access(nullptr);
    EXPECT_EQ(fields.areas[29]["KETYP"].text(), "Therma         ");
    EXPECT_EQ(rt::mvar("ketyp").text(), "Variable");
}

TEST_F(FormRunner, MPrefixAlwaysBindsTheVariable) {
    FakeFields fields;
    fields.add(35, "FFZ", 30.0);
    fields.selected = 35;
    rt::set_field_access(&fields);
    rt::PUBLIC("ffz", 14.0);
    rt::Array l = rt::array();
    // With "m->" the input binds to the variable even though FFZ is a field of the selected area.
    // The field keeps 30.
    input(l, "m->ffz", 33, 30, "99");
    v.script().form().keys("21").key(kKeyEnter);
    EXPECT_TRUE(readgui(l, "T"));
    rt::set_field_access(nullptr);
    EXPECT_DOUBLE_EQ(rt::mvar("ffz").num(), 21.0);
    EXPECT_DOUBLE_EQ(fields.areas[35]["FFZ"].num(), 30.0);
}

TEST_F(FormRunner, ObjectAnchorReceivesTheFrameObject) {
    rt::PUBLIC("oStatic1");
    rt::Array l = rt::array();
    rt::AADD(l, kit::DC_GETTEMPLATE(1, 1));
    kit::DC_GETLISTSET(l, kit::setting::Width, 200);
    kit::DC_GETLISTSET(l, kit::setting::Height, 40);
    // With "O", the anchor block receives the frame object and stores it in oStatic1.
    kit::DC_GETLISTSET(l, kit::setting::Anchor, kit::DC_GETANCHORCB("oStatic1", "O"));
    kit::DC_GETLISTSET(l, kit::setting::List37, rt::array_of(5));
    v.script().form().key(kKeyEnter);
    EXPECT_TRUE(readgui(l, "T"));
    ASSERT_TRUE(rt::mvar("oStatic1").is_object());
    EXPECT_EQ(v.forms()[0].opened.grid_cols, 200);
}

TEST_F(FormRunner, F1BoundTwiceRunsOncePerPressAndNotWhileItRuns) {
    int runs = 0;
    rt::Value help = rt::block([&](std::span<rt::Value>) {
        ++runs;
        // The help opens a form of its own; F1 there does nothing.
        rt::Array q = rt::array();
        text(q, "Hilfe", 1, 1);
        readgui(q, "Hilfe");
        return rt::Value(true);
    });
    kit::DC_SETKEYACTIVE(true);
    // F1 is bound twice, through SETKEY and through SETAPPEVENT, and both bindings run the same
    // help block.
    kit::SETKEY(kit::kInkeyF1, help);
    kit::SETAPPEVENT(kit::kKeyF1, rt::block([help](std::span<rt::Value> a) {
        EXPECT_EQ(a.size(), 3u);
        return rt::EVAL(help, {});
    }));
    rt::PUBLIC("a", "J");
    rt::Array l = rt::array();
    input(l, "a", 3, 5);
    // Each F1 opens help, which takes the next scripted form: the first holds F1 (ignored while
    // help runs) and Esc, the second holds Enter. Outer Enter then accepts, so help runs twice.
    v.script().form().key(kit::kKeyF1).key(kit::kKeyF1).key(kKeyEnter);
    v.script().form().key(kit::kKeyF1).key(kKeyEsc);
    v.script().form().key(kKeyEnter);
    EXPECT_TRUE(readgui(l, "T"));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(kit::LASTKEY(), kit::inkey_code(kKeyEnter));
}

TEST_F(FormRunner, InkeyEndsEarlyOnAKeyAndConsumesIt) {
    // The scripted key comes after 2 seconds on the virtual clock, so INKEY(10) returns at 2
    // instead of waiting 10.
    v.script().inkey().wait(2).keys("x");
    EXPECT_EQ(kit::INKEY(10), 'x');
    EXPECT_DOUBLE_EQ(v.clock(), 2);
    EXPECT_EQ(kit::LASTKEY(), 'x');
    // Without a key the whole wait passes on the virtual clock.
    EXPECT_EQ(kit::INKEY(10), 0);
    EXPECT_DOUBLE_EQ(v.clock(), 12);
    v.script().inkey().key(kit::kKeyF1);
    // F1 from INKEY is given as the inkey code, which is distinct from the event key code kKeyF1.
    EXPECT_EQ(kit::INKEY(0), kit::kInkeyF1);
}

TEST_F(FormRunner, ScriptThatRunsOutFailsClearly) {
    rt::PUBLIC("a", "J");
    rt::Array l = rt::array();
    input(l, "a", 3, 5);
    // The script has no key that ends the form, so the runner throws a ScriptError naming the
    // form's title.
    v.script().form().keys("n");
    try {
        readgui(l, "Netzwerkmeldung");
        FAIL() << "no error";
    } catch (const kit::scripted::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("Netzwerkmeldung"), std::string::npos) << e.what();
    }
    // The form was closed on the way out; the next form starts clean.
    EXPECT_EQ(v.current_form(), nullptr);
    rt::Array l2 = rt::array();
    input(l2, "a", 3, 5);
    // No scripted form is left, so the next form throws at once.
    EXPECT_THROW(readgui(l2, "ohne Skript"), kit::scripted::ScriptError);
}

TEST_F(FormRunner, ErrorInABlockLeavesThroughTheRunner) {
    rt::Array l = rt::array();
    button(l, "Fehler", 37, 0, [](std::span<rt::Value>) -> rt::Value { throw rt::Error("kaputt", "TEST"); });
    v.script().form().click("Fehler");
    EXPECT_THROW(readgui(l, "T"), rt::Error);
    EXPECT_EQ(v.current_form(), nullptr);
    // After the error, neither the view nor the runner holds a current form.
    EXPECT_EQ(kit::FormRunner::current(), nullptr);
}

TEST_F(FormRunner, FormRecordShowsKindsPositionsAndCaptions) {
    rt::PUBLIC("arbdatum", rt::make_date(2026, 12, 14));
    rt::SET(rt::SET_DATEFORMAT, "dd.mm.yy");
    rt::Array l = rt::array();
    text(l, "Bearbeitungsdatum   ", 34, 48);
    input(l, "arbdatum", 33.85, 67, "@D");
    v.script().form().key(kKeyEnter);
    EXPECT_TRUE(readgui(l, "QOR Service - Anlagenerfassung  "));
    const kit::FormState& f = v.forms()[0].opened;
    EXPECT_EQ(f.title, "QOR Service - Anlagenerfassung  ");
    ASSERT_EQ(f.entries.size(), 2u);
    EXPECT_EQ(f.entries[0].kind, kit::EntryKind::Text);
    EXPECT_EQ(f.entries[0].text, "Bearbeitungsdatum   ");
    EXPECT_DOUBLE_EQ(f.entries[1].row, 33.85);
    EXPECT_DOUBLE_EQ(f.entries[1].col, 67);
    // The date appears under the dd.mm.yy format as "14.12.26".
    EXPECT_EQ(f.entries[1].text, "14.12.26");
    // The text entry takes no focus, so the focus starts on the input at position 1.
    EXPECT_EQ(f.focus, 1);
}
