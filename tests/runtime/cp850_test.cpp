/*
 * Checks conversion between UTF-8 and code page 850 bytes: the _cp literal, round trips, the hard
 * blank, unmappable characters, and UPPER and LOWER on accented letters.
 */
#include <gtest/gtest.h>

#include "runtime/cp850.h"
#include "runtime/text.h"

TEST(Cp850, LiteralIsConvertedToCodePageBytes) {
    std::string s = "übertragen"_cp;
    // One byte per letter: the ten letters stay ten bytes, ü becoming the single byte 0x81.
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 0x81);
    EXPECT_EQ(s.substr(1), "bertragen");
}

TEST(Cp850, GermanLettersRoundTrip) {
    const std::string utf8 = "ÄÖÜäöüß é ø";
    std::string cp = rt::from_utf8(utf8);
    EXPECT_EQ(cp, "ÄÖÜäöüß é ø"_cp);
    EXPECT_EQ(cp.size(), 11u);
    EXPECT_EQ(rt::to_utf8(cp), utf8);
}

TEST(Cp850, HardBlankIsNoBreakSpace) {
    std::string cp = "a\u00a0b"_cp;
    ASSERT_EQ(cp.size(), 3u);
    EXPECT_EQ(cp[1], rt::kHardBlank);
    EXPECT_EQ(rt::to_utf8(cp), "a\u00a0b");
}

TEST(Cp850, EveryByteRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // All 256 bytes, control bytes included, must come back from to_utf8 then from_utf8, so
    // to_utf8 gives no two bytes the same text.
    EXPECT_EQ(rt::from_utf8(rt::to_utf8(all)), all);
}

TEST(Cp850, UnmappableCharacterBecomesQuestionMark) { EXPECT_EQ(rt::from_utf8("a€b"), "a?b"); }

TEST(Cp850, UpperKeepsLengthAndMapsUmlauts) {
    EXPECT_EQ(rt::UPPER("müller straße öl ä"_cp), "MÜLLER STRAßE ÖL Ä"_cp);
    EXPECT_EQ(rt::UPPER("éàç"_cp), "ÉÀÇ"_cp);
    EXPECT_EQ(rt::LOWER("ÄÖÜ ABC"_cp), "äöü abc"_cp);
}
