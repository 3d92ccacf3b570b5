// The dBase III memo file (.dbt): 512-byte blocks, block 0 holding the next free block
// number in its first four bytes; a memo starts at a block and ends with 0x1A 0x1A.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace db {

inline constexpr int kMemoBlock = 512;

// The bytes of an empty memo file (block 0 only, next free block 1).
std::string memo_header_bytes();

class MemoFile {
public:
    MemoFile() = default;
    ~MemoFile();
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    void open(const std::filesystem::path& path, bool readonly);
    void close();
    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    bool is_open() const { return fd_ >= 0; }
    // Another program may have added memos: the next free block is read anew before a write.
    void set_shared(bool on) { shared_ = on; }

    // The memo starting at a block, up to its first 0x1A (or the end of the file).
    std::string read(uint32_t block);
    // Writes a memo: in place when the old memo's blocks hold it, else at the next free
    // block. Returns the first block (0 for an empty text, which needs no block).
    uint32_t write(uint32_t old_block, std::string_view text);
    void sync();
    void zap();

    // Reads the memo at block from a whole file image (the fuzzer's entry).
    static std::string read_image(std::string_view file, uint32_t block, const std::filesystem::path& name);

private:
    uint32_t next_free();
    std::filesystem::path path_;
    int fd_ = -1;
    bool shared_ = false;
    bool readonly_ = false;
};

}  // namespace db
