/*
 * Converts between code page 850 bytes and UTF-8 at run time, one character at a time, using the
 * code-point table and the UTF-8 decoder from the header.
 */
#include "runtime/cp850.h"

namespace rt {

std::string to_utf8(std::string_view cp850) {
    std::string out;
    out.reserve(cp850.size() + cp850.size() / 4);
    for (char ch : cp850) {
        char32_t cp = unicode_of(static_cast<unsigned char>(ch));
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string from_utf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // decode_utf8 advances i past the sequence and returns U+FFFD for a bad sequence; U+FFFD
        // is not in the table, so a bad sequence becomes '?'.
        int b = cp850_of(decode_utf8(utf8, i));
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

}  // namespace rt
