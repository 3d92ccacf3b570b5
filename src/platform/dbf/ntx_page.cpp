/*
 * Builds, reads and checks the pages of an NTX file: the header page and the node pages.
 * ntx_header_bytes writes a whole new header, while ntx_put_header_start rewrites only the first
 * 12 bytes a change touches; ntx_parse_header checks a header against the file's size. Node pages
 * are read in two ways: ntx_decode copies and checks every item, and ntx_view checks a page in
 * place. ntx_view knows the encoder's layout at once by comparing the page's offsets with the
 * table from ntx_encoded_offsets.
 */
#include "dbf/ntx_page.h"

#include <algorithm>
#include <cstring>

#include "dbf/byte_order.h"
#include "dbf/table_errors.h"
#include "runtime/cp850.h"

namespace db {

// For key size 10: 1022 / 20 - 1 = 50, kept. For key size 8: 1022 / 18 - 1 = 55, odd, so 54. The
// result is even, so the half written at header offset 20 is exact.
int ntx_max_keys(int key_size) {
    int m = (kNtxPage - 2) / (key_size + 10) - 1;
    if (m % 2) --m;
    return m;
}

std::string ntx_header_bytes(std::string_view expr, int key_size, int key_dec, bool unique, uint16_t version,
                             uint32_t root, uint32_t next_free) {
    std::string h(kNtxPage, '\0');
    int mk = ntx_max_keys(key_size);
    put16(h.data() + 0, 6);
    put16(h.data() + 2, version);
    put32(h.data() + 4, root);
    put32(h.data() + 8, next_free);
    // The item size is the key plus 8 bytes (child page and record number), which ntx_parse_header
    // requires.
    put16(h.data() + 12, uint16_t(key_size + 8));
    put16(h.data() + 14, uint16_t(key_size));
    put16(h.data() + 16, uint16_t(key_dec));
    put16(h.data() + 18, uint16_t(mk));
    put16(h.data() + 20, uint16_t(mk / 2));
    // At most 255 bytes are copied into the zeroed page, so a zero byte always ends the key text
    // before the unique flag.
    std::memcpy(h.data() + 22, expr.data(), std::min<std::size_t>(expr.size(), kNtxExprLen - 1));
    h[22 + kNtxExprLen] = unique ? 1 : 0;
    return h;
}

void ntx_put_header_start(char* h, const NtxHeader& header) {
    put16(h, header.signature);
    put16(h + 2, header.version);
    put32(h + 4, header.root);
    put32(h + 8, header.next_free);
}

NtxHeader ntx_parse_header(const char* h, long long size, bool whole, const std::filesystem::path& file) {
    if (size < 2 * kNtxPage) damaged(file, "Indexdatei zu kurz"_cp);
    NtxHeader out;
    out.signature = u16(h);
    out.version = u16(h + 2);
    out.root = u32(h + 4);
    out.next_free = u32(h + 8);
    if (out.signature != 6 && out.signature != 7) damaged(file, "keine NTX-Indexdatei"_cp);
    // The root must be a nonzero page offset with a whole page inside the file. With a 3072-byte
    // file, 2048 passes and 3072 fails.
    if (out.root % kNtxPage || out.root == 0 || out.root + static_cast<long long>(kNtxPage) > size)
        damaged(file, "Wurzelseite außerhalb der Datei"_cp);
    // With whole false, only the first 12 bytes need to be valid; the key fields stay 0.
    if (!whole) return out;
    int item = u16(h + 12), ks = u16(h + 14), dec = u16(h + 16), mk = u16(h + 18);
    if (ks < 1 || ks > kNtxMaxKey || item != ks + 8 || dec >= ks) damaged(file, "Schlüssellänge ungültig"_cp);
    // A page's count, offset table and items must fit. For key size 10 and 50 keys: 2 + 51 * 2 +
    // 51 * 18 = 1022, which is at most 1024.
    if (mk < 2 || 2 + (mk + 1) * 2 + (mk + 1) * item > kNtxPage) damaged(file, "Schlüsselzahl je Seite ungültig"_cp);
    out.key_size = ks;
    out.key_dec = dec;
    out.max_keys = mk;
    const char* e = h + 22;
    std::size_t n = 0;
    while (n < std::size_t(kNtxExprLen) && e[n]) ++n;
    out.expr.assign(e, n);
    out.unique = h[22 + kNtxExprLen] != 0;
    return out;
}

std::string ntx_encoded_offsets(int max_keys, int key_size) {
    std::string out(std::size_t(max_keys + 1) * 2, '\0');
    const int base = 2 + (max_keys + 1) * 2, item_size = key_size + 8;
    // For 50 keys of size 10, the base is 104 and the offsets run 104, 122, 140 and so on.
    for (int j = 0; j <= max_keys; ++j) put16(out.data() + 2 * j, uint16_t(base + j * item_size));
    return out;
}

NtxPageView ntx_view(const char* p, uint32_t page, int max_keys, int key_size, const std::filesystem::path& file,
                     std::string_view encoded) {
    const std::size_t count = u16(p);
    if (count > std::size_t(max_keys)) damaged(file, "Indexseite " + std::to_string(page) + ": zu viele Schlüssel"_cp);
    const std::size_t base = std::size_t(2 + (max_keys + 1) * 2);
    // Only count + 1 offsets are compared, because slots past the count do not matter to a reader.
    if (2 * (count + 1) <= encoded.size() && std::memcmp(p + 2, encoded.data(), 2 * (count + 1)) == 0)
        return NtxPageView(p, count, base, std::size_t(key_size + 8));
    // another layout: an item's offset lies in 2 .. 1024 - item size; every offset is looked
    // at (no early exit, one comparison each), so that the loop runs as vector instructions
    const uint16_t span = uint16_t(kNtxPage - key_size - 8 - 2);
    uint16_t outside = 0;
    // The unsigned 16-bit subtraction turns offsets below 2 into large values, so one comparison
    // checks both bounds. For key size 10, the span is 1004: offset 1006 passes and offset 1
    // fails.
    for (std::size_t j = 0; j < count; ++j) outside |= uint16_t(u16(p + 2 + 2 * j) - 2) > span;
    const uint16_t last = u16(p + 2 + 2 * count);
    // The last slot holds only the 4-byte child, so its offset may reach 1020.
    if (outside || uint16_t(last - 2) > uint16_t(kNtxPage - 4 - 2))
        damaged(file, "Indexseite " + std::to_string(page) + ": Eintrag außerhalb der Seite"_cp);
    // A stride of 0 makes the view read each item's offset from the table.
    return NtxPageView(p, count, base, 0);
}

NtxNode ntx_decode(const char* p, uint32_t page, int max_keys, int key_size, long long file_end,
                   const std::filesystem::path& file) {
    NtxNode n;
    std::size_t cnt = u16(p);
    if (cnt > std::size_t(max_keys)) damaged(file, "Indexseite " + std::to_string(page) + ": zu viele Schlüssel"_cp);
    int item_size = key_size + 8;
    n.items.resize(cnt);
    bool inner = false, leaf = false;
    for (std::size_t j = 0; j <= cnt; ++j) {
        std::size_t off = u16(p + 2 + 2 * j);
        std::size_t need = j < cnt ? std::size_t(item_size) : 4;
        if (off < 2 || off + need > std::size_t(kNtxPage))
            damaged(file, "Indexseite " + std::to_string(page) + ": Eintrag außerhalb der Seite"_cp);
        uint32_t child = u32(p + off);
        if (child != 0) {
            // A child must be page-aligned, lie wholly inside the file and differ from the page
            // itself.
            if (child % kNtxPage || child + static_cast<long long>(kNtxPage) > file_end || child == page)
                damaged(file, "Indexseite " + std::to_string(page) + ": Verweis außerhalb der Datei"_cp);
            inner = true;
        } else {
            leaf = true;
        }
        if (j < cnt) {
            n.items[j].child = child;
            n.items[j].recno = u32(p + off + 4);
            n.items[j].key.assign(p + off + 8, std::size_t(key_size));
        } else {
            n.right = child;
        }
    }
    // A node's children are either all zero (a leaf) or all nonzero.
    if (inner && leaf) damaged(file, "Indexseite " + std::to_string(page) + ": Verweise unvollständig"_cp);
    return n;
}

void ntx_encode(char* out, int max_keys, int key_size, const NtxItemRef* items, std::size_t n, uint32_t right) {
    std::memset(out, 0, kNtxPage);
    int item_size = key_size + 8;
    int base = 2 + (max_keys + 1) * 2;
    put16(out, uint16_t(n));
    // All max_keys + 1 offsets are written, whatever n is, so every encoded page matches
    // ntx_encoded_offsets and takes ntx_view's fast path.
    for (int j = 0; j <= max_keys; ++j) put16(out + 2 + 2 * j, uint16_t(base + j * item_size));
    for (std::size_t j = 0; j < n; ++j) {
        char* it = out + base + j * item_size;
        put32(it, items[j].child);
        put32(it + 4, items[j].recno);
        std::memcpy(it + 8, items[j].key, std::size_t(key_size));
    }
    put32(out + base + n * item_size, right);
}

void ntx_encode(char* out, int max_keys, int key_size, const NtxNode& node) {
    std::vector<NtxItemRef> refs;
    refs.reserve(node.items.size());
    // Each key is read for key_size bytes, so every key string must hold at least that many.
    for (const NtxItem& it : node.items) refs.push_back({it.child, it.recno, it.key.data()});
    ntx_encode(out, max_keys, key_size, refs.data(), refs.size(), node.right);
}

}  // namespace db
