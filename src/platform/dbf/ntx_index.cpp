/*
 * Looks up, walks in order, inserts and removes entries of an NTX B-tree whose pages an NtxPager
 * hands out. Reads go through descend, a binary search from root to leaf over page views that
 * copies its result out of the page. Changes walk down over editable nodes, record the page and
 * slot taken at each level, then repair upward: splitting overfull pages after an insert,
 * refilling or merging emptied pages after a removal. NtxIndex opens the pager, compiles the
 * header's key expression against the table's fields and runs each call inside an
 * NtxPager::Operation, calling done() at the end of writing ones.
 */
#include "dbf/ntx_index.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

#include "dbf/table_errors.h"
#include "runtime/cp850.h"

namespace db {

// The tree walk: searches and changes of the B-tree over the pages that the pager hands out.
// Every public call is one operation of the pager (ntx_pager.h), which alone knows locks,
// caches and the header's version.
namespace {
constexpr std::size_t kMaxDepth = 40;  // far above any real tree; deeper means a cycle

// Walks count the pages entered; a chain longer than kMaxDepth goes to damaged instead of looping
// forever.
void check_depth(const NtxPager& pages, std::size_t depth) {
    if (depth > kMaxDepth) damaged(pages.path(), "Indexseiten bilden einen Ring"_cp);
}

// Compares an item of a page view with an entry: key bytes, then record number.
int compare_item(const char* item, const KeyEntry& e, std::size_t key_size) {
    // Keys of different lengths compare on their common prefix, then the shorter sorts first: an
    // item "ABCDE" (key size 5) sorts before an entry keyed "ABCDEF". Only equal keys reach the
    // record number.
    int c = ntx_compare_bytes(NtxPageView::key_of(item), e.key.data(), std::min(key_size, e.key.size()));
    if (c == 0 && e.key.size() != key_size) c = key_size < e.key.size() ? -1 : 1;
    if (c != 0) return c;
    const uint32_t recno = NtxPageView::recno_of(item);
    return recno < e.recno ? -1 : recno > e.recno ? 1 : 0;
}

// An entry a search found, copied out of its page: nothing that a jump out of the search
// (NtxPager::search) would have to destroy.
struct Found {
    bool found = false;
    uint32_t recno = 0;
    char key[kNtxMaxKey];

    void take(const char* item, std::size_t key_size) {
        std::memcpy(key, NtxPageView::key_of(item), key_size);
        recno = NtxPageView::recno_of(item);
        found = true;
    }
    std::optional<KeyEntry> entry(std::size_t key_size) const {
        if (!found) return std::nullopt;
        return KeyEntry{std::string(key, key_size), recno};
    }
};

// Walks from the root to a leaf; gives the first entry at or after the target, or with
// last_before the last one before. before(item) says whether an item sorts before the target.
template <class Before>
std::optional<KeyEntry> descend(NtxPager& pages, Before before, bool last_before = false) {
    const std::size_t ks = std::size_t(pages.header().key_size);
    Found best;
    pages.search([&] {
        NtxPageBuf buf;
        uint32_t page = pages.header().root;
        for (std::size_t depth = 1; page; ++depth) {
            check_depth(pages, depth);
            const NtxPageView v = pages.view(page, buf);
            std::size_t lo = 0, hi = v.count();
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                if (before(v.item(mid))) lo = mid + 1;
                else hi = mid;
            }
            // A candidate on an upper page is replaced by any found lower down, because the
            // subtree followed lies next to it and holds closer entries; the last one taken is the
            // result.
            if (last_before ? lo > 0 : lo < v.count()) best.take(v.item(last_before ? lo - 1 : lo), ks);
            page = v.child(lo);
        }
    });
    return best.entry(ks);
}

std::optional<KeyEntry> first_entry(NtxPager& pages) {
    // Nothing sorts before the target, so every page is entered at slot 0 and the result is the
    // leftmost leaf's first item; an empty root yields nothing.
    return descend(pages, [](const char*) { return false; });
}

std::optional<KeyEntry> next_entry(NtxPager& pages, const KeyEntry& e) {
    const std::size_t ks = std::size_t(pages.header().key_size);
    // Items equal to e count as before, so the result is the first entry strictly after e by key
    // and record number.
    return descend(pages, [&](const char* item) { return compare_item(item, e, ks) <= 0; });
}

void walk(NtxPager& pages, uint32_t page, std::size_t depth, std::unordered_set<uint32_t>& seen,
          const std::function<void(uint32_t)>& f) {
    check_depth(pages, depth);
    // The seen set catches a page reached twice through different parents, which the depth check
    // alone would let through.
    if (!seen.insert(page).second) damaged(pages.path(), "Indexseiten bilden einen Ring"_cp);
    NtxPageBuf buf;
    const NtxPageView v = pages.view(page, buf);
    // In order: the subtree left of item j, then item j; the last round (j equal to the count)
    // only visits the rightmost child.
    for (std::size_t j = 0; j <= v.count(); ++j) {
        if (uint32_t child = v.child(j)) walk(pages, child, depth + 1, seen, f);
        if (j < v.count()) f(NtxPageView::recno_of(v.item(j)));
    }
}

// A step of a walk from the root: the page and the slot taken in it.
struct Step {
    uint32_t page;
    std::size_t slot;
};

void insert_entry(NtxPager& pages, const KeyEntry& e) {
    if (pages.readonly()) usage_error("DBAPPEND", "Index ist schreibgeschützt geöffnet"_cp, pages.path());
    const NtxHeader& h = pages.header();
    std::string key = e.key;
    // The key is padded with blanks, or cut, to the index's key size so it compares and is stored
    // like every other key.
    key.resize(std::size_t(h.key_size), ' ');
    if (h.unique) {
        // In a unique index any existing entry with this key, whatever its record number, makes
        // the insert do nothing.
        auto hit = descend(pages, [&](const char* item) {
            return ntx_compare_bytes(NtxPageView::key_of(item), key.data(), key.size()) < 0;
        });
        if (hit && hit->key == key) return;
    }
    std::vector<Step> path;
    uint32_t page = h.root;
    for (;;) {
        check_depth(pages, path.size() + 1);
        const NtxNode& n = pages.node(page);
        // upper_bound places the new entry after every equal one.
        auto it = std::upper_bound(n.items.begin(), n.items.end(), 0, [&](int, const NtxItem& x) {
            return ntx_compare(key, e.recno, x.key, x.recno) < 0;
        });
        const std::size_t j = std::size_t(it - n.items.begin());
        path.push_back({page, j});
        const uint32_t c = n.child(j);
        if (c == 0) break;
        page = c;
    }
    {
        NtxNode& leaf = pages.edit(path.back().page);
        leaf.items.insert(leaf.items.begin() + std::ptrdiff_t(path.back().slot), NtxItem{0, e.recno, key});
    }
    for (std::size_t level = path.size(); level-- > 0;) {
        if (pages.node(path[level].page).items.size() <= std::size_t(h.max_keys)) break;
        NtxNode& n = pages.edit(path[level].page);
        // E.g. max_keys 4 and 5 items: items 0 and 1 stay, item 2 goes up, items 3 and 4 move to a
        // new page. The left half keeps its page number, so the separator's old child becomes its
        // rightmost pointer.
        const std::size_t mid = n.items.size() / 2;
        NtxItem up = n.items[mid];
        NtxNode right;
        right.items.assign(n.items.begin() + std::ptrdiff_t(mid) + 1, n.items.end());
        right.right = n.right;
        n.items.resize(mid);
        n.right = up.child;
        const uint32_t new_page = pages.add(std::move(right));
        // The separator points to the left half; the pointer that led to the page before the
        // split, now one slot after it (or the parent's rightmost), is turned to the new right
        // page.
        up.child = path[level].page;
        if (level == 0) {
            NtxNode r;
            r.items.push_back(std::move(up));
            r.right = new_page;
            pages.set_root(pages.add(std::move(r)));
        } else {
            NtxNode& parent = pages.edit(path[level - 1].page);
            const std::size_t s = path[level - 1].slot;
            parent.items.insert(parent.items.begin() + std::ptrdiff_t(s), std::move(up));
            if (s + 1 < parent.items.size()) parent.items[s + 1].child = new_page;
            else parent.right = new_page;
        }
    }
}

// After a removal: an empty page on the path takes a key from a sibling or is merged away
// through its parent; an empty root hands over to its only child.
void fix_empty(NtxPager& pages, std::vector<Step>& path) {
    const std::size_t max_keys = std::size_t(pages.header().max_keys);
    for (std::size_t level = path.size() - 1; level >= 1; --level) {
        if (!pages.node(path[level].page).items.empty()) return;
        NtxNode& x = pages.edit(path[level].page);
        NtxNode& P = pages.edit(path[level - 1].page);
        const std::size_t i = path[level - 1].slot;
        // An empty page has at most its rightmost child left, which takes the page's place below.
        const uint32_t c = x.right;
        if (i < P.items.size()) {
            NtxNode& S = pages.edit(P.child(i + 1));
            // Right sibling with room: the separator moves down to its front carrying that child,
            // and the parent loses the separator and so its pointer to the empty page, which may
            // leave the parent empty.
            if (S.items.size() < max_keys) {
                S.items.insert(S.items.begin(), NtxItem{c, P.items[i].recno, P.items[i].key});
                P.items.erase(P.items.begin() + std::ptrdiff_t(i));
            } else {
                x.items.push_back(NtxItem{c, P.items[i].recno, P.items[i].key});
                x.right = S.items.front().child;
                P.items[i].key = S.items.front().key;
                P.items[i].recno = S.items.front().recno;
                S.items.erase(S.items.begin());
                return;
            }
        } else if (P.items.empty()) {
            P.right = c;
        } else {
            NtxNode& L = pages.edit(P.items[i - 1].child);
            NtxItem& sep = P.items[i - 1];
            if (L.items.size() < max_keys) {
                L.items.push_back(NtxItem{L.right, sep.recno, sep.key});
                L.right = c;
                const uint32_t lpage = sep.child;
                P.items.erase(P.items.begin() + std::ptrdiff_t(i - 1));
                P.right = lpage;
            } else {
                x.items.push_back(NtxItem{L.right, sep.recno, sep.key});
                x.right = c;
                sep.key = L.items.back().key;
                sep.recno = L.items.back().recno;
                L.right = L.items.back().child;
                L.items.pop_back();
                return;
            }
        }
    }
    for (std::size_t depth = 0;; ++depth) {
        check_depth(pages, depth);
        const NtxNode& r = pages.node(pages.header().root);
        if (!r.items.empty() || r.right == 0) break;
        pages.set_root(r.right);
    }
}

void remove_entry(NtxPager& pages, const KeyEntry& e) {
    if (pages.readonly()) return;
    std::vector<Step> path;
    uint32_t page = pages.header().root;
    for (;;) {
        check_depth(pages, path.size() + 1);
        const NtxNode& n = pages.node(page);
        // e.key is compared as given, so it must be the key as stored, already padded to the key
        // size.
        auto it = std::lower_bound(n.items.begin(), n.items.end(), 0, [&](const NtxItem& x, int) {
            return ntx_compare(x.key, x.recno, e.key, e.recno) < 0;
        });
        const std::size_t j = std::size_t(it - n.items.begin());
        path.push_back({page, j});
        if (j < n.items.size() && n.items[j].recno == e.recno && n.items[j].key == e.key) break;
        const uint32_t c = n.child(j);
        if (c == 0) return;  // not in the index
        page = c;
    }
    const uint32_t found_page = path.back().page;
    const std::size_t j = path.back().slot;
    const uint32_t child = pages.node(found_page).items[j].child;
    if (child == 0) {
        NtxNode& n = pages.edit(found_page);
        n.items.erase(n.items.begin() + std::ptrdiff_t(j));
    } else {
        // the entry's place takes its predecessor, the last entry of the leaf left of it
        uint32_t p = child;
        for (;;) {
            check_depth(pages, path.size() + 1);
            const NtxNode& m = pages.node(p);
            // The slot recorded is the item count, marking that the rightmost pointer was taken,
            // which is what fix_empty reads.
            path.push_back({p, m.items.size()});
            if (m.right == 0) break;
            p = m.right;
        }
        NtxNode& leaf = pages.edit(p);
        if (leaf.items.empty()) damaged(pages.path(), "leere Indexseite"_cp);
        NtxItem pred = leaf.items.back();
        leaf.items.pop_back();
        NtxNode& holder = pages.edit(found_page);
        holder.items[j].key = pred.key;
        holder.items[j].recno = pred.recno;
    }
    fix_empty(pages, path);
}
}  // namespace

NtxIndex::NtxIndex() = default;
NtxIndex::~NtxIndex() = default;

void NtxIndex::open(const std::filesystem::path& path, const std::vector<Field>& fields, bool readonly, bool shared) {
    pages_.open(path, readonly, shared);
    compile_key(fields);
}

void NtxIndex::open(Image image, const std::filesystem::path& name, const std::vector<Field>& fields, bool writable) {
    pages_.open(std::move(image), name, writable);
    compile_key(fields);
}

void NtxIndex::compile_key(const std::vector<Field>& fields) {
    try {
        // A key width other than the header's key size means the expression does not fit this
        // file.
        expr_ = std::make_unique<IndexKey>(pages_.header().expr, fields, pages_.path());
        if (expr_->width() != key_size()) damaged(pages_.path(), "Schlüssellänge passt nicht zum Indexausdruck"_cp);
    } catch (...) {
        pages_.close();
        throw;
    }
}

void NtxIndex::close() { pages_.close(); }

std::optional<KeyEntry> NtxIndex::seek(std::string_view prefix, void (*found)(uint32_t recno, void* context),
                                       void* context) {
    // The result is the first entry whose leading bytes are at or after the prefix, so it may not
    // start with it; found gets its record number whenever one exists.
    if (prefix.size() > std::size_t(key_size())) prefix = prefix.substr(0, std::size_t(key_size()));
    NtxPager::Operation op(pages_, false);
    auto e = descend(pages_, [&](const char* item) {
        return ntx_compare_bytes(NtxPageView::key_of(item), prefix.data(), prefix.size()) < 0;
    });
    if (e && found) found(e->recno, context);
    return e;
}

std::optional<KeyEntry> NtxIndex::first() {
    NtxPager::Operation op(pages_, false);
    return first_entry(pages_);
}

std::optional<KeyEntry> NtxIndex::next(const KeyEntry& e) {
    NtxPager::Operation op(pages_, false);
    return next_entry(pages_, e);
}

std::optional<KeyEntry> NtxIndex::last() {
    NtxPager::Operation op(pages_, false);
    // every item sorts before "past the end": the last entry of the rightmost leaf
    return descend(pages_, [](const char*) { return true; }, true);
}

std::optional<KeyEntry> NtxIndex::prev(const KeyEntry& e) {
    NtxPager::Operation op(pages_, false);
    const std::size_t ks = std::size_t(key_size());
    return descend(pages_, [&](const char* item) { return compare_item(item, e, ks) < 0; }, true);
}

void NtxIndex::for_each(const std::function<void(uint32_t)>& f) {
    NtxPager::Operation op(pages_, false);
    std::unordered_set<uint32_t> seen;
    walk(pages_, pages_.header().root, 1, seen, f);
}

std::vector<KeyEntry> NtxIndex::all() {
    NtxPager::Operation op(pages_, false);
    std::vector<KeyEntry> out;
    for (auto e = first_entry(pages_); e; e = next_entry(pages_, *e)) out.push_back(*e);
    return out;
}

void NtxIndex::insert(const KeyEntry& e) {
    NtxPager::Operation op(pages_, true);
    insert_entry(pages_, e);
    op.done();
}

void NtxIndex::remove(const KeyEntry& e) {
    NtxPager::Operation op(pages_, true);
    remove_entry(pages_, e);
    op.done();
}

void NtxIndex::replace(const std::optional<KeyEntry>& old_entry, const KeyEntry& new_entry) {
    NtxPager::Operation op(pages_, true);
    if (old_entry) remove_entry(pages_, *old_entry);
    insert_entry(pages_, new_entry);
    op.done();
}

void NtxIndex::flush() { pages_.flush(); }
void NtxIndex::sync() { pages_.sync(); }

void NtxIndex::zap() {
    if (pages_.readonly()) return;
    NtxPager::Operation op(pages_, true);
    pages_.zap();
    op.done();
}

}  // namespace db
