// What the engine's readers read from: an open file (file.h) or a file's bytes in memory (an
// image, as a fuzzer hands them in). A read stops short only at the end, as on a file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace db {

class Reader {
public:
    virtual ~Reader() = default;
    // Reads n bytes at offset into out, stopping early only at the end; returns how many
    // bytes were read. operation names the step in an error.
    virtual std::size_t read_at(long long offset, char* out, std::size_t n, std::string_view operation) const = 0;
    virtual long long size(std::string_view operation) const = 0;
};

// A file's bytes in memory.
class Image final : public Reader {
public:
    Image() = default;
    explicit Image(std::string bytes) : bytes_(std::move(bytes)) {}

    std::size_t read_at(long long offset, char* out, std::size_t n, std::string_view) const override {
        if (offset < 0 || static_cast<unsigned long long>(offset) >= bytes_.size()) return 0;
        n = std::min(n, bytes_.size() - static_cast<std::size_t>(offset));
        std::memcpy(out, bytes_.data() + offset, n);
        return n;
    }
    long long size(std::string_view) const override { return static_cast<long long>(bytes_.size()); }

private:
    std::string bytes_;
};

}  // namespace db
