/*
 * Checks the runtime's date functions under the format dd.mm.yy and epoch 1950, set before each
 * test: two-digit year input, empty dates, century display, the DTOS storage form and the parts of
 * a date.
 */
#include <gtest/gtest.h>

#include "runtime/dates.h"
#include "runtime/settings.h"
#include "support/process_state.h"

using namespace rt;

class Dates : public ::testing::Test {
protected:
    void SetUp() override {
        SET(SET_DATEFORMAT, "dd.mm.yy");
        SET(SET_EPOCH, 1950);
    }
    test::ProcessState state;
};

TEST_F(Dates, TwoDigitYearsAroundTheEpoch) {
    struct {
        const char* text;
        int year;
    } cases[] = {{"01.01.49", 2049}, {"01.01.50", 1950}, {"31.12.99", 1999}, {"24.12.21", 2021}, {"01.01.00", 2000}};
    for (const auto& c : cases) {
        Date d = CTOD(c.text);
        EXPECT_EQ(YEAR(d), c.year) << c.text;
        EXPECT_EQ(DTOC(d), c.text);
    }
}

TEST_F(Dates, InvalidAndBlankTextsGiveTheEmptyDate) {
    EXPECT_TRUE(CTOD("31.02.21").empty());
    EXPECT_TRUE(CTOD("  .  .  ").empty());
    EXPECT_TRUE(CTOD("").empty());
    EXPECT_EQ(DTOC(Date{}), "  .  .  ");
}

TEST_F(Dates, CenturyDisplayAndFourDigitInput) {
    // A four-digit year is read though the format has two; only after SET CENTURY ON does DTOC
    // show all four digits.
    Date d = CTOD("05.03.2031");
    EXPECT_EQ(YEAR(d), 2031);
    SET(SET_CENTURY, "ON");
    EXPECT_EQ(DTOC(d), "05.03.2031");
}

TEST_F(Dates, StorageForm) {
    Date d = make_date(2026, 12, 14);
    EXPECT_EQ(DTOS(d), "20261214");
    EXPECT_EQ(STOD("20261214"), d);
    // The empty date is eight blanks in storage form, and eight blanks read back as empty.
    EXPECT_EQ(DTOS(Date{}), "        ");
    EXPECT_TRUE(STOD("        ").empty());
}

TEST_F(Dates, WeekdayCountsFromSundayAsOne) {
    Date d = make_date(2021, 12, 24);  // a Friday
    EXPECT_EQ(DOW(d), 6);
    EXPECT_EQ(MONTH(d), 12);
    EXPECT_EQ(DAY(d), 24);
    EXPECT_EQ(DOW(make_date(2000, 1, 2)), 1);  // Sunday
}
