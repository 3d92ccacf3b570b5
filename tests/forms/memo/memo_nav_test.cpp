// The memo navigator's control keys on the kit's edit-control model: (text, cursor, key)
// -> (text, cursor). Positions count from 1 over the stored text, CR and LF included.
#include <gtest/gtest.h>

#include <string>

#include "forms/memo/memo_nav.h"
#include "kit/keys.h"

namespace {

struct NavCase {
    const char* name;
    std::string text;
    int cursor;
    int key;
    std::string want_text;
    int want_cursor;
    bool editable = true;
    int rows = 27;
};
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

// Thirty lines "L01\r\n" .. "L30\r\n"; line k starts at (k - 1) * 5 + 1.
std::string thirty_lines() {
    std::string t;
    for (int i = 1; i <= 30; ++i) t += (i < 10 ? "L0" : "L") + std::to_string(i) + "\r\n";
    return t;
}
const std::string k30 = thirty_lines();
int start_of(int line) { return (line - 1) * 5 + 1; }

const int A = kit::key_ctrl('a'), F = kit::key_ctrl('f'), E = kit::key_ctrl('e'), X = kit::key_ctrl('x'),
          R = kit::key_ctrl('r'), C = kit::key_ctrl('c'), S = kit::key_ctrl('s'), D = kit::key_ctrl('d'),
          G = kit::key_ctrl('g'), T = kit::key_ctrl('t'), N = kit::key_ctrl('n'), Y = kit::key_ctrl('y'),
          V = kit::key_ctrl('v');

class Navigator : public ::testing::TestWithParam<NavCase> {};

TEST_P(Navigator, KeyGivesTextAndCursor) {
    const NavCase& c = GetParam();
    kit::MultiLineEdit m;
    m.editable = c.editable;
    m.set_text(c.text);
    m.set_cursor_pos(c.cursor);
    EXPECT_EQ(forms::DC_GUIMEMONAV(c.key, {}, m, c.rows), 0);
    EXPECT_EQ(m.get_text(), c.want_text);
    EXPECT_EQ(m.cursor_pos(), c.want_cursor);
    auto [a, b] = m.get_mark();
    EXPECT_EQ(a, b) << "nothing stays marked";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Navigator,
    ::testing::Values(
        // Word left: the backward scan stops at 1 and the last step adds one.
        NavCase{"WordLeftToFirstWordLandsOn2", "abc def", 5, A, "abc def", 2},
        NavCase{"WordLeftFrom1Stays", "abc def", 1, A, "abc def", 1},
        NavCase{"WordLeftToStartOfWord", "abc def ghi", 9, A, "abc def ghi", 5},
        // Word right stops one before the next word; inside the last word at n - 1.
        NavCase{"WordRightBeforeNextWord", "abc def", 1, F, "abc def", 4},
        NavCase{"WordRightInsideLastWord", "abc def", 5, F, "abc def", 6},
        NavCase{"WordRightOverLineEndKeepsCrLfWhole", "abc\r\ndef", 1, F, "abc\r\ndef", 6},
        // Ctrl+T deletes to the next word.
        NavCase{"CtrlTDeletesToNextWord", "abc def", 1, T, "def", 1},
        NavCase{"CtrlTAtTextEndTakesWholeCrLf", "x abc\r\n", 3, T, "x ", 3},
        // Ctrl+G deletes the character after the cursor; a line end goes as a whole.
        NavCase{"CtrlGDeletesNextCharacter", "abc", 2, G, "ac", 2},
        NavCase{"CtrlGAtLineEndJoinsLines", "ab\r\ncd", 3, G, "abcd", 3},
        NavCase{"CtrlGAtTextEndNothing", "ab", 3, G, "ab", 3},
        // Ctrl+Y deletes the line with its break; the last line up to the end of the text.
        NavCase{"CtrlYMiddleLine", "ab\r\ncd\r\nef", 6, Y, "ab\r\nef", 5},
        NavCase{"CtrlYLastLine", "ab\r\ncd", 6, Y, "ab\r\n", 5},
        NavCase{"CtrlNInsertsEmptyLineAbove", "ab\r\ncd", 6, N, "ab\r\n\r\ncd", 7},
        // Keys the edit control handles itself: the navigator changes nothing.
        NavCase{"CtrlVNothing", "abc", 2, V, "abc", 2},
        NavCase{"BackspaceNothing", "abc", 2, kit::kKeyBackspace, "abc", 2},
        NavCase{"OtherKeyNothing", "abc", 2, 'x', "abc", 2},
        // Line moves keep the column, or stop at the end of a shorter line.
        NavCase{"CtrlXSameColumn", "abcdef\r\nabcdef", 3, X, "abcdef\r\nabcdef", 11},
        NavCase{"CtrlXShortLineStopsAtItsEnd", "abcdef\r\nab\r\nxyz", 5, X, "abcdef\r\nab\r\nxyz", 11},
        NavCase{"CtrlXIntoLastLineStopsAtTextEnd", "abcdef\r\nab", 6, X, "abcdef\r\nab", 11},
        NavCase{"CtrlEShortLineStopsAtItsEnd", "ab\r\nabcdef", 9, E, "ab\r\nabcdef", 3},
        // Moves out of the text: the cursor stays.
        NavCase{"CtrlEOnFirstLineStays", "abc\r\ndef", 2, E, "abc\r\ndef", 2},
        NavCase{"CtrlXOnLastLineStays", "abc\r\ndef", 7, X, "abc\r\ndef", 7},
        NavCase{"CtrlSAt1Stays", "abc", 1, S, "abc", 1},
        NavCase{"CtrlDAtEndStays", "abc", 4, D, "abc", 4},
        NavCase{"CtrlSOverLineEnd", "ab\r\ncd", 5, S, "ab\r\ncd", 3},
        NavCase{"CtrlDOverLineEnd", "ab\r\ncd", 3, D, "ab\r\ncd", 5},
        // Page moves, bounded to the text at both ends.
        NavCase{"PageUpNearTopGoesTo1", "ab\r\ncd\r\nef", 6, R, "ab\r\ncd\r\nef", 1},
        NavCase{"PageDownNearEndGoesToN", "ab\r\ncd\r\nef", 2, C, "ab\r\ncd\r\nef", 10},
        NavCase{"PageDownOnCrLfEndStaysBeforeIt", "ab\r\ncd\r\n", 1, C, "ab\r\ncd\r\n", 7},
        NavCase{"PageDownKeepsColumn", k30, start_of(1) + 1, C, k30, start_of(28) + 1},
        NavCase{"PageUpKeepsColumn", k30, start_of(29) + 2, R, k30, start_of(2) + 2},
        NavCase{"PageOfThreeLines", k30, start_of(5), C, k30, start_of(8), true, 3},
        // Read-only: the editing keys change nothing either.
        NavCase{"ReadOnlyCtrlG", "ab\r\ncd", 1, G, "ab\r\ncd", 1, false},
        NavCase{"ReadOnlyCtrlT", "ab cd", 1, T, "ab cd", 1, false},
        NavCase{"ReadOnlyCtrlN", "ab\r\ncd", 5, N, "ab\r\ncd", 5, false},
        NavCase{"ReadOnlyCtrlY", "ab\r\ncd", 5, Y, "ab\r\ncd", 5, false},
        NavCase{"ReadOnlyMovesStillMove", "abc def", 1, F, "abc def", 4, false}),
    [](const ::testing::TestParamInfo<NavCase>& i) { return std::string(i.param.name); });

// The page defaults to the control's height / 20.
TEST(NavigatorPage, DefaultsToHeightBy20) {
    kit::MultiLineEdit m;
    m.set_text(k30);
    m.height = 60;  // 3 lines
    m.set_cursor_pos(start_of(5));
    forms::DC_GUIMEMONAV(kit::key_ctrl('c'), {}, m);
    EXPECT_EQ(m.cursor_pos(), start_of(8));
}

}  // namespace
