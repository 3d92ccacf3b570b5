/*
 * Derives an input's type, mask and buffer from the bound value and a parsed picture (date flag,
 * upper-case flag, template). Each mask position either takes typed characters or stands fixed.
 * Cursor moves skip the fixed positions. value() turns the buffer back into the bound type.
 */
#include "kit/edit_buffer.h"

#include <cmath>

#include "runtime/dates.h"
#include "runtime/settings.h"
#include "runtime/text.h"

namespace kit {

namespace {
struct Picture {
    bool date = false;
    bool upper_all = false;
    std::string tmpl;
};

// "@D! 99.99" gives the function letters "D!" and the template "99.99"; "@D" with no blank has no
// template; a picture not starting with "@" is all template.
Picture parse(const rt::Value& picture) {
    Picture p;
    if (!picture.is_text()) return p;
    std::string s = picture.text();
    if (!s.empty() && s[0] == '@') {
        std::size_t sp = s.find(' ');
        std::string fn = rt::UPPER(s.substr(1, sp == std::string::npos ? std::string::npos : sp - 1));
        p.date = fn.find('D') != std::string::npos;
        p.upper_all = fn.find('!') != std::string::npos;
        p.tmpl = sp == std::string::npos ? std::string() : s.substr(sp + 1);
    } else {
        p.tmpl = s;
    }
    return p;
}

// The date mask of the SET DATE format: digits where the format has d, m or y.
std::string date_mask() {
    // "dd.mm.yy" becomes "99.99.99", so the points stay fixed.
    std::string m = rt::settings().date_format;
    for (char& c : m) c = (c == 'd' || c == 'D' || c == 'm' || c == 'M' || c == 'y' || c == 'Y') ? '9' : c;
    return m;
}

bool is_template_char(char c) { return c == '9' || c == '!' || c == 'A' || c == 'N' || c == 'X' || c == '#' || c == 'L'; }

int decimals_of(const std::string& tmpl) {
    std::size_t dot = tmpl.find('.');
    // Counts the characters after the first point: "9999.99" gives 7 - 4 - 1 = 2.
    return dot == std::string::npos ? 0 : static_cast<int>(tmpl.size() - dot - 1);
}
}  // namespace

EditBuffer::EditBuffer(const rt::Value& value, const rt::Value& picture) {
    Picture p = parse(picture);
    if (value.is_number()) {
        type_ = 'N';
        mask_ = p.tmpl.empty() ? std::string(10, '9') : p.tmpl;
        // Without a template, a number with a fraction gets two decimals and the mask
        // "9999999.99"; a whole number gets ten digit positions and no decimals.
        decimals_ = p.tmpl.empty() ? (value.num() != std::floor(value.num()) ? 2 : 0) : decimals_of(p.tmpl);
        if (p.tmpl.empty() && decimals_) mask_ = "9999999.99";
    } else if (value.is_date() || p.date) {
        type_ = 'D';
        mask_ = date_mask();
    } else if (value.is_logical()) {
        type_ = 'L';
        mask_ = "L";
    } else {
        type_ = 'C';
        std::size_t len = value.is_text() ? value.text().size() : 0;
        mask_ = p.tmpl;
        // A text longer than the template extends the mask with "X", or "!" under "@!": a
        // 5-character text with template "99" gives "99XXX".
        if (mask_.size() < len) mask_ += std::string(len - mask_.size(), p.upper_all ? '!' : 'X');
        if (p.upper_all)
            for (char& c : mask_)
                if (c == 'X') c = '!';
    }
    buf_ = format(value, picture);
    // Buffer and mask are brought to the same width, padding the buffer with blanks or the mask
    // with "X", so every buffer position has a mask character.
    if (buf_.size() < mask_.size()) buf_ += std::string(mask_.size() - buf_.size(), ' ');
    if (buf_.size() > mask_.size()) mask_ += std::string(buf_.size() - mask_.size(), 'X');
    home();
}

std::string EditBuffer::format(const rt::Value& v, const rt::Value& picture) {
    Picture p = parse(picture);
    if (v.is_number()) {
        long width = p.tmpl.empty() ? 10 : static_cast<long>(p.tmpl.size());
        int dec = p.tmpl.empty() ? (v.num() != std::floor(v.num()) ? 2 : 0) : decimals_of(p.tmpl);
        return rt::STR(v.num(), width, dec);
    }
    if (v.is_date()) return rt::DTOC(v.date());
    if (v.is_logical()) return v.logical() ? "J" : "N";
    if (v.is_text()) {
        std::string s = v.text();
        if (p.upper_all) s = rt::UPPER(s);
        return s;
    }
    if (p.date) return rt::DTOC(rt::Date{});
    return std::string(p.tmpl.size(), ' ');
}

bool EditBuffer::editable(int pos) const {
    if (pos < 0 || pos >= width()) return false;
    char m = mask_[pos];
    if (type_ == 'C') return is_template_char(m) || mask_.empty();
    return is_template_char(m);
}

bool EditBuffer::accepts(int pos, unsigned char c) const {
    char m = mask_[pos];
    bool digit = c >= '0' && c <= '9';
    switch (m) {
        case '9':
        case '#':
            // "#" is treated like "9".
            return digit || (type_ == 'N' && (c == ' ' || c == '-'));
        case 'A': {
            std::string s(1, static_cast<char>(c));
            // A character counts as a letter when its upper and lower case differ, so digits and
            // punctuation fail.
            return rt::UPPER(s) != rt::LOWER(s);
        }
        case 'N': {
            std::string s(1, static_cast<char>(c));
            return digit || rt::UPPER(s) != rt::LOWER(s);
        }
        case 'L': return std::string("JjNnTtFfYy").find(static_cast<char>(c)) != std::string::npos;
        // Any other mask character takes every character from code 32 up.
        default: return c >= 32;
    }
}

void EditBuffer::skip_fixed(int dir) {
    while (cursor_ >= 0 && cursor_ < width() && !editable(cursor_)) cursor_ += dir;
    // When the walk runs off the end, it searches back from the far end; with no editable position
    // at all the cursor ends on 0.
    if (cursor_ < 0 || cursor_ >= width()) {
        // No editable position that way: go back to the nearest editable one.
        cursor_ = dir > 0 ? width() - 1 : 0;
        while (cursor_ >= 0 && cursor_ < width() && !editable(cursor_)) cursor_ -= dir;
        if (cursor_ < 0 || cursor_ >= width()) cursor_ = 0;
    }
}

bool EditBuffer::type(unsigned char c) { return type_at(c) >= 0; }

int EditBuffer::type_at(unsigned char c) {
    // Also refused when the buffer is empty or the cursor sits on a fixed position.
    if (width() == 0 || !editable(cursor_) || !accepts(cursor_, c)) return -1;
    if (type_ == 'N' && !changed_) {
        // The first key typed into a number replaces it (the shown value is not edited).
        for (int i = 0; i < width(); ++i)
            if (editable(i)) buf_[i] = ' ';
        home();
    }
    std::string ch(1, static_cast<char>(c));
    // "!" and "L" positions store upper case, so "j" in a logical input becomes "J".
    if (mask_[cursor_] == '!' || mask_[cursor_] == 'L') ch = rt::UPPER(ch);
    buf_[cursor_] = ch[0];
    changed_ = true;
    const int at = cursor_;
    int next = cursor_ + 1;
    while (next < width() && !editable(next)) ++next;
    // On the last editable position the cursor stays put, which paste relies on to stop.
    if (next < width()) cursor_ = next;
    return at;
}

bool EditBuffer::paste(std::string_view text) {
    bool all = true;
    for (unsigned char c : text) {
        if (c == '\r' || c == '\n') break;
        const int at = c < 32 ? -1 : type_at(c);  // control characters are no typing
        if (at < 0) {
            if (!fixed_char(c)) all = false;
            continue;
        }
        // The answered position equals the cursor only when the cursor could not advance.
        if (at == cursor_) break;  // the cursor stayed: the last position is filled
    }
    return all;
}

bool EditBuffer::fixed_char(unsigned char c) const {
    for (int i = 0; i < width(); ++i)
        if (!editable(i) && static_cast<unsigned char>(buf_[i]) == c) return true;
    return false;
}

void EditBuffer::left() {
    if (cursor_ > 0) {
        int c = cursor_ - 1;
        while (c > 0 && !editable(c)) --c;
        // If only fixed positions lie before the cursor, it stays where it is.
        if (editable(c)) cursor_ = c;
    }
}

void EditBuffer::right() {
    int c = cursor_ + 1;
    while (c < width() && !editable(c)) ++c;
    if (c < width()) cursor_ = c;
}

void EditBuffer::home() {
    cursor_ = 0;
    skip_fixed(+1);
}

void EditBuffer::end() {
    // After the last non-blank character, as far as the buffer reaches.
    int c = width() - 1;
    while (c > 0 && buf_[c] == ' ') --c;
    // "AB  " (width 4): c stops at 1 and the cursor goes to 2; a full buffer "ABCD" leaves it on
    // 3; an all-blank buffer puts it on 0.
    cursor_ = std::min(c + (buf_[c] == ' ' ? 0 : 1), width() - 1);
    skip_fixed(-1);
}

void EditBuffer::backspace() {
    int before = cursor_;
    left();
    // At position 0 nothing is erased.
    if (cursor_ == before && before == 0) return;
    if (editable(cursor_)) {
        buf_[cursor_] = ' ';
        changed_ = true;
    }
}

void EditBuffer::del() {
    if (!editable(cursor_)) return;
    if (type_ == 'C') {
        // The rest of the text moves left over the editable run; a blank fills the end.
        int end = cursor_;
        while (end + 1 < width() && editable(end + 1)) ++end;
        // Deleting at the start of an editable run "ABC" gives "BC ".
        for (int i = cursor_; i < end; ++i) buf_[i] = buf_[i + 1];
        buf_[end] = ' ';
    } else {
        buf_[cursor_] = ' ';
    }
    changed_ = true;
}

rt::Value EditBuffer::value() const {
    switch (type_) {
        case 'N': {
            std::string digits;
            for (char c : buf_)
                if (c != ' ') digits += c;
            // The number is read from the non-blank characters only, so " 1 2" reads as 12.
            return rt::VAL(digits);
        }
        case 'D': return rt::CTOD(buf_);
        // A logical is true only for "J", "T" or "Y"; "L" positions are upper-cased when typed.
        case 'L': return buf_ == "J" || buf_ == "T" || buf_ == "Y";
        default: return buf_;
    }
}

bool EditBuffer::complete() const {
    if (type_ != 'D') return true;
    bool blank = true;
    for (int i = 0; i < width(); ++i)
        if (editable(i) && buf_[i] != ' ') blank = false;
    // A blank date counts as complete; otherwise CTOD must give a non-empty date.
    return blank || !rt::CTOD(buf_).empty();
}

}  // namespace kit
