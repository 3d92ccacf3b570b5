// NBOX line lists, the form header and the older message procedures.
#include <gtest/gtest.h>

#include "forms/form_header.h"
#include "forms/message_box.h"
#include "kit/entry.h"
#include "kit/keys.h"
#include "runtime/text.h"
#include "frame/installation.h"

namespace {

// Declares the public variables the message procedures read. wnr holds an eight-character form
// number and textfont1 holds the box font. w_rahmtext1, w_rahmtext2, wz and lStatus are declared
// here but given no value.
class Messages : public test::Installation {
protected:
    void SetUp() override {
        test::Installation::SetUp();
        for (const char* n : {"wnr", "textfont1", "w_rahmtext1", "w_rahmtext2", "wcol", "version", "stand", "wz",
                              "hz", "titelzeile", "lStatus"})
            rt::PUBLIC(n);
        rt::assign("wnr", "S9999   ");
        rt::assign("textfont1", "10.Verdana.bold");
        rt::assign("wcol", 200);
        rt::assign("hz", -0.15);
        rt::assign("version", "8.0.001");
        rt::assign("stand", "25.01.22");
        rt::assign("titelzeile", "");
    }
};

// For n from 1 to 8, nbox_lines gives a header plus n message lines, and the last line is
// msg[n-1]. For example, n=3 gives four lines ending in "c". msg has nine entries, but n=9 is
// still refused.
TEST_F(Messages, NboxLineLists) {
    std::vector<rt::Value> msg = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    for (int n = 1; n <= 8; ++n) {
        auto lines = forms::nbox_lines("EX0022  ", n, msg);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(n + 1)) << n;
        // The header trims the form number's trailing blanks: "EX0022  " becomes "EX0022". That
        // gives 80 spaces + 6 + 5 spaces = 91 characters.
        EXPECT_EQ(lines[0].text(), rt::SPACE(80) + "EX0022" + rt::SPACE(5));
        EXPECT_EQ(lines[0].text().size(), 91u);
        EXPECT_EQ(lines.back().text(), msg[n - 1].text());
    }
    // A count of 0, 9, the fraction 2.5 or -1 gives an empty list, not a shortened one.
    for (rt::Value n : {rt::Value(0), rt::Value(9), rt::Value(2.5), rt::Value(-1)})
        EXPECT_TRUE(forms::nbox_lines("S9999   ", n, msg).empty());
}

// NBOX takes the wait, the form number, the line count and the lines. The call with count 0
// returns true but shows no box, so three calls leave two boxes.
TEST_F(Messages, NboxShowsTheBoxWithItsWaitAndFont) {
    EXPECT_TRUE(forms::NBOX(5, rt::mvar("wnr"), 1, {"Text"}));
    EXPECT_TRUE(forms::NBOX(8, rt::mvar("wnr"), 4, {"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(forms::NBOX(5, rt::mvar("wnr"), 0, {"a"}));
    ASSERT_EQ(view.boxes().size(), 2u);
    EXPECT_EQ(view.boxes()[0].lines.size(), 2u);
    EXPECT_EQ(view.boxes()[0].wait, 5);
    EXPECT_EQ(view.boxes()[0].font, "10.Verdana.bold");
    EXPECT_FALSE(view.boxes()[0].question);
    // Count 4 with five texts gives the header plus four lines, so "e" is dropped.
    EXPECT_EQ(view.boxes()[1].lines.size(), 5u);
}

// KOPFLINIE ignores its argument and appends four entries to the caller's private GetList. The
// rule under the header is wcol-2 underscores, never fewer than 0: 200 gives 198, 150 gives 148,
// and 2 or 1 give 0.
TEST_F(Messages, KopflinieAppendsTheHeader) {
    rt::Frame caller("CALLER");
    rt::PRIVATE("GetList", rt::array());
    rt::assign("w_rahmtext1", "Kopf eins");
    rt::assign("w_rahmtext2", "");
    struct Case {
        int wcol;
        std::size_t rule;
    };
    for (Case c : {Case{200, 198}, Case{150, 148}, Case{2, 0}, Case{1, 0}}) {
        // A fresh array is made on each pass, because KOPFLINIE appends and the size check expects
        // exactly four.
        rt::Array GetList = rt::array();
        rt::assign("GetList", GetList);
        rt::assign("wcol", c.wcol);
        EXPECT_TRUE(forms::KOPFLINIE("ignoriert"));
        ASSERT_EQ(GetList->size(), 4u);
        EXPECT_EQ(kit::entry_setting((*GetList)[0], kit::setting::Caption).text(), "Kopf eins");
        EXPECT_EQ(kit::entry_setting((*GetList)[2], kit::setting::Caption).text(), std::string(c.rule, '_'));
        EXPECT_EQ(kit::entry_setting((*GetList)[2], kit::setting::Row).num(), 4);
        // The last entry is the trimmed form number followed by ten spaces, placed at column 150.
        EXPECT_EQ(kit::entry_setting((*GetList)[3], kit::setting::Caption).text(), "S9999" + rt::SPACE(10));
        EXPECT_EQ(kit::entry_setting((*GetList)[3], kit::setting::Col).num(), 150);
    }
}

TEST_F(Messages, MemzeigeAndVerzeige) {
    rt::Frame caller("CALLER");
    rt::PRIVATE("GetList", rt::array());
    // The queued Enter closes the box, because no wait is set.
    view.script().box().key(kit::kKeyEnter);  // the wait wz is unset: closed by the user
    EXPECT_TRUE(forms::MEMZEIGE());
    EXPECT_EQ(rt::mvar("wnr").text(), "S9003   ");
    ASSERT_EQ(view.boxes().size(), 1u);
    // The memory line starts with "Hauptspeicher: ", and the rest of the line contains no space.
    EXPECT_EQ(view.boxes()[0].lines.at(1).substr(0, 15), "Hauptspeicher: ");
    EXPECT_EQ(view.boxes()[0].lines.at(1).find(' ', 15), std::string::npos);
    // VERZEIGE builds its first GetList caption from the public version and stand values.
    EXPECT_TRUE(forms::VERZEIGE());
    EXPECT_EQ(kit::entry_setting(rt::mvar("GetList").array()->at(0), kit::setting::Caption).text(),
              "Version: 8.0.001 vom: 25.01.22");
}

TEST_F(Messages, MeldeboxWithAndWithoutInput) {
    rt::Frame caller("CALLER");
    rt::PRIVATE("GetList", rt::array());
    rt::PRIVATE("eingabe1", "J");
    // A blank variable name means no input: MELDEBOX returns truthy, adds one entry to GetList and
    // opens no form.
    EXPECT_TRUE(forms::MELDEBOX(0, 0, 0, 0, 3, 5, "Meldung", 0.5, "   ").truthy());
    EXPECT_EQ(rt::mvar("GetList").array()->size(), 1u);  // shows with the caller's next form
    EXPECT_TRUE(view.forms().empty());
    view.script().form().keys("n").key(kit::kKeyEnter);
    // With a variable name, a form opens and the typed "n" replaces the "J" in the caller's
    // eingabe1. MELDEBOX returns the name, sets lStatus and empties GetList.
    rt::Value r = forms::MELDEBOX(0, 0, 0, 0, 3, 5, "Weiter?", 0, "eingabe1");
    EXPECT_EQ(r.text(), "eingabe1");
    ASSERT_EQ(view.forms().size(), 1u);
    EXPECT_EQ(rt::mvar("eingabe1").text(), "n");
    EXPECT_TRUE(rt::mvar("lStatus").truthy());
    EXPECT_TRUE(rt::mvar("GetList").array()->empty());
}

}  // namespace
