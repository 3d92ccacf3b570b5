/*
 * Compiles an index key text into terms, each a field slice with an optional UPPER, DTOS or STR
 * conversion, using a small scanner for blanks, identifiers, single characters and short numbers.
 * The constructor checks names, types, syntax and total width and throws one error naming the
 * index file on any failure. eval concatenates the terms over a record image, and seek_key turns a
 * search value into key bytes.
 */
#include "dbf/index_key.h"

#include <cctype>
#include <cstdlib>

#include "dbf/table_errors.h"
#include "runtime/cp850.h"
#include "runtime/dates.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace db {

namespace {
class Parser {
public:
    Parser(std::string_view s) : s_(s) {}
    void skip() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
    }
    bool eat(char c) {
        skip();
        if (p_ < s_.size() && s_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    std::string ident() {
        skip();
        std::size_t b = p_;
        while (p_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_')) ++p_;
        // Upper-cased, so function and field names are compared in one case whatever the key text
        // uses.
        return rt::UPPER(s_.substr(b, p_ - b));
    }
    bool number(int& out) {
        skip();
        std::size_t b = p_;
        while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
        // At most three digits, so a width or decimal count stays below 1000; an empty run is no
        // number.
        if (b == p_ || p_ - b > 3) return false;
        out = std::atoi(std::string(s_.substr(b, p_ - b)).c_str());
        return true;
    }
    bool at_end() {
        skip();
        return p_ >= s_.size();
    }

private:
    std::string_view s_;
    std::size_t p_ = 0;
};
}  // namespace

IndexKey::IndexKey(std::string_view expr, const std::vector<Field>& fields,
                             const std::filesystem::path& index_file)
    : text_(expr) {
    auto fail = [&]() {
        throw rt::Error("Indexausdruck "_cp + std::string(rt::TRIM(expr)) + " nicht auswertbar: " + file_text(index_file),
                        "ORDLISTADD", file_name(index_file));
    };
    auto field_of = [&](const std::string& name, Term& t) {
        if (name.empty()) fail();
        for (const auto& f : fields)
            if (f.name == name) {
                if (f.type == 'M') fail();
                t.offset = f.offset;
                t.len = t.field_len = f.len;
                t.type = f.type;
                return;
            }
        fail();
    };
    Parser p(expr);
    do {
        Term t;
        std::string id = p.ident();
        // UPPER, DTOS and STR count as functions only when '(' follows; otherwise the identifier
        // is taken as a field name.
        if (id == "UPPER" && p.eat('(')) {
            t.upper = true;
            field_of(p.ident(), t);
            if (t.type != 'C' || !p.eat(')')) fail();
        } else if (id == "DTOS" && p.eat('(')) {
            field_of(p.ident(), t);
            if (t.type != 'D' || !p.eat(')')) fail();
            // The key bytes stay the field's raw bytes, since eval copies a DTOS term unchanged.
            t.dtos = true;
        } else if (id == "STR" && p.eat('(')) {
            field_of(p.ident(), t);
            if (t.type != 'N') fail();
            t.str = true;
            t.str_len = 10;
            t.str_dec = 0;
            if (p.eat(',')) {
                // STR(AMOUNT,8,2) gives width 8 and 2 decimals; the decimals must be fewer than
                // the width, and with no width it stays 10 with 0 decimals.
                if (!p.number(t.str_len) || t.str_len < 1) fail();
                if (p.eat(',') && (!p.number(t.str_dec) || t.str_dec >= t.str_len)) fail();
            }
            if (!p.eat(')')) fail();
            t.len = t.str_len;
        } else {
            field_of(id, t);
        }
        terms_.push_back(t);
        width_ += t.len;
    } while (p.eat('+'));
    if (!p.at_end()) fail();
    if (width_ < 1 || width_ > 250) fail();
    // Only a lone numeric field without STR makes the key numeric; its decimals come from the
    // field at the same offset and shape seek_key's numbers.
    if (terms_.size() == 1 && terms_[0].type == 'N' && !terms_[0].str) {
        numeric_ = true;
        for (const auto& f : fields)
            if (f.offset == terms_[0].offset) decimals_ = f.dec;
    }
    // numbers, dates and logicals concatenated with text are a type mismatch in xBase
    if (terms_.size() > 1)
        for (const auto& t : terms_)
            if (!t.str && !t.dtos && t.type != 'C') fail();
}

std::string IndexKey::eval(const char* rec) const {
    std::string key;
    key.reserve(std::size_t(width_));
    for (const auto& t : terms_) {
        std::string_view raw(rec + t.offset, std::size_t(t.field_len));
        if (t.upper) {
            key += rt::UPPER(raw);
        } else if (t.str) {
            // The value is re-formatted at the term's width and decimals, so it gives exactly
            // t.len bytes.
            key += rt::STR(rt::VAL(raw), t.str_len, t.str_dec);
        } else {
            key += raw;
        }
    }
    return key;
}

std::string IndexKey::seek_key(const rt::Value& v) const {
    std::string k;
    if (v.is_text()) k = v.text();
    else if (v.is_number()) k = rt::STR(v.num(), width_, decimals_);
    else if (v.is_date()) k = rt::DTOS(v.date());
    else if (v.is_logical()) k.assign(1, v.logical() ? 'T' : 'F');
    else throw rt::Error("Argumentfehler: Suchbegriff hat falschen Typ"_cp, "DBSEEK");
    // Longer text is cut to the key width; shorter text stays short.
    if (k.size() > std::size_t(width_)) k.resize(std::size_t(width_));
    return k;
}

}  // namespace db
