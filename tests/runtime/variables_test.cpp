/*
 * Tests the runtime's variable store. An undeclared assignment makes a private that belongs to the
 * current frame and that callees can see, and it goes when that frame ends. A public declared
 * again keeps its first value, and names match whatever their case. With a field access installed,
 * a plain read takes the field before the variable, while "m->" and mvar read only the variable.
 * Every test holds a ProcessState, which releases variables and frames when it is made and again
 * when it goes.
 */
#include <gtest/gtest.h>

#include <map>

#include "runtime/compare.h"
#include "runtime/error.h"
#include "runtime/variables.h"
#include "support/process_state.h"

using namespace rt;

class Variables : public ::testing::Test {
protected:
    test::ProcessState state;
};

namespace {
// callee_reads opens no Frame of its own, so get finds the private through CALLER's frame, which
// is still open.
void callee_reads(std::string& seen) { seen = get("persnrstr").text(); }

void caller() {
    Frame f("CALLER");
    assign("persnrstr", "12345");  // undeclared: a private of CALLER
    std::string seen;
    callee_reads(seen);
    EXPECT_EQ(seen, "12345");
}
}  // namespace

TEST_F(Variables, PrivateIsSeenByCalleeAndGoneAfterReturn) {
    caller();
    // The private went with CALLER's Frame when caller returned, so the name is no longer a
    // variable and get throws.
    EXPECT_FALSE(is_var("persnrstr"));
    EXPECT_THROW(get("persnrstr"), Error);
}

TEST_F(Variables, PublicDeclaredAgainKeepsItsValue) {
    PUBLIC("version", "8.0.001");
    // The two names differ only in case, so this finds the existing public and leaves "8.0.001" in
    // place, as the read through "Version" shows.
    PUBLIC("VERSION", "9.9");
    EXPECT_EQ(get("Version").text(), "8.0.001");
}

TEST_F(Variables, DeclaredButUnsetHoldsFalse) {
    // A PUBLIC with no value holds a logical false.
    PUBLIC("wz");
    EXPECT_TRUE(get("wz").is_logical());
    EXPECT_FALSE(get("wz").logical());
}

TEST_F(Variables, AssignmentToAPublicInsideAFrameChangesThePublic) {
    PUBLIC("esca", false);
    {
        Frame f("P");
        // Frame P has no private of this name, so assign reaches the existing public rather than
        // making a private that would go at the closing brace.
        assign("esca", true);
    }
    EXPECT_TRUE(get("esca").logical());
}

TEST_F(Variables, PrivateHidesPublicUntilItsFrameEnds) {
    PUBLIC("x", 1);
    {
        Frame f("P");
        PRIVATE("x", 2);
        EXPECT_EQ(get("x").num(), 2);
        {
            Frame g("Q");
            assign("x", 3);  // the visible private of P
        }
        // Q made no private of its own, so P's private still holds the 3.
        EXPECT_EQ(get("x").num(), 3);
    }
    // Leaving P releases its private, and the public's 1 shows again.
    EXPECT_EQ(get("x").num(), 1);
}

namespace {
// find upper-cases the name, so field lookups ignore case, and it returns a FieldRef whose second
// value is the key's 1-based position in the sorted map; get and put step to that position again.
struct FakeFields : FieldAccess {
    std::map<std::string, Value> fields;
    std::optional<FieldRef> find(std::string_view name) override {
        std::string k(name);
        for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!fields.count(k)) return std::nullopt;
        return FieldRef{1, static_cast<int>(std::distance(fields.begin(), fields.find(k))) + 1};
    }
    Value get(const FieldRef& f) override { return std::next(fields.begin(), f.index - 1)->second; }
    void put(const FieldRef& f, const Value& v) override { std::next(fields.begin(), f.index - 1)->second = v; }
};
}  // namespace

TEST_F(Variables, UnaliasedReadTakesTheFieldFirstAndMArrowTheVariable) {
    FakeFields ff;
    ff.fields["MUSTLESE"] = "J";
    set_field_access(&ff);
    PUBLIC("mustlese", "N");
    EXPECT_EQ(get("mustlese").text(), "J");
    EXPECT_EQ(get("m->mustlese").text(), "N");
    EXPECT_EQ(mvar("mustlese").text(), "N");
    // The plain read gives the field's "J", and assign stores it in the variable, so mvar gives
    // "J" afterwards.
    assign("mustlese", get("mustlese"));  // the load rule of the defaults editor
    EXPECT_EQ(mvar("mustlese").text(), "J");
}

TEST_F(Variables, NumberReadsTakeTheFieldFirstOrOnlyTheVariable) {
    FakeFields ff;
    ff.fields["WROW"] = 30;
    set_field_access(&ff);
    PUBLIC("wrow", 40);
    PUBLIC("titel", "x");
    // get_num takes the field's 30 and mvar_num only the variable's 40; a text variable and an
    // unknown name both throw Error.
    EXPECT_EQ(get_num("wrow"), 30);
    EXPECT_EQ(mvar_num("wrow"), 40);
    EXPECT_THROW(mvar_num("titel"), Error);
    EXPECT_THROW(get_num("fehlt"), Error);
}

TEST_F(Variables, CallStackIsCapturedByErrors) {
    Frame a("MAIN");
    Frame b("VORNALIX");
    Error e("x");
    // Error takes the open frames when it is made, innermost first: VORNALIX, then MAIN.
    ASSERT_EQ(e.call_stack().size(), 2u);
    EXPECT_EQ(e.call_stack()[0], "VORNALIX");
    EXPECT_EQ(e.call_stack()[1], "MAIN");
}
