/*
 * Checks the runtime's equality of values: text "=" under both SET EXACT settings, "==" which
 * ignores that setting, and "=" between numbers, logicals, empty values and mixed types.
 */
#include <gtest/gtest.h>

#include "runtime/compare.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "support/process_state.h"

using namespace rt;

struct CmpCase {
    const char* a;
    const char* b;
    bool inexact;  // "=" with SET EXACT OFF
    bool exact;    // "=" with SET EXACT ON
    bool same;     // "=="
};

TEST(Compare, TextsUnderBothExactSettings) {
    test::ProcessState state;
    // With EXACT off a text equals when it starts with the right one, so "abc" = "" holds; with
    // EXACT on trailing blanks are ignored on either side, so "ab" = "ab " holds.
    const CmpCase cases[] = {
        {"abc", "ab", true, false, false},
        {"ab", "abc", false, false, false},
        {"ab ", "ab", true, true, false},
        {"ab", "ab ", false, true, false},
        {"abc", "", true, false, false},
        {"", "", true, true, true},
        {"LEERFELD", "LEER", true, false, false},
        {"J", "J", true, true, true},
        {"UGLPFAD", "UGL", true, false, false},
    };
    for (const auto& c : cases) {
        // EXACT is reset for every row, and exact_eq is checked under both settings to show it
        // ignores them.
        SET(SET_EXACT, "OFF");
        EXPECT_EQ(eq(c.a, c.b), c.inexact) << '"' << c.a << "\" = \"" << c.b << '"';
        EXPECT_EQ(exact_eq(c.a, c.b), c.same);
        SET(SET_EXACT, "ON");
        EXPECT_EQ(eq(c.a, c.b), c.exact) << '"' << c.a << "\" = \"" << c.b << "\" exact";
        EXPECT_EQ(exact_eq(c.a, c.b), c.same);
    }
}

TEST(Compare, OtherTypes) {
    EXPECT_TRUE(eq(3, 3.0));
    EXPECT_FALSE(eq(3, 4));
    EXPECT_TRUE(eq(true, true));
    EXPECT_TRUE(eq(Value(), Value()));
    EXPECT_FALSE(eq(Value(), "x"));
    // A number against a text throws rather than yielding false.
    EXPECT_THROW(eq(1, "1"), Error);
}
