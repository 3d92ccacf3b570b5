// An NTX index file: the entries of a table (key bytes of a fixed width and a record number)
// in key order, equal keys by record number. A shared index is read and changed under the
// index lock that the other programs take too, and what they change is seen at the next
// operation; an exclusive one keeps its pages until flush(). The format is in ntx_page.h,
// the building of a whole file in ntx_build.h.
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
#include "index_key.h"
#include "reader.h"

namespace db {

struct KeyEntry {
    std::string key;
    uint32_t recno = 0;
};

class NtxTree;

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
    const std::filesystem::path& path() const;
    const IndexKey& expr() const;
    int key_size() const;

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
    // Every entry in order.
    std::vector<KeyEntry> all();

private:
    std::unique_ptr<NtxTree> tree_;
};

}  // namespace db
