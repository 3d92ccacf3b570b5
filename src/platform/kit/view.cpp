/*
 * Keeps the installed view in a function-local static and forwards to it; text_width estimates
 * from the font size when none is installed.
 */
#include "kit/view.h"

#include "runtime/error.h"
#include "runtime/text.h"

namespace kit {

namespace {
View*& current() {
    static View* v = nullptr;
    return v;
}
}  // namespace

void set_view(View* v) { current() = v; }
bool has_view() { return current() != nullptr; }

int text_width(std::string_view text, std::string_view font) {
    if (current()) return current()->text_width(text, font);
    double size = font.empty() ? 10 : rt::VAL(font);
    if (size <= 0) size = 10;
    // An empty font with four characters gives 4*10*0.7+0.5 = 28.5, cut to 28.
    return static_cast<int>(text.size() * size * 0.7 + 0.5);
}

View& view() {
    if (!current()) throw rt::Error("Keine Bildschirmanzeige eingerichtet", "DC_VIEW");
    return *current();
}

}  // namespace kit
