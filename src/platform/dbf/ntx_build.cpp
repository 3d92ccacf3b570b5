/*
 * Writes a complete NTX file from entries already sorted by key and record number, bottom up. Each
 * level's entries are cut into as few pages as the page limit allows, the entry between two
 * neighbouring pages moves up as a separator, and the separators form the next level until one
 * page takes the rest as root. The first page is reserved and only filled with the header once the
 * root is known.
 */
#include "dbf/ntx_build.h"

#include <algorithm>
#include <cstring>

#include "dbf/ntx_page.h"

namespace db {

FileWriter write_ntx(const std::filesystem::path& target, std::string_view expr_text, const IndexKey& expr,
                     bool unique, std::vector<KeyEntry>& sorted) {
    const int ks = expr.width();
    const int m = ntx_max_keys(ks);
    if (unique) {
        // Equal keys are adjacent in sorted input, so std::unique keeps the first entry of each
        // run, whatever its record number.
        auto last = std::unique(sorted.begin(), sorted.end(),
                                [](const KeyEntry& a, const KeyEntry& b) { return a.key == b.key; });
        sorted.erase(last, sorted.end());
    }
    std::string image(kNtxPage, '\0');  // header written at the end
    auto emit = [&](const NtxItemRef* items, std::size_t n, uint32_t right) {
        // Pages are named by their byte offset in the image, so emit returns the offset of the
        // page it appends.
        uint32_t off = static_cast<uint32_t>(image.size());
        image.resize(image.size() + kNtxPage);
        ntx_encode(image.data() + off, m, ks, items, n, right);
        return off;
    };
    std::vector<NtxItemRef> level;
    level.reserve(sorted.size());
    for (auto& e : sorted) level.push_back({0, e.recno, e.key.data()});
    uint32_t last_child = 0, root = 0;
    image.reserve(kNtxPage * (sorted.size() / std::size_t(m / 2 + 1) + 4));
    for (;;) {
        std::size_t n = level.size();
        if (n <= std::size_t(m)) {
            root = emit(level.data(), n, last_child);
            break;
        }
        // E.g. m = 4, n = 10: 3 groups share 8 entries as 3, 3 and 2, and the entries at 3 and 7
        // move up as separators.
        std::size_t groups = (n + 1 + m) / (m + 1);  // ceil((n + 1) / (m + 1))
        std::size_t keys = n - (groups - 1), base = keys / groups, extra = keys % groups;
        std::vector<NtxItemRef> up;
        up.reserve(groups);
        std::size_t idx = 0;
        uint32_t new_last = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            std::size_t cnt = base + (g < extra ? 1 : 0);
            const NtxItemRef* grp = level.data() + idx;
            idx += cnt;
            if (g + 1 < groups) {
                NtxItemRef sep = level[idx++];
                // The separator's own child, the lower page just before it, becomes this page's
                // rightmost pointer, and the separator then points to this page.
                uint32_t off = emit(grp, cnt, sep.child);
                up.push_back({off, sep.recno, sep.key});
            } else {
                new_last = emit(grp, cnt, last_child);
            }
        }
        level = std::move(up);
        last_child = new_last;
    }
    std::string h = ntx_header_bytes(expr_text, ks, expr.decimals(), unique, 1, root, 0);
    std::memcpy(image.data(), h.data(), kNtxPage);
    FileWriter w(target, "DBCREATEINDEX");
    w.append(image.data(), image.size());
    w.sync();
    return w;
}

void build_ntx(const std::filesystem::path& target, std::string_view expr_text, const IndexKey& expr,
               bool unique, std::vector<KeyEntry>& sorted) {
    FileWriter w = write_ntx(target, expr_text, expr, unique, sorted);
    w.commit();
    sync_folder(target.parent_path(), "DBCREATEINDEX");
}

}  // namespace db
