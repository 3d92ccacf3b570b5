// The switch in the user table's field v725 and the tool's parameter text.
#include <gtest/gtest.h>

#include "frame/setres.h"

namespace {

TEST(SetresSwitch, ParameterTextPerField) {
    struct Case {
        const char* v725;
        std::optional<std::string> params;
    };
    // The tool is switched on only when the first comma field, with surrounding blanks ignored,
    // starts with J. The text between the first and second comma is appended unchanged. Without a
    // second comma it is empty, so "J,1024" gives a bare "setres ". Without any comma there is no
    // text.
    const Case cases[] = {
        {"J,1024 768,x", "/C c:\\qor\\setres 1024 768"},
        {"ja,800,1", "/C c:\\qor\\setres 800"},
        {"j,800,1", "/C c:\\qor\\setres 800"},
        {"JN,800,1", "/C c:\\qor\\setres 800"},
        {"J,1024", "/C c:\\qor\\setres "},
        {"  J, 1024 ,x  ", "/C c:\\qor\\setres  1024 "},
        {"N,1024,x", std::nullopt},
        {"J", std::nullopt},
        {"1024,768", std::nullopt},
        {",J,x", std::nullopt},
        {"", std::nullopt},
        {"     ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(frame::setres_parameters(c.v725), c.params) << c.v725;
}

}  // namespace
