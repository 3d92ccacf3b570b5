/*
 * Checks the runtime's text functions: trimming, slicing with LEFT, RIGHT and SUBSTR, searching,
 * padding, number formatting with STR, VAL and INT, EMPTY over each value type, HARDCR and MEMORY.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/text.h"

using namespace rt;

TEST(Text, TrimCutsBlanksOnlyOnItsOwnSide) {
    EXPECT_EQ(ALLTRIM("  a b  "), "a b");
    EXPECT_EQ(TRIM("  a  "), "  a");
    EXPECT_EQ(LTRIM("  a  "), "a  ");
    EXPECT_EQ(ALLTRIM("   "), "");
}

struct SliceCase {
    std::string s;
    long a, b;
    std::string left, right, sub;
};

TEST(Text, LeftRightSubstrEdges) {
    // Columns: the text, the count for LEFT and RIGHT that is also SUBSTR's start, SUBSTR's
    // length, then the three results; a count beyond the length gives the whole text, and a count
    // of 0 gives nothing.
    const SliceCase cases[] = {
        {"abcdef", 2, 3, "ab", "ef", "bcd"},
        {"abcdef", 0, 0, "", "", ""},
        {"abcdef", -1, 2, "", "", "f"},  // negative start counts from the end
        {"abc", 10, 1, "abc", "abc", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LEFT(c.s, c.a), c.left) << c.s << " " << c.a;
        EXPECT_EQ(RIGHT(c.s, c.a), c.right) << c.s << " " << c.a;
        EXPECT_EQ(SUBSTR(c.s, c.a, c.b), c.sub) << c.s << " " << c.a;
    }
    EXPECT_EQ(SUBSTR("abcdef", 3), "cdef");
}

TEST(Text, AtAndContains) {
    // AT counts from 1 and gives 0 when not found; an empty needle is never found, and IN is
    // likewise false for an empty text.
    EXPECT_EQ(AT(",", "J,1024,x"), 2);
    EXPECT_EQ(AT(",", "J"), 0);
    EXPECT_EQ(AT("", "abc"), 0);
    EXPECT_TRUE(IN("J", "JN"));
    EXPECT_TRUE(IN(" ", "OK "));
    EXPECT_FALSE(IN("X", "JN"));
    EXPECT_FALSE(IN("", "JN"));
}

TEST(Text, SpaceReplicatePad) {
    EXPECT_EQ(SPACE(3), "   ");
    EXPECT_EQ(SPACE(-1), "");
    EXPECT_EQ(REPLICATE("_", 0), "");
    EXPECT_EQ(REPLICATE("_", -5), "");
    EXPECT_EQ(REPLICATE("ab", 2), "abab");
    EXPECT_EQ(PADR("abc", 5), "abc  ");
    EXPECT_EQ(PADR("abcdef", 3), "abc");
    EXPECT_EQ(PADL("7", 3, '0'), "007");
    EXPECT_EQ(PADC("ab", 6), "  ab  ");
}

TEST(Text, StrWidthAndDecimals) {
    // STR right-aligns in the given width, ten wide when none is given; a number too wide fills
    // the width with asterisks, and -0.001 rounded to two places shows without a minus sign.
    EXPECT_EQ(STR(1234, 7), "   1234");
    EXPECT_EQ(STR(19.5, 6, 2), " 19.50");
    EXPECT_EQ(STR(12345678, 7), "*******");
    EXPECT_EQ(STR(42), "        42");
    EXPECT_EQ(STR(-0.001, 5, 2), " 0.00");
}

// What is no number, or infinite, is stored and shown as a number too wide for its width.
TEST(Text, StrOfNanAndInfinityIsAnOverflow) {
    // Both signs of NaN and of infinity are tried, each with an explicit width and with the
    // default of ten.
    for (double n : {std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_EQ(STR(n, 5, 2), "*****") << n;
        EXPECT_EQ(STR(n), std::string(10, '*')) << n;
    }
}

TEST(Text, ValAndInt) {
    // VAL skips leading blanks and reads up to the first character that cannot continue the
    // number, giving 0 when nothing can start one.
    EXPECT_EQ(VAL("  12.5xyz"), 12.5);
    EXPECT_EQ(VAL("abc"), 0);
    EXPECT_EQ(VAL("-3"), -3);
    EXPECT_EQ(VAL("12,5"), 12);  // a comma ends the number
    // INT cuts toward zero: -7.9 gives -7, not -8.
    EXPECT_EQ(INT(7.9), 7);
    EXPECT_EQ(INT(-7.9), -7);
}

TEST(Text, EmptyOfEveryType) {
    EXPECT_TRUE(EMPTY(Value()));
    // A text of only blanks, carriage returns, line feeds and tabs counts as empty, as do zero,
    // false, the empty date and an empty array.
    EXPECT_TRUE(EMPTY(Value(" \r\n\t")));
    EXPECT_FALSE(EMPTY(Value(" x")));
    EXPECT_TRUE(EMPTY(Value(0)));
    EXPECT_TRUE(EMPTY(Value(false)));
    EXPECT_TRUE(EMPTY(Value(Date{})));
    EXPECT_TRUE(EMPTY(Value(array())));
    EXPECT_FALSE(EMPTY(Value(array({1}))));
}

// A soft return is 141 followed by a line feed; a 141 alone is the letter "ì" of code page
// 850 and stays, wherever it stands.
struct HardCrCase {
    const char* what;
    std::string in, out;
};
// Prints a case by its name alone, so a failing parameter shows as that name rather than as raw
// bytes.
void PrintTo(const HardCrCase& c, std::ostream* os) { *os << c.what; }

class HardCr : public ::testing::TestWithParam<HardCrCase> {};

TEST_P(HardCr, ConvertsSoftReturnsOnly) { EXPECT_EQ(HARDCR(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Texts, HardCr,
    ::testing::Values(HardCrCase{"SoftReturn", "a\x8d\nb", "a\r\nb"},
                      HardCrCase{"TwoSoftReturns", "\x8d\n\x8d\n", "\r\n\r\n"},
                      HardCrCase{"LetterAtTheEnd", "Caf\x8d", "Caf\x8d"},
                      HardCrCase{"LetterInsideAText", "Caf\x8d Bar", "Caf\x8d Bar"},
                      HardCrCase{"LetterBeforeAHardReturn", "Caf\x8d\r\nx", "Caf\x8d\r\nx"},
                      HardCrCase{"LetterBeforeASoftReturn", "Caf\x8d\x8d\nx", "Caf\x8d\r\nx"},
                      HardCrCase{"LineFeedAlone", "a\nb", "a\nb"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Text, MemoryReportsSomething) { EXPECT_GT(MEMORY(0), 0); }
