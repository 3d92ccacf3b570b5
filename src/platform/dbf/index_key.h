// Index keys: a field name in any case, concatenation with "+", UPPER(),
// DTOS() and STR() of fields. Anything else is a clear error naming the index file and
// the key text. A key is the value of the key text as bytes, at a fixed width; an index
// entry is a key with the number of the record it was taken from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf_file.h"
#include "runtime/value.h"

namespace db {

// An entry of an index: the key bytes (at the key's width) and the record number.
struct KeyEntry {
    std::string key;
    uint32_t recno = 0;
};

class IndexKey {
public:
    // Compiles the key text against a table's fields; throws naming index_file.
    IndexKey(std::string_view expr, const std::vector<Field>& fields, const std::filesystem::path& index_file);

    const std::string& text() const { return text_; }
    int width() const { return width_; }
    int decimals() const { return decimals_; }
    bool numeric() const { return numeric_; }
    // Gives the same key of every record of a layout (whatever the key text's case and blanks).
    bool same_key(const IndexKey& other) const {
        return terms_ == other.terms_ && width_ == other.width_ && decimals_ == other.decimals_ &&
               numeric_ == other.numeric_;
    }
    // The key of a record image (flag byte at 0).
    std::string eval(const char* record) const;
    // The key bytes of a seek value (text as given, cut to the width; number and date
    // formatted as the index stores them).
    std::string seek_key(const rt::Value& v) const;

private:
    struct Term {
        int offset = 0, len = 0;  // len: the key bytes this term gives
        int field_len = 0;
        char type = 'C';
        bool upper = false;
        bool str = false;  // STR(field, width, dec)
        bool dtos = false;
        int str_len = 10, str_dec = 0;
        bool operator==(const Term&) const = default;
    };
    std::string text_;
    std::vector<Term> terms_;
    int width_ = 0, decimals_ = 0;
    bool numeric_ = false;
};

}  // namespace db
