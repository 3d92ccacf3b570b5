// ZU, ZUNEU, CLOSEDATEI and FIELDEX on real tables in a temporary data root.
#include <gtest/gtest.h>

#include "dbf/xbase.h"
#include "frame/installation.h"
#include "frame/table_areas.h"

namespace {

class WorkAreas : public test::Installation {
protected:
    void SetUp() override {
        test::Installation::SetUp();
        // Tables t3, t4 and t5 are opened in areas 3, 4 and 5 under their own names as aliases.
        // ALIAS reports those names in upper case.
        for (int area : {3, 4, 5}) {
            std::string name = "t" + std::to_string(area);
            db::DBCREATE("C:\\" + name, {{"INFO", 'C', 10, 0}, {"NR", 'N', 4, 0}});
            db::DBSELECTAREA(area);
            db::DBUSEAREA(false, "", "C:\\" + name, name, true);
        }
    }
};

TEST_F(WorkAreas, ZuClosesTheNamedAreasAndSelectsTheFormerAgain) {
    db::DBSELECTAREA(4);
    db::DBAPPEND();
    db::fput("INFO", "neu");
    db::DBSELECTAREA(5);
    // Area 9 is empty: nothing happens to it. The text "3" names area 3.
    EXPECT_TRUE(frame::ZU({rt::Value("3"), 9}));
    // ZU selects area 5 again, the area selected before the call, even though it closed area 3.
    EXPECT_EQ(db::SELECT(), 5);
    EXPECT_EQ(db::ALIAS(3), "");
    EXPECT_EQ(db::ALIAS(4), "T4");
    EXPECT_EQ(db::ALIAS(5), "T5");
}

TEST_F(WorkAreas, ZuWithTheCurrentAreaLeavesItSelectedAndEmpty) {
    db::DBSELECTAREA(4);
    EXPECT_TRUE(frame::ZU({"t4", 5}));  // an alias in any case
    // The current area is closed but not left: SELECT still gives 4.
    EXPECT_EQ(db::SELECT(), 4);
    EXPECT_FALSE(db::USED());
    EXPECT_EQ(db::ALIAS(3), "T3");
}

TEST_F(WorkAreas, ZuWithoutArgumentsCommitsAll) {
    db::DBSELECTAREA(3);
    db::DBAPPEND();
    db::fput("INFO", "gesichert");
    // Without arguments ZU commits and closes nothing, so area 3 keeps its table.
    EXPECT_TRUE(frame::ZU());
    EXPECT_EQ(db::ALIAS(3), "T3");
    // The committed record is in the file: a second program reads it.
    EXPECT_EQ(test::read_in_child([] {
                  db::DBSELECTAREA(1);
                  db::DBUSEAREA(false, "", "C:\\t3", "anders", true);
                  return db::RECCOUNT() == 1 ? db::fget("INFO").text() : std::string("leer");
              }),
              "gesichert ");
}

TEST_F(WorkAreas, ZuneuClosesWithoutCommitAndAtMostNine) {
    db::DBSELECTAREA(5);
    // Only the first nine arguments count. Area 3 comes first and is closed, while areas 1, 2 and
    // 6 to 11 hold no table. The tenth argument, area 4, is never reached.
    EXPECT_TRUE(frame::ZUNEU({3, 1, 2, 6, 7, 8, 9, 10, 11, 4}));
    EXPECT_EQ(db::ALIAS(3), "");
    EXPECT_EQ(db::ALIAS(4), "T4");  // the tenth argument is not taken
}

TEST_F(WorkAreas, Fieldex) {
    db::DBSELECTAREA(3);
    // Field names match in any case, but a trailing blank or a shortened name does not match.
    EXPECT_TRUE(frame::FIELDEX("info"));
    EXPECT_TRUE(frame::FIELDEX("Nr"));
    EXPECT_FALSE(frame::FIELDEX("INFO "));
    EXPECT_FALSE(frame::FIELDEX("INF"));
    // Area 20 has no table, so no name is a field there.
    db::DBSELECTAREA(20);
    EXPECT_FALSE(frame::FIELDEX("INFO"));
}

TEST_F(WorkAreas, ClosedateiSelectsTheFormerAreaAgain) {
    db::DBCREATE("C:\\t", {{"A", 'C', 1, 0}});
    db::DBSELECTAREA(3);
    db::DBUSEAREA(false, "", "C:\\t", "t", true);
    db::DBSELECTAREA(4);
    EXPECT_TRUE(frame::CLOSEDATEI(3));
    EXPECT_EQ(db::SELECT(), 4);
    EXPECT_EQ(db::ALIAS(3), "");
    EXPECT_TRUE(frame::CLOSEDATEI(9));  // an empty area
    db::DBUSEAREA(false, "", "C:\\t", "t", true);
    EXPECT_TRUE(frame::CLOSEDATEI("t"));
    EXPECT_EQ(db::SELECT(), 4);
    EXPECT_FALSE(db::USED());
}

}  // namespace
