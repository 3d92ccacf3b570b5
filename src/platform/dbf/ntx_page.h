// The NTX file format: a 1024-byte header page (signature, version counter, root page, free
// list, key size and decimals, keys per page, the key text, the unique flag) and 1024-byte
// node pages. A node page holds a count, a table of item offsets and the items; an item is
// a child page, a record number and the key bytes; the offset after the last item points
// at the child after the last key. Keys compare bytewise, equal keys by record number.
// A page is read either decoded (ntx_decode: every item copied and checked) or in place
// (ntx_view: for a search, which reads a few of its items).
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/byte_order.h"

namespace db {

inline constexpr int kNtxPage = 1024;
inline constexpr int kNtxExprLen = 256;
// The longest key a header may give (its check in ntx_parse_header).
inline constexpr int kNtxMaxKey = 250;

// Max keys per page for a key size: (1024 - 2) / (key size + 10) - 1, one lower when odd.
int ntx_max_keys(int key_size);

// Compares n bytes as unsigned bytes (memcmp's order), eight at a time.
inline int ntx_compare_bytes(const char* a, const char* b, std::size_t n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    }
    for (; n > 0; ++a, ++b, --n)
        if (*a != *b) return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
    return 0;
}

// Orders entries by key bytes, then record number.
inline int ntx_compare(std::string_view ak, uint32_t ar, std::string_view bk, uint32_t br) {
    int c = ak.compare(bk);
    if (c != 0) return c;
    return ar < br ? -1 : ar > br ? 1 : 0;
}

struct NtxHeader {
    uint16_t signature = 6;
    uint16_t version = 0;
    uint32_t root = 0, next_free = 0;
    int key_size = 0, key_dec = 0, max_keys = 0;
    bool unique = false;
    std::string expr;
};

// The whole header page of a new index.
std::string ntx_header_bytes(std::string_view expr, int key_size, int key_dec, bool unique, uint16_t version,
                             uint32_t root, uint32_t next_free);
// The first 12 bytes of the header: the part a change of the tree rewrites.
void ntx_put_header_start(char* out12, const NtxHeader& h);
// Reads and checks a header page of a file of file_size bytes (named file in errors);
// with whole = false only the part a change rewrites (version, root, free list).
NtxHeader ntx_parse_header(const char* page, long long file_size, bool whole, const std::filesystem::path& file);

struct NtxItem {
    uint32_t child = 0;
    uint32_t recno = 0;
    std::string key;
};

// A node page: its items in order and the child after the last key (0 in a leaf).
struct NtxNode {
    std::vector<NtxItem> items;
    uint32_t right = 0;
    uint32_t child(std::size_t slot) const { return slot < items.size() ? items[slot].child : right; }
};

// Checks and decodes the node page at offset page of a file of file_end bytes.
NtxNode ntx_decode(const char* p, uint32_t page, int max_keys, int key_size, long long file_end,
                   const std::filesystem::path& file);

// A node page's bytes read in place. Made by ntx_view, which checks the count and every item
// offset, so that each item lies inside the page; the child pages are not checked here (the
// reader of a child page checks where it lies). Items in slot order right after the offset
// table, as ntx_encode writes them, are found without the table.
class NtxPageView {
public:
    // stride: the item size when the items lie in slot order after the table (base), else 0
    NtxPageView(const char* bytes, std::size_t count, std::size_t base, std::size_t stride)
        : p_(bytes), count_(count), base_(base), stride_(stride) {}
    std::size_t count() const { return count_; }
    // Item slot (slot <= count(); the last holds only the child after the last key): the
    // child page (4 bytes), the record number (4) and the key bytes. An offset is read anew
    // from the table, cut to the page's size: in place in a mapping, where a program that
    // ignores the lock may change it after ntx_view checked it, the item then still lies
    // within the page and the next.
    const char* item(std::size_t slot) const {
        return stride_ ? p_ + base_ + slot * stride_ : p_ + (u16(p_ + 2 + 2 * slot) & (kNtxPage - 1));
    }
    uint32_t child(std::size_t slot) const { return u32(item(slot)); }
    static uint32_t recno_of(const char* item) { return u32(item + 4); }
    static const char* key_of(const char* item) { return item + 8; }

private:
    const char* p_;
    std::size_t count_, base_, stride_;
};

// The offset table that ntx_encode writes for these sizes: max_keys + 1 offsets, 2 bytes each.
std::string ntx_encoded_offsets(int max_keys, int key_size);
// Checks the count and the item offsets of the node page at offset page and gives its view.
// encoded is ntx_encoded_offsets() of the same sizes: a page whose offsets begin with it
// lies in the encoder's layout and is known at once (every item inside the page).
NtxPageView ntx_view(const char* p, uint32_t page, int max_keys, int key_size, const std::filesystem::path& file,
                     std::string_view encoded);
// The view of a page that ntx_encode wrote (no checks needed).
inline NtxPageView ntx_encoded_view(const char* p, int max_keys, int key_size) {
    return NtxPageView(p, u16(p), std::size_t(2 + (max_keys + 1) * 2), std::size_t(key_size + 8));
}

// One item as the encoder takes it.
struct NtxItemRef {
    uint32_t child, recno;
    const char* key;
};
// Writes a node page in the layout the other engines write: offsets in slot order, the
// items after the offset table.
void ntx_encode(char* out, int max_keys, int key_size, const NtxItemRef* items, std::size_t n, uint32_t right);
void ntx_encode(char* out, int max_keys, int key_size, const NtxNode& node);

}  // namespace db
