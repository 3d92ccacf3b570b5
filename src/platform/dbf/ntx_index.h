// The NTX index file: a B-tree of 1024-byte pages whose items carry a child page, a record
// number and the key bytes. Keys compare bytewise, equal keys by record number. Pages are
// cached; in a shared index every operation runs under the index lock (shared to read,
// exclusive to write) and the cache is dropped when the header's version counter moved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbf_file.h"
#include "file.h"
#include "file_replace.h"
#include "index_key.h"

namespace db {

inline constexpr int kNtxPage = 1024;

// Max keys per page for a key size: (1024 - 2) / (key size + 10) - 1, one lower when odd.
int ntx_max_keys(int key_size);

struct KeyEntry {
    std::string key;
    uint32_t recno = 0;
};

// Writes a complete index file of sorted entries beside target and flushes it; the caller
// renames it into place (alone, or with the table it belongs to).
FileWriter write_ntx(const std::filesystem::path& target, std::string_view expr_text, const IndexKey& expr,
                     bool unique, std::vector<KeyEntry>& sorted);
// The same, renamed over target at once (the folder is flushed too).
void build_ntx(const std::filesystem::path& target, std::string_view expr_text, const IndexKey& expr,
               bool unique, std::vector<KeyEntry>& sorted);

class NtxIndex {
public:
    NtxIndex() = default;
    ~NtxIndex();
    NtxIndex(const NtxIndex&) = delete;
    NtxIndex& operator=(const NtxIndex&) = delete;

    void open(const std::filesystem::path& path, const std::vector<Field>& fields, bool readonly, bool shared);
    void close();
    const std::filesystem::path& path() const { return path_; }
    const IndexKey& expr() const { return *expr_; }
    int key_size() const { return key_size_; }

    // First entry whose key begins with prefix or sorts after it (bytewise on the prefix's
    // length); nullopt past the end.
    std::optional<KeyEntry> seek(std::string_view prefix);
    std::optional<KeyEntry> first();
    std::optional<KeyEntry> last();
    std::optional<KeyEntry> next(const KeyEntry& e);
    std::optional<KeyEntry> prev(const KeyEntry& e);
    void insert(const KeyEntry& e);
    void remove(const KeyEntry& e);  // nothing when the entry is missing
    // Replaces old by new in one locked step.
    void replace(const std::optional<KeyEntry>& old_entry, const KeyEntry& new_entry);
    void flush();  // writes changed pages and the header (version + 1)
    void sync();   // flush, then fdatasync
    void zap();    // no keys

    // Calls f with the record number of every entry in key order (one walk of the tree).
    void for_each(const std::function<void(uint32_t recno)>& f);
    // Every entry in order (checks; also the fuzzer's walk of a whole file).
    std::vector<KeyEntry> all();

    // Opens an index from a file image without locks (fuzzer); changes stay in memory.
    void open_image(std::string image, const std::filesystem::path& name, const std::vector<Field>& fields,
                    bool writable = false);

private:
    struct Item {
        uint32_t child = 0;
        uint32_t recno = 0;
        std::string key;
    };
    struct Node {
        std::vector<Item> items;
        uint32_t right = 0;  // the child after the last key
        bool dirty = false;
        // the keys and record numbers side by side for the search, rebuilt after a change
        std::string flat;
        bool flat_ok = false;
        void touch() {
            dirty = true;
            flat_ok = false;
        }
        uint32_t child(std::size_t slot) const { return slot < items.size() ? items[slot].child : right; }
    };
    struct Path {
        uint32_t page;
        std::size_t slot;
    };
    class Guard;

    void read_header(bool initial);
    Node& node(uint32_t page);
    Node decode(const char* p, uint32_t page) const;
    const char* flat_keys(Node& n) const;
    void encode(const Node& n, char* out) const;
    uint32_t alloc_page();
    void pread_all(long long off, char* out, std::size_t n) const;
    void write_pages();
    void check_depth(std::size_t depth) const;
    // Walks from the root to a leaf, splitting each page where the items before the target
    // end; gives the first item at or after the target, or with last_before the last one before.
    template <class Less>
    std::optional<KeyEntry> descend(Less item_before_target, bool last_before = false);
    void insert_locked(const KeyEntry& e);
    void remove_locked(const KeyEntry& e);
    void fix_empty(std::vector<Path>& path);

    std::filesystem::path path_;
    File file_;
    bool readonly_ = false, shared_ = false;
    std::string image_;  // fuzzer: the file in memory
    bool from_image_ = false;
    std::unique_ptr<IndexKey> expr_;
    std::string expr_text_;
    int key_size_ = 0, key_dec_ = 0, max_keys_ = 0;
    bool unique_ = false;
    uint16_t signature_ = 6;
    uint16_t version_ = 0;
    uint32_t root_ = 0, next_free_ = 0;
    long long file_end_ = 0;
    bool header_dirty_ = false;
    std::unordered_map<uint32_t, Node> cache_;
};

}  // namespace db
