// MODULSPERRE in the scripted view.
#include <gtest/gtest.h>

#include "frame/installation.h"
#include "frame/module_notice.h"
#include "runtime/text.h"

namespace {

class ModuleNotice : public test::Installation {};

// MODULSPERRE replaces wnr with "S9014   " and shows a box with a wait of 6. The header is 80
// spaces, the eight-character number and 3 spaces. Passing an empty text replaces the notice line
// with an empty line.
TEST_F(ModuleNotice, ModulsperreShowsTheNoticeAndKeepsTheFormNumber) {
    rt::PUBLIC("wnr", "S9999   ");
    rt::PUBLIC("textfont1", "10.Verdana.bold");
    EXPECT_TRUE(frame::MODULSPERRE());
    ASSERT_EQ(view.boxes().size(), 1u);
    EXPECT_EQ(view.boxes()[0].lines.at(0), rt::SPACE(80) + "S9014   " + rt::SPACE(3));
    EXPECT_EQ(view.boxes()[0].lines.at(1), "Modul wird überarbeitet "_cp);
    EXPECT_EQ(view.boxes()[0].wait, 6);
    EXPECT_EQ(rt::mvar("wnr").text(), "S9014   ");
    EXPECT_TRUE(frame::MODULSPERRE(rt::Value("")));
    EXPECT_EQ(view.boxes().at(1).lines.at(1), "");
}

}  // namespace
