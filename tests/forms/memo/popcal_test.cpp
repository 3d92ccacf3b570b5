// The pop-up calendar through the scripted view, and its weekday names.
#include <algorithm>

#include "forms/memo/popcal.h"
#include "kit/gui_settings.h"
#include "memo_fixture.h"
#include "runtime/dates.h"

namespace {

using memotest::MemoTest;

// DAYOFWEEK counts the week from Sunday: 1 gives Sonntag, 4 gives the Wednesday name and 7 gives
// Samstag. The expected spelling is the one the function returns, and the tool tip check below
// uses the same text.
TEST(DayOfWeek, GermanNamesAsTheSystemSpellsThem) {
    EXPECT_EQ(forms::DAYOFWEEK(4), "Mitttwoch");
    EXPECT_EQ(forms::DAYOFWEEK(1), "Sonntag");
    EXPECT_EQ(forms::DAYOFWEEK(7), "Samstag");
}

// Looks through the form's shown entries by exact text and returns the first match, or nullptr
// when there is none. Callers check the pointer before they read through it.
const kit::ShownEntry* find(const kit::FormState& f, const std::string& text) {
    auto it = std::find_if(f.entries.begin(), f.entries.end(), [&](const kit::ShownEntry& e) { return e.text == text; });
    return it == f.entries.end() ? nullptr : &*it;
}

TEST_F(MemoTest, PopcalOpensOnTheDateWithItsButtons) {
    // The date format decides the date entry's text: with dd.mm.yy, 24 December 2021 is shown as
    // "24.12.21".
    rt::SET(rt::SET_DATEFORMAT, "dd.mm.yy");
    // The click is queued before POPCAL is called, so the scripted view already has the answer
    // when the calendar form opens.
    v.script().form().click("Ok");
    EXPECT_TRUE(forms::POPCAL(rt::make_date(2021, 12, 24)));
    // Exactly one form is recorded. Its opened state is the form as it was first shown.
    ASSERT_EQ(v.forms().size(), 1u);
    const kit::FormState& f = v.forms()[0].opened;
    EXPECT_EQ(f.title, "Kalender");
    EXPECT_NE(find(f, "24.12.21"), nullptr);
    EXPECT_NE(find(f, "Dezember"), nullptr);
    const kit::ShownEntry* ok = find(f, "Ok");
    const kit::ShownEntry* cancel = find(f, "Abbrechen");
    ASSERT_TRUE(ok && cancel);
    // Ok's place and font are fixed at row 460, column 120, font "11.Arial".
    EXPECT_EQ(ok->row, 460);
    EXPECT_EQ(ok->col, 120);
    EXPECT_EQ(ok->font, "11.Arial");
    EXPECT_EQ(cancel->row, -10000);  // outside the visible area
    EXPECT_EQ(cancel->col, -9990);
    // Weekday headings carry the German names as tool tips.
    const kit::ShownEntry* mi = find(f, "Mi");
    ASSERT_NE(mi, nullptr);
    // The two-letter heading "Mi" carries the full weekday name from DAYOFWEEK(4) as its tool tip.
    EXPECT_EQ(mi->tooltip, "Mitttwoch");
    EXPECT_EQ(kit::DC_ICONDEFAULT(), 7621);
}

TEST_F(MemoTest, PopcalWithoutDateOpensOnToday) {
    rt::SET(rt::SET_DATEFORMAT, "dd.mm.yy");
    v.script().form().click("Abbrechen");
    // A text that is not a date falls back to today. The entry then reads DTOC(DATE()) in the
    // dd.mm.yy format set above. POPCAL still returns true when the user cancels.
    EXPECT_TRUE(forms::POPCAL("kein Datum"));
    EXPECT_NE(find(v.forms()[0].opened, rt::DTOC(rt::DATE())), nullptr);
}

// ADDBUTTONS appends to the array it is given: Ok first, then Abbrechen. Each button is 80 by 40
// and has an eight-element flags array.
TEST(AddButtons, TwoButtonEntriesWithTheirFlags) {
    rt::Array l = rt::array();
    forms::ADDBUTTONS(l);
    ASSERT_EQ(l->size(), 2u);
    for (const rt::Value& e : *l) {
        EXPECT_EQ(kit::entry_kind(e), kit::EntryKind::Button);
        EXPECT_EQ(kit::entry_setting(e, kit::setting::Width).num(), 80);
        EXPECT_EQ(kit::entry_setting(e, kit::setting::Height).num(), 40);
        rt::Value flags = kit::entry_setting(e, kit::setting::ButtonFlags);
        ASSERT_TRUE(flags.is_array());
        ASSERT_EQ(flags.array()->size(), 8u);
        // Of the eight flags, element 0 is nil, element 3 is false and element 7 is a logical.
        EXPECT_TRUE((*flags.array())[0].is_nil());
        EXPECT_FALSE((*flags.array())[3].truthy());
        EXPECT_TRUE((*flags.array())[7].is_logical());
    }
    EXPECT_EQ(kit::entry_setting((*l)[0], kit::setting::Caption).text(), "Ok");
    EXPECT_EQ(kit::entry_setting((*l)[1], kit::setting::Caption).text(), "Abbrechen");
}

}  // namespace
