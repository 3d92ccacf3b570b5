// Code page 850: the system's texts are code page 850 bytes, one byte a character.
// German literals in the sources are UTF-8 and are converted at compile time with the
// _cp literal:  std::string s = "übertragen"_cp;   (10 bytes, 'ü' is 0x81)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Unicode code point of each byte 0x80..0xFF of code page 850.
inline constexpr std::array<char32_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The hard blank: character 255, shown as U+00A0.
inline constexpr char kHardBlank = static_cast<char>(0xFF);

// Code page 850 byte of a code point, or -1 when the code page lacks it.
constexpr int cp850_of(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kCp850High.size(); ++i)
        if (kCp850High[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

constexpr char32_t unicode_of(unsigned char c) {
    return c < 0x80 ? char32_t(c) : kCp850High[c - 0x80];
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD on a bad sequence.
constexpr char32_t decode_utf8(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return 0xFFFD;
        auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}

std::string to_utf8(std::string_view cp850);
// Characters that code page 850 lacks become '?'.
std::string from_utf8(std::string_view utf8);

namespace detail {
template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    constexpr Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
    constexpr std::string_view view() const { return {bytes, N - 1}; }
};

template <std::size_t M>
struct Cp850Bytes {
    char bytes[M + 1]{};
};

consteval std::size_t code_points(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) decode_utf8(s, i);
    return n;
}

template <Utf8Literal L>
consteval auto convert_literal() {
    Cp850Bytes<code_points(L.view())> out{};
    std::string_view s = L.view();
    std::size_t o = 0;
    for (std::size_t i = 0; i < s.size();) {
        int b = cp850_of(decode_utf8(s, i));
        if (b < 0) throw "character not in code page 850";  // a compile error
        out.bytes[o++] = static_cast<char>(b);
    }
    return out;
}

template <Utf8Literal L>
inline constexpr auto kConverted = convert_literal<L>();
}  // namespace detail

namespace literals {
// The bytes are converted at compile time; the std::string is made at run time.
template <detail::Utf8Literal L>
std::string operator""_cp() {
    constexpr auto& c = detail::kConverted<L>;
    return std::string(c.bytes, sizeof(c.bytes) - 1);
}
}  // namespace literals

}  // namespace rt

using namespace rt::literals;
