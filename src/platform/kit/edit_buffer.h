// The edit buffer of an input entry: a fixed-width text edited in overwrite mode under a
// picture, as xBase inputs edit.
// - Width: the bound value's width (a text's length, a date in the SET DATE format) or the
//   picture's, the larger of the two; a number without picture takes 10.
// - Picture template characters: "9" a digit (in a number also blank and minus), "!" any
//   character turned to upper case (code page 850, as UPPER), "A" a letter, "N" a letter or
//   digit, "X" any; "." in a number is its fixed decimal point; "@D" a date in the SET DATE
//   format; "@!" upper-cases every position. Other template characters stand fixed.
// - Typing overwrites the character under the cursor and moves on; the cursor stops on the
//   last position (it does not move to the next input by itself). The first key typed into a
//   number starts it afresh, so "3" typed over " 1" gives 3, not 31.
// - The value written back is the whole buffer: a text keeps its width, padded, never trimmed.
// - A date input holds a date that exists or none: a buffer such as "31.99.26" is not a
//   value (complete() is false) and is never written back.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace kit {

class EditBuffer {
public:
    EditBuffer() = default;
    EditBuffer(const rt::Value& value, const rt::Value& picture);

    const std::string& text() const { return buf_; }
    int cursor() const { return cursor_; }
    int width() const { return static_cast<int>(buf_.size()); }
    bool changed() const { return changed_; }

    // Types one character at the cursor; false when the picture refuses it.
    bool type(unsigned char c);
    // Types a pasted text up to its first line break, as far as the input reaches: the
    // last position is typed once, never overwritten by what follows. A character the
    // picture refuses is left out (a picture's fixed character, such as a date's point,
    // silently: it stands there already). False when a character was refused.
    bool paste(std::string_view text);
    void left();
    void right();
    void home();
    void end();
    void backspace();
    void del();

    // The buffer as a value of the bound type.
    rt::Value value() const;
    // False for a date input whose buffer is neither blank nor a date that exists.
    bool complete() const;

    // The text an input shows for a value when it has no focus.
    static std::string format(const rt::Value& value, const rt::Value& picture);

private:
    bool editable(int pos) const;
    bool accepts(int pos, unsigned char c) const;
    // type(), answering the position typed; -1 when refused.
    int type_at(unsigned char c);
    // Whether c stands at a position the picture fixes.
    bool fixed_char(unsigned char c) const;
    void skip_fixed(int dir);

    char type_ = 'C';  // C, N, D, L
    std::string mask_;
    std::string buf_;
    int cursor_ = 0;
    int decimals_ = 0;
    bool changed_ = false;
};

}  // namespace kit
