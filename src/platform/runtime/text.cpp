/*
 * Implements the xBase text functions on code page 850 byte strings, plus number formatting and
 * parsing, EMPTY on a Value and a free-memory query. Case mapping uses two 256-entry tables built
 * at compile time from the code-page table. In Latin-1, each lower-case letter from U+00E0 to
 * U+00FE except U+00F7 lies 0x20 above its capital, which gives the upper-case table; the
 * lower-case table inverts it. Positions are 1-based, and most widths and counts below 1 give an
 * empty text.
 */
#include "runtime/text.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace rt {

namespace {
// Upper-case partner of each code page 850 byte (built from the Latin-1 case pairs).
struct UpperTable {
    unsigned char map[256];
    constexpr UpperTable() : map{} {
        for (int i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(i);
        for (int c = 'a'; c <= 'z'; ++c) map[c] = static_cast<unsigned char>(c - 32);
        for (int i = 0x80; i < 0x100; ++i) {
            char32_t cp = unicode_of(static_cast<unsigned char>(i));
            // Example: byte 0x81 is U+00FC, and U+00FC - 0x20 = U+00DC is byte 0x9A. A letter
            // whose capital is not in the code page keeps its byte, because cp850_of returns -1.
            // Sharp s (U+00DF) is below the range and stays.
            if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
                int up = cp850_of(cp - 0x20);
                if (up >= 0) map[i] = static_cast<unsigned char>(up);
            }
        }
    }
};
constexpr UpperTable kUpper;

struct LowerTable {
    unsigned char map[256];
    constexpr LowerTable() : map{} {
        for (int i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(i);
        // Only bytes that kUpper changes are entered, so capitals without a lower-case partner map
        // to themselves. Counting downward means the lowest byte wins if two bytes share a
        // capital.
        for (int i = 255; i >= 0; --i)
            if (kUpper.map[i] != i) map[kUpper.map[i]] = static_cast<unsigned char>(i);
    }
};
constexpr LowerTable kLower;

// Only the space counts for trimming, so tabs stay; EMPTY also treats tabs, CR and LF as blank.
bool is_blank(char c) { return c == ' '; }
}  // namespace

std::string ALLTRIM(std::string_view s) { return LTRIM(TRIM(s)); }

std::string TRIM(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && is_blank(s[n - 1])) --n;
    return std::string(s.substr(0, n));
}

std::string LTRIM(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && is_blank(s[i])) ++i;
    return std::string(s.substr(i));
}

std::string UPPER(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(kUpper.map[static_cast<unsigned char>(c)]);
    return out;
}

std::string LOWER(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(kLower.map[static_cast<unsigned char>(c)]);
    return out;
}

std::string LEFT(std::string_view s, long n) {
    if (n < 1) return {};
    return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string RIGHT(std::string_view s, long n) {
    if (n < 1) return {};
    // k is clamped to the length, so size() - k cannot wrap around.
    std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), s.size());
    return std::string(s.substr(s.size() - k));
}

std::string SUBSTR(std::string_view s, long start, long count) {
    long len = static_cast<long>(s.size());
    // A negative start counts from the end: "abcde" with -2 gives 5 - 2 + 1 = 4, which is "de". A
    // start of 0 becomes 1.
    if (start < 0) start = len + start + 1;
    if (start < 1) start = 1;
    if (start > len) return {};
    std::size_t from = static_cast<std::size_t>(start - 1);
    if (count < 0) return std::string(s.substr(from));
    return std::string(s.substr(from, static_cast<std::size_t>(count)));
}

long AT(std::string_view needle, std::string_view hay) {
    if (needle.empty()) return 0;
    std::size_t p = hay.find(needle);
    // find gives a 0-based offset, and + 1 makes it 1-based: "c" in "abc" gives 3.
    return p == std::string_view::npos ? 0 : static_cast<long>(p + 1);
}

long LEN(const Value& v) {
    if (v.is_array()) return static_cast<long>(v.array()->size());
    // Any type other than an array or text throws from text().
    return static_cast<long>(v.text().size());
}

std::string SPACE(long n) { return n < 1 ? std::string() : std::string(static_cast<std::size_t>(n), ' '); }

std::string REPLICATE(std::string_view s, long n) {
    std::string out;
    for (long i = 0; i < n; ++i) out += s;
    return out;
}

std::string PADR(std::string_view s, long n, char fill) {
    if (n < 1) return {};
    std::string out(s.substr(0, static_cast<std::size_t>(n)));
    // resize pads with fill, or leaves a cut text as it is: "ab" with 4 gives "ab  ".
    out.resize(static_cast<std::size_t>(n), fill);
    return out;
}

std::string PADL(std::string_view s, long n, char fill) {
    if (n < 1) return {};
    std::size_t w = static_cast<std::size_t>(n);
    // A text that is too long is cut on the right, keeping its left part.
    if (s.size() >= w) return std::string(s.substr(0, w));
    return std::string(w - s.size(), fill) + std::string(s);
}

std::string PADC(std::string_view s, long n, char fill) {
    if (n < 1) return {};
    std::size_t w = static_cast<std::size_t>(n);
    if (s.size() >= w) return std::string(s.substr(0, w));
    // An odd amount of padding puts the extra fill on the right: "ab" in 5 gives " ab  ".
    std::size_t left = (w - s.size()) / 2;
    return std::string(left, fill) + std::string(s) + std::string(w - s.size() - left, fill);
}

std::string STR(double n, long width, long decimals) {
    if (decimals < 0) decimals = 0;
    // No number (NaN) and infinity do not fit any width: they read as an overflow does.
    if (!std::isfinite(n)) return std::string(static_cast<std::size_t>(width < 0 ? 10 : width), '*');
    char buf[64];
    // snprintf rounds to the given decimals: 3.14159 with width 8 and 2 decimals gives "    3.14".
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals), n);
    std::string s = buf;
    if (s == "-0" || s.rfind("-0.", 0) == 0) {
        // keep a minus only when some digit is not zero
        if (s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    }
    if (width < 0) width = std::max<long>(10, static_cast<long>(s.size()));
    // Example: 123456 in width 5 gives "*****".
    if (static_cast<long>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

double VAL(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::string num;
    // Takes an optional sign, then digits and at most one point, and stops at the first other
    // character: "12.5kg" gives 12.5 and "abc" gives 0.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) num += s[i++];
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9')
            num += c;
        else if (c == '.' && !point) {
            num += '.';
            point = true;
        } else
            break;
    }
    if (num.empty() || num == "-" || num == "+") return 0;
    return std::strtod(num.c_str(), nullptr);
}

double INT(double n) { return std::trunc(n); }

// Only the low 8 bits count: 321 gives byte 65, "A".
std::string CHR(int code) { return std::string(1, static_cast<char>(code & 0xFF)); }

// The unsigned cast makes high bytes come out as 128..255, not negative.
int ASC(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s[0]); }

bool IN(std::string_view a, std::string_view b) { return !a.empty() && b.find(a) != std::string_view::npos; }

bool EMPTY(const Value& v) {
    switch (v.type()) {
        case Value::Type::Nil: return true;
        case Value::Type::Text:
            for (char c : v.text())
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
            return true;
        case Value::Type::Number: return v.num() == 0;
        case Value::Type::Date: return v.date().empty();
        case Value::Type::Logical: return !v.logical();
        case Value::Type::Array: return v.array()->empty();
        // A code block or an object is never empty.
        default: return false;
    }
}

std::string HARDCR(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (static_cast<unsigned char>(out[i]) == 141 && out[i + 1] == '\n') out[i] = '\r';
    return out;
}

double MEMORY(int) {
    // Returns the MemAvailable value from the Linux /proc/meminfo, in kilobytes, or 0 when the
    // file or the key is missing. The argument is ignored.
    std::ifstream in("/proc/meminfo");
    std::string key;
    double kb = 0;
    std::string unit;
    while (in >> key >> kb >> unit)
        if (key == "MemAvailable:") return kb;
    return 0;
}

}  // namespace rt
