// The message box of the set-up dialogs (first start, drive letters): a title and a text of
// code page 850, broken at blanks into lines of at most 72 characters ("\n" breaks too),
// shown until the user closes it.
#pragma once

#include <string>
#include <vector>

namespace program {

// The lines a text is shown in.
std::vector<std::string> notice_lines(const std::string& text);
// Shows the box and waits for the user.
void notice_box(const std::string& title, const std::string& text);

}  // namespace program
