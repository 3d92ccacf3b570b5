// The tree behind an NtxIndex: node pages decoded into a cache, searched and changed there,
// and written back as whole pages with the header (version + 1). In a shared index every
// operation runs under the index lock (shared to read, exclusive to write) and the cache is
// dropped when the header's version counter moved.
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

#include "field.h"
#include "file.h"
#include "index_key.h"
#include "ntx_index.h"
#include "ntx_page.h"
#include "reader.h"

namespace db {

class NtxTree {
public:
    NtxTree() = default;
    ~NtxTree();
    NtxTree(const NtxTree&) = delete;
    NtxTree& operator=(const NtxTree&) = delete;

    void open(const std::filesystem::path& path, const std::vector<Field>& fields, bool readonly, bool shared);
    void open(Image image, const std::filesystem::path& name, const std::vector<Field>& fields, bool writable);
    void close();
    const std::filesystem::path& path() const { return path_; }
    const IndexKey& expr() const { return *expr_; }
    int key_size() const { return header_.key_size; }

    std::optional<KeyEntry> seek(std::string_view prefix);
    std::optional<KeyEntry> first();
    std::optional<KeyEntry> last();
    std::optional<KeyEntry> next(const KeyEntry& e);
    std::optional<KeyEntry> prev(const KeyEntry& e);
    void insert(const KeyEntry& e);
    void remove(const KeyEntry& e);
    void replace(const std::optional<KeyEntry>& old_entry, const KeyEntry& new_entry);
    void flush();
    void sync();
    void zap();
    void for_each(const std::function<void(uint32_t recno)>& f);
    std::vector<KeyEntry> all();

private:
    // A cached node page.
    struct Node : NtxNode {
        bool dirty = false;
        // the keys and record numbers side by side for the search, rebuilt after a change
        std::string flat;
        bool flat_ok = false;
        void touch() {
            dirty = true;
            flat_ok = false;
        }
    };
    // A step of a walk from the root: the page and the slot taken in it.
    struct Path {
        uint32_t page;
        std::size_t slot;
    };
    class Guard;

    void read_header(bool initial);
    void compile_key(const std::vector<Field>& fields);
    Node& node(uint32_t page);
    const char* flat_keys(Node& n) const;
    uint32_t alloc_page();
    void pread_all(long long off, char* out, std::size_t n) const;
    void write_pages();
    void check_depth(std::size_t depth) const;
    // Walks from the root to a leaf; gives the first item at or after the target, or with
    // last_before the last one before.
    template <class Before>
    std::optional<KeyEntry> descend(Before item_before_target, bool last_before = false);
    void insert_locked(const KeyEntry& e);
    void remove_locked(const KeyEntry& e);
    void fix_empty(std::vector<Path>& path);

    std::filesystem::path path_;
    File file_;
    Image image_;
    const Reader* in_ = nullptr;  // file_ or image_ while open
    bool readonly_ = false, shared_ = false;
    std::unique_ptr<IndexKey> expr_;
    NtxHeader header_;
    long long file_end_ = 0;
    bool header_dirty_ = false;
    std::unordered_map<uint32_t, Node> cache_;
};

}  // namespace db
