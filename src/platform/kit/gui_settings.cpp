/*
 * Holds the kit's run-wide GUI settings in one function-local static record, read and replaced by
 * getter/setter pairs that return the previous value, and turns a colour setting into foreground
 * and background numbers.
 */
#include "kit/gui_settings.h"

#include "os/files.h"
#include "runtime/text.h"

namespace kit {

namespace {
struct Gui {
    bool gui = false;
    std::string colour = "N/W+";
    int icon = 0;
};
Gui& g() {
    static Gui s;
    return s;
}

// One colour letter of a colour setting with its "+" (bright) to a colour number.
int colour_number(std::string code) {
    // Everything from the first "+" on is dropped before matching, and case and surrounding blanks
    // do not matter, so "w +" matches as bright "W".
    bool bright = code.find('+') != std::string::npos;
    std::string c = rt::UPPER(rt::ALLTRIM(code.substr(0, code.find('+'))));
    if (c == "N") return bright ? 8 : -1;
    if (c == "W") return bright ? -2 : 15;
    if (c == "B") return bright ? 1 : 9;
    if (c == "G") return bright ? 4 : 12;
    if (c == "BG") return bright ? 5 : 13;
    if (c == "R") return bright ? 2 : 10;
    if (c == "RB") return bright ? 3 : 11;
    if (c == "GR") return bright ? 6 : 14;
    // An unknown or empty letter gives 0.
    return 0;
}
}  // namespace

bool DC_GUI(bool on) {
    bool old = g().gui;
    g().gui = on;
    return old;
}
bool DC_GUI() { return g().gui; }

std::string DC_SETCOLOR(const rt::Value& colour, const rt::Value&, const rt::Value&, const rt::Value&) {
    std::string old = g().colour;
    // A non-text or empty colour leaves the setting unchanged but still returns it; the other
    // three arguments are ignored.
    if (colour.is_text() && !colour.text().empty()) g().colour = colour.text();
    return old;
}

void colour_setting_numbers(const std::string& s, int& fg, int& bg) {
    std::size_t slash = s.find('/');
    fg = colour_number(s.substr(0, slash));
    // Without a slash the background is -2, as for "W+"; "N/W+" gives fg -1 and bg -2.
    bg = slash == std::string::npos ? -2 : colour_number(s.substr(slash + 1));
}

int DC_ICONDEFAULT(int icon) {
    int old = g().icon;
    g().icon = icon;
    return old;
}
int DC_ICONDEFAULT() { return g().icon; }

rt::Value DC_GETBITMAP(const rt::Value& file) {
    // Only a text naming an existing file gives a bitmap; the object records the path as given and
    // is marked loaded.
    if (!file.is_text() || !os::FILE(file.text())) return {};
    auto b = std::make_shared<Bitmap>();
    b->file = file.text();
    b->loaded = true;
    return std::shared_ptr<rt::Object>(b);
}

}  // namespace kit
