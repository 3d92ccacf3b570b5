// The dBase III memo file (.dbt): 512-byte blocks, block 0 holding the next free block
// number in its first four bytes; a memo starts at a block and ends with 0x1A 0x1A.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "dbf/file.h"
#include "dbf/file_replace.h"
#include "dbf/reader.h"
#include "dbf/write_behind.h"

namespace db {

inline constexpr int kMemoBlock = 512;

// The first memo block that a memo field of a record names (leading zeros allowed); 0 for an
// empty memo: blanks, NULs or anything that is not a number (other engines read it so). A
// number too large for a block is damage of the table dbf in record recno.
uint32_t memo_ref(std::string_view field, const std::filesystem::path& dbf, long recno);

// Whether a memo field holds a block number or nothing (blanks, NULs) rather than garbage.
bool memo_ref_is_number(std::string_view field);

// The 10 bytes of a memo field that names block (blanks for 0, an empty memo).
std::string memo_field(uint32_t block);

// The bytes of an empty memo file (block 0 only, next free block 1).
std::string memo_header_bytes();

// A new memo file written front to back through a FileWriter (an export's copy, a new
// table): memos one after another from block 1, the header's next free block last. With
// behind, the memos go to the file through it, a megabyte at a time.
class MemoWriter {
public:
    explicit MemoWriter(FileWriter out, WriteBehind* behind = nullptr);
    // Appends a memo; returns its first block (0 for an empty text, which takes none).
    uint32_t add(std::string_view text);
    // Writes what is left and the next free block, and starts writing it out
    // (FileWriter::sync() waits for it); the writer is used up. With behind, everything
    // handed to it is written first.
    FileWriter finish();

private:
    void write_buffer();

    FileWriter out_;
    WriteBehind* behind_;
    std::string buf_;  // whole blocks not written yet
    uint32_t next_ = 1;
};

class MemoFile {
public:
    MemoFile() = default;
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    void open(const std::filesystem::path& path, bool readonly);
    // Takes an open file (named path in errors) and checks that it has a header.
    void attach(File file, const std::filesystem::path& path, bool readonly);
    // The same for a file's bytes, read-only.
    void attach(Image image, const std::filesystem::path& path);
    void close();
    File& file() { return file_; }
    const std::filesystem::path& path() const { return path_; }
    bool is_open() const { return in_ != nullptr; }
    // Other programs write memos into a shared file: each write takes the memo lock (byte 0)
    // and reads the next free block anew under it.
    void set_shared(bool on) { shared_ = on; }

    // The memo starting at a block, up to its first 0x1A (or the end of the file).
    std::string read(uint32_t block);
    // Writes a memo: in place when the old memo's blocks are known to hold it (they lie
    // before the next free block and inside the file, and the old text reaches into the last
    // block needed), else at the next free block; the old memo need not be readable.
    // Returns the first block (0 for an empty text, which needs no block).
    uint32_t write(uint32_t old_block, std::string_view text);
    void sync();
    void zap();

private:
    // Reads up to n bytes at offset: an exclusive file through a mapping, else (or where the
    // mapping does not reach) from the file.
    std::size_t fetch(long long offset, char* out, std::size_t n);
    uint32_t next_free();
    bool holds(uint32_t block, std::size_t blocks, uint32_t next);
    void check_header();
    std::filesystem::path path_;
    File file_;
    Image image_;
    const Reader* in_ = nullptr;  // file_ or image_ while open
    Mapping map_;  // of an exclusive file, for reading
    bool shared_ = false;
    bool readonly_ = false;
};

}  // namespace db
