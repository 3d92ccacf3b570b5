// The kit's settings for the whole run, fixed at start: window mode, the default colour
// setting, the default window icon; and bitmaps loaded from files.
#pragma once

#include <string>

#include "runtime/value.h"

namespace kit {

// DC_GUI(true): dialog elements are built as windows (the only mode this kit has); the
// setting is kept and returned (the one before).
bool DC_GUI(bool on);
bool DC_GUI();
// DC_SETCOLOR(colour, ...): the kit's default colour setting ("N/W+": black on bright
// white); returns the one before.
std::string DC_SETCOLOR(const rt::Value& colour, const rt::Value& = {}, const rt::Value& = {},
                        const rt::Value& = {});
// Foreground and background colour numbers (formats.md) of a colour setting such as "N/W+".
void colour_setting_numbers(const std::string& setting, int& fg, int& bg);
// DC_ICONDEFAULT(n): the default icon number of the kit's dialogs; returns the one before.
int DC_ICONDEFAULT(int icon);
int DC_ICONDEFAULT();

// A picture loaded from a file.
class Bitmap : public rt::Object {
public:
    std::string class_name() const override { return "XbpBitmap"; }
    std::string file;  // as given (a DOS path)
    bool loaded = false;
};
// DC_GETBITMAP(file): the bitmap of that file; NIL when the file does not exist.
rt::Value DC_GETBITMAP(const rt::Value& file);

}  // namespace kit
