/*
 * Sets the set-up forms' fonts as privates of the running procedure, and wraps a box's text into
 * lines for the kit's message box.
 */
#include "program/setup_look.h"

#include <string_view>

#include "kit/message_box.h"
#include "runtime/variables.h"

namespace program {

namespace {
constexpr std::size_t kWidth = 72;
}  // namespace

void declare_setup_fonts() {
    rt::PRIVATE("textfont", "10.Verdeana");  // the face spelt so, as the program's forms name it
    rt::PRIVATE("feldfont", "10.Verdana");
    rt::PRIVATE("textfont1", "10.Verdana.bold");
}

std::vector<std::string> notice_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // This also runs after the last newline, so a text ending in "\n" gets a trailing empty line,
    // and an empty text gets one empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view para(text.data() + start, end - start);
        do {
            std::size_t cut = para.size();
            if (cut > kWidth) {
                // the last blank within the width; a word longer than a line is cut
                cut = para.rfind(' ', kWidth);
                // A blank at position 0 would cut nothing, and the loop would never end. A blank
                // at position 72 still makes a full 72-character line.
                if (cut == std::string_view::npos || cut == 0) cut = kWidth;
            }
            lines.emplace_back(para.substr(0, cut));
            para.remove_prefix(cut);
            while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
        } while (!para.empty());
        start = end + 1;
    }
    return lines;
}

void notice_box(const std::string& title, const std::string& text) {
    kit::BoxState box;
    box.title = title;
    box.lines = notice_lines(text);
    box.font = "10.Verdana";
    kit::show_box(box);
}

}  // namespace program
