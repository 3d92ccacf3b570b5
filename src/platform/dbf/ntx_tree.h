// The tree behind an NtxIndex: node pages decoded into a cache, searched and changed there,
// and written back as whole pages with the header (version + 1).
//
// A shared index is changed under the exclusive index lock (byte kLockBase of the .ntx), as
// the other programs change it: they write pages and header under that lock and raise the
// header's version counter with every change. Our pages are read only under the lock (shared),
// and the cache is dropped whenever the version read there moved, so the cache always holds
// whole pages as of one version. A read (seek, walk) first looks at the version through a
// mapping of the header, without the lock: when it is the cache's version and every page it
// needs is cached, it runs on the cache alone and reads nothing of the file that a writer
// could be changing. Else it runs under the lock as before. A change that another program
// has finished raised the version, so the next read sees it; a change still in progress has
// not yet happened as far as a read is concerned. (A read of the two version bytes that
// races a writer can at worst mix old and new bytes: that equals the cache's version only
// when it is the old one, the state before the change.)
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
        bool flat_ok = false;
        uint16_t flat_n = 0;
        // the items side by side in one place for the search (key, record number, child),
        // rebuilt after a change: a descent touches nothing else of a page
        char flat[3 * kNtxPage / 2];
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
    struct CacheMiss {};  // a page is not cached: the read goes on under the lock
    // The header's version is the cache's (without the lock).
    bool cache_current() const;
    template <class Op>
    std::optional<KeyEntry> reading(Op op);

    void read_header(bool initial);
    void compile_key(const std::vector<Field>& fields);
    Node& node(uint32_t page);  // from the cache, else read and kept
    Node* cached(uint32_t page) const;
    Node& keep(uint32_t page, NtxNode n, bool changed);
    void drop_cache();
    const char* flat_keys(Node& n) const;
    uint32_t alloc_page();
    void pread_all(long long off, char* out, std::size_t n) const;
    void write_pages();
    void check_depth(std::size_t depth) const;
    // Walks from the root to a leaf; gives the first item at or after the target, or with
    // last_before the last one before. item_before_target takes a flat item (flat_keys).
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
    std::vector<std::unique_ptr<Node>> pages_;  // the cache, by page offset / kNtxPage
    Mapping head_;              // the header page of a shared index
    bool cached_only_ = false;  // a read without the lock: a page not cached is a CacheMiss
};

}  // namespace db
