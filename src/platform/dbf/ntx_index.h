// An NTX index file: the entries of a table (key bytes of a fixed width and a record number,
// index_key.h) in key order, equal keys by record number, as a B-tree of pages. Each call is
// one operation on the pages (ntx_pager.h): a shared index is read and changed under the
// index lock that the other programs take too, and every call sees the file as it is then,
// whatever others changed before; an exclusive one keeps its pages and changes until
// flush(). The format is in ntx_page.h, the building of a whole file in ntx_build.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "dbf/field.h"
#include "dbf/index_key.h"
#include "dbf/ntx_pager.h"
#include "dbf/reader.h"

namespace db {

class NtxIndex {
public:
    NtxIndex();
    ~NtxIndex();
    NtxIndex(const NtxIndex&) = delete;
    NtxIndex& operator=(const NtxIndex&) = delete;

    void open(const std::filesystem::path& path, const std::vector<Field>& fields, bool readonly, bool shared);
    // Opens an index from a file's bytes (named name in errors), without locks; changes stay
    // in memory.
    void open(Image image, const std::filesystem::path& name, const std::vector<Field>& fields, bool writable = false);
    void close();
    const std::filesystem::path& path() const { return pages_.path(); }
    const IndexKey& expr() const { return *expr_; }
    int key_size() const { return pages_.header().key_size; }

    // First entry whose key begins with prefix or sorts after it (bytewise on the prefix's
    // length); nullopt past the end. found, when given, is called with that entry's record
    // number while the index lock is still held, and throws nothing: there the caller asks
    // ahead for the record's bytes (a prefetch), which then arrive while the lock is let go.
    std::optional<KeyEntry> seek(std::string_view prefix, void (*found)(uint32_t recno, void* context) = nullptr,
                                 void* context = nullptr);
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
    // Every entry in order.
    std::vector<KeyEntry> all();

private:
    void compile_key(const std::vector<Field>& fields);

    NtxPager pages_;
    std::unique_ptr<IndexKey> expr_;
};

}  // namespace db
