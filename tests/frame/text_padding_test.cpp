// LEERZU.
#include <gtest/gtest.h>

#include "frame/text_padding.h"

namespace {

TEST(TextPadding, Leerzu) {
    EXPECT_EQ(frame::LEERZU("AB", 5, "*"), "AB***");
    EXPECT_EQ(frame::LEERZU("ABCDEF", 5, "*"), "ABCDEF");
    EXPECT_EQ(frame::LEERZU("AB", 5, "-+"), "AB-+-+-+");  // a longer fill text is repeated whole
}

}  // namespace
