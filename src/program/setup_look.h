// The look of the set-up forms (first start, drive letters), which run before MAIN has set
// the program's global settings: the fonts of the program's forms, and a message box whose
// text of code page 850 is broken at blanks into lines of at most 72 characters ("\n"
// breaks too) and shown until the user closes it.
#pragma once

#include <string>
#include <vector>

namespace program {

// Declares the fonts the form loops and entries read (textfont, feldfont, textfont1) as
// privates of the running procedure, with the program's start values.
void declare_setup_fonts();

// The lines a text is shown in.
std::vector<std::string> notice_lines(const std::string& text);
// Shows the box and waits for the user.
void notice_box(const std::string& title, const std::string& text);

}  // namespace program
