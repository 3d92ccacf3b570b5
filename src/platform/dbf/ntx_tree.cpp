/*
 * Implements the NTX B-tree: node pages are read into a cache held in pages_, indexed by offset /
 * kNtxPage, and searched and changed there. Reads go through reading(), which first tries the
 * cache alone when the mapped header's version matches the cached one. Otherwise a Guard takes the
 * index lock and rereads the header, dropping the cache if the version moved. Changes run
 * insert_locked, remove_locked and fix_empty under a writing Guard, whose done() calls
 * write_pages: dirty pages are written in contiguous runs, then the header start with the version
 * raised by one.
 */
#include "ntx_tree.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <unordered_set>
#include <utility>

#include "byte_order.h"
#include "file_locks.h"
#include "runtime/cp850.h"
#include "table_errors.h"

namespace db {

namespace {
// check_depth raises the damage error past this depth, so a walk over pages that point back into
// themselves ends instead of looping forever.
constexpr std::size_t kMaxDepth = 40;  // far above any real tree; deeper means a cycle
}  // namespace

// The index lock around one operation of a shared index; the cache follows the version.
class NtxTree::Guard {
public:
    // The lock is exclusive only for a write on a writable file. The version, root and free list
    // are reread after it is granted. If that read throws, the lock is let go here, because a
    // constructor that throws never runs its destructor.
    Guard(NtxTree& ix, bool write) : ix_(ix), write_(write) {
        if (ix_.shared_) {
            ix_.file_.lock_wait(kLockBase, 1, write && !ix_.readonly_, write ? "DBCOMMIT" : "ORDLISTADD");
            locked_ = true;
            try {
                ix_.read_header(false);
            } catch (...) {
                ix_.file_.unlock(kLockBase, 1);
                throw;
            }
        }
    }
    // Writes the changes of a shared index while the lock is still held.
    void done() {
        // Must be called before the Guard is destroyed. For an exclusive or image index nothing is
        // written, and the changes stay dirty until flush().
        if (write_ && ix_.shared_) ix_.write_pages();
    }
    ~Guard() {
        // a change that failed half-way leaves no half-changed pages for the next read, and
        // no header for a later flush to write without the lock over others' changes
        if (locked_ && write_ && std::uncaught_exceptions() > unwinding_) {
            ix_.drop_cache();
            ix_.header_dirty_ = false;
        }
        if (locked_) ix_.file_.unlock(kLockBase, 1);
    }

private:
    NtxTree& ix_;
    bool write_;
    bool locked_ = false;
    int unwinding_ = std::uncaught_exceptions();
};

// close() may throw while flushing, and a destructor must not, so any failure to write here is
// dropped.
NtxTree::~NtxTree() {
    try {
        close();
    } catch (...) {
    }
}

void NtxTree::pread_all(long long off, char* out, std::size_t n) const {
    // A short read means the page lies past the end of the data, which is reported as damage.
    if (in_->read_at(off, out, n, "ORDLISTADD") < n) damaged(path_, "Indexseite liegt hinter dem Dateiende"_cp);
}

void NtxTree::open(const std::filesystem::path& path, const std::vector<Field>& fields, bool readonly, bool shared) {
    close();
    path_ = path;
    readonly_ = readonly;
    shared_ = shared;
    file_ = File(path, readonly ? O_RDONLY : O_RDWR, "ORDLISTADD");
    in_ = &file_;
    try {
        // The lock is held only while the header is read and the key is compiled. Unlock lets it
        // go at the end of the try block, before the catch closes the file.
        if (shared_) file_.lock_wait(kLockBase, 1, false, "ORDLISTADD");
        struct Unlock {
            NtxTree* ix;
            ~Unlock() {
                if (ix->shared_) ix->file_.unlock(kLockBase, 1);
            }
        } unlock{this};
        read_header(true);
        compile_key(fields);
        // the header's version counter, read without the lock before each read (ntx_tree.h);
        // a network file system shows others' writes only under the lock
        if (shared_ && file_.local()) head_ = file_.map(kNtxPage);
    } catch (...) {
        file_.close();
        in_ = nullptr;
        throw;
    }
}

void NtxTree::open(Image image, const std::filesystem::path& name, const std::vector<Field>& fields,
                   bool writable) {
    close();
    path_ = name;
    image_ = std::move(image);
    in_ = &image_;
    readonly_ = !writable;
    // An image is never shared, so its Guards do nothing and its cache is kept from one read to
    // the next.
    shared_ = false;
    read_header(true);
    compile_key(fields);
}

void NtxTree::compile_key(const std::vector<Field>& fields) {
    expr_ = std::make_unique<IndexKey>(header_.expr, fields, path_);
    if (expr_->width() != header_.key_size) damaged(path_, "Schlüssellänge passt nicht zum Indexausdruck"_cp);
}

// Closed releases the file, image and cache even when flush() throws, so unwritten changes are
// lost rather than the file being kept open.
void NtxTree::close() {
    struct Closed {
        NtxTree* t;
        ~Closed() {
            t->head_ = Mapping();
            t->file_.close();
            t->image_ = Image();
            t->in_ = nullptr;
            t->drop_cache();
        }
    } closed{this};
    flush();
}

void NtxTree::read_header(bool initial) {
    char h[kNtxPage] = {};
    long long size = in_->size("ORDLISTADD");
    // A file shorter than two pages leaves h zero-filled, and ntx_parse_header receives the size
    // so it can judge the file.
    if (size >= 2 * kNtxPage) pread_all(0, h, kNtxPage);
    NtxHeader now = ntx_parse_header(h, size, initial, path_);
    if (initial) {
        header_ = std::move(now);
    } else {
        if (now.version != header_.version) drop_cache();
        header_.version = now.version;
        header_.root = now.root;
        header_.next_free = now.next_free;
    }
    file_end_ = size;
}

void NtxTree::check_depth(std::size_t depth) const {
    if (depth > kMaxDepth) damaged(path_, "Indexseiten bilden einen Ring"_cp);
}

NtxTree::Node& NtxTree::node(uint32_t page) {
    // With cached_only_ set, a miss throws CacheMiss so that reading() runs the whole search again
    // under the lock. A page offset must be nonzero, a multiple of kNtxPage and lie wholly before
    // file_end_. For example, with file_end_ = 3*kNtxPage, the offset 2*kNtxPage passes and
    // 3*kNtxPage fails.
    if (Node* n = cached(page)) return *n;
    if (cached_only_) throw CacheMiss{};
    if (page == 0 || page % kNtxPage || page + static_cast<long long>(kNtxPage) > file_end_)
        damaged(path_, "Indexseite außerhalb der Datei"_cp);
    char buf[kNtxPage];
    pread_all(page, buf, kNtxPage);
    return keep(page, ntx_decode(buf, page, header_.max_keys, header_.key_size, file_end_, path_), false);
}

NtxTree::Node* NtxTree::cached(uint32_t page) const {
    // Gives nullptr both for offsets past the vector and for empty slots in it.
    std::size_t at = page / kNtxPage;
    return at < pages_.size() ? pages_[at].get() : nullptr;
}

// Each Node lives on its own heap allocation, so resizing pages_ moves no Node. References to
// other pages survive; only one already kept at this same offset is replaced.
NtxTree::Node& NtxTree::keep(uint32_t page, NtxNode n, bool changed) {
    std::size_t at = page / kNtxPage;
    if (at >= pages_.size()) pages_.resize(at + 1);
    auto kept = std::make_unique<Node>();
    static_cast<NtxNode&>(*kept) = std::move(n);
    kept->dirty = changed;
    pages_[at] = std::move(kept);
    return *pages_[at];
}

void NtxTree::drop_cache() { pages_.clear(); }

uint32_t NtxTree::alloc_page() {
    // Rounds the end up to a whole page. For example, file_end_ = 2*kNtxPage+10 gives the page
    // 3*kNtxPage and a new end of 4*kNtxPage. New pages always go at the end, and the page reaches
    // the file only in write_pages.
    long long end = (file_end_ + kNtxPage - 1) / kNtxPage * kNtxPage;
    if (end > 0xFFFFFC00LL) damaged(path_, "Indexdatei zu groß"_cp);
    file_end_ = end + kNtxPage;
    header_dirty_ = true;
    return static_cast<uint32_t>(end);
}

void NtxTree::write_pages() {
    // A read-only index or an image writes nothing; its changes stay in the cache.
    if (readonly_ || !file_) return;
    // Scanning the cache in slot order gives ascending offsets. Dirty pages at 1, 2 and 4 pages
    // become two writes: one for pages 1 and 2, one for page 4.
    std::vector<uint32_t> dirty;  // in page order
    for (std::size_t at = 0; at < pages_.size(); ++at)
        if (pages_[at] && pages_[at]->dirty) dirty.push_back(static_cast<uint32_t>(at * kNtxPage));
    // Nothing changed, so the version is not raised either.
    if (dirty.empty() && !header_dirty_) return;
    std::string run;
    uint32_t run_start = 0;
    auto write_run = [&]() {
        if (run.empty()) return;
        file_.write_at(run_start, run.data(), run.size(), "DBCOMMIT");
        run.clear();
    };
    for (uint32_t page : dirty) {
        if (!run.empty() && run_start + run.size() != page) write_run();
        if (run.empty()) run_start = page;
        std::size_t at = run.size();
        run.resize(at + kNtxPage);
        Node& n = *cached(page);
        ntx_encode(run.data() + at, header_.max_keys, header_.key_size, n);
        n.dirty = false;
        // Caps a run's buffer at about one megabyte.
        if (run.size() >= 1024 * 1024) write_run();
    }
    write_run();
    // The header goes last, after every page it may point to. Only its first 12 bytes are
    // rewritten, with the raised version.
    ++header_.version;
    char h[12];
    ntx_put_header_start(h, header_);
    file_.write_at(0, h, sizeof h, "DBCOMMIT");
    header_dirty_ = false;
}

void NtxTree::flush() {
    if (file_) write_pages();
}

void NtxTree::sync() {
    flush();
    if (file_ && !readonly_) file_.sync("DBCOMMIT", true);
}

namespace {
// Compares a flat item (key_size key bytes, then the record number) with an entry.
int ntx_compare_flat(const char* item, const KeyEntry& e, std::size_t key_size) {
    // If the key bytes agree, a shorter entry key sorts before the item and a longer one after.
    // Equal keys are then ordered by record number, read unaligned in host order.
    int c = ntx_compare_bytes(item, e.key.data(), std::min(key_size, e.key.size()));
    if (c == 0 && e.key.size() != key_size) c = key_size < e.key.size() ? -1 : 1;
    if (c != 0) return c;
    uint32_t recno;
    std::memcpy(&recno, item + key_size, 4);
    return recno < e.recno ? -1 : recno > e.recno ? 1 : 0;
}
}  // namespace

const char* NtxTree::flat_keys(Node& n) const {
    // The flat copy is rebuilt only after touch() clears flat_ok. Each item is the key, then 4
    // bytes of record number, then 4 bytes of child offset.
    if (!n.flat_ok) {
        const std::size_t ks = std::size_t(header_.key_size), stride = ks + 8;
        // the header's page layout check keeps a page's items far below this
        if (n.items.size() * stride > sizeof n.flat) damaged(path_, "Schlüsselzahl je Seite ungültig"_cp);
        char* out = n.flat;
        for (const NtxItem& it : n.items) {
            std::memcpy(out, it.key.data(), ks);
            std::memcpy(out + ks, &it.recno, 4);
            std::memcpy(out + ks + 4, &it.child, 4);
            out += stride;
        }
        n.flat_n = static_cast<uint16_t>(n.items.size());
        n.flat_ok = true;
    }
    return n.flat;
}

template <class Before>
std::optional<KeyEntry> NtxTree::descend(Before before, bool last_before) {
    // At each page, lo is the first item for which before() is false. A candidate found deeper
    // replaces the earlier one: the child of item lo holds keys between items lo-1 and lo, so a
    // deeper candidate is always closer to the target.
    const char* best = nullptr;
    uint32_t page = header_.root;
    std::size_t depth = 0;
    const std::size_t ks = std::size_t(header_.key_size), stride = ks + 8;
    while (page) {
        check_depth(++depth);
        Node& n = node(page);
        // the page's lines are fetched at once, not one by one as the search reaches them
        const char* flat = flat_keys(n);
        const std::size_t count = n.flat_n;
        // Touches each 64-byte line of the flat items.
        for (std::size_t line = 0; line < count * stride; line += 64) __builtin_prefetch(flat + line);
        std::size_t lo = 0, hi = count;
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            if (before(flat + mid * stride)) lo = mid + 1;
            else hi = mid;
        }
        if (last_before) {
            if (lo > 0) best = flat + (lo - 1) * stride;
        } else if (lo < count) {
            best = flat + lo * stride;
        }
        // Follows item lo's child, read at offset ks+4 of the flat item, or the page's right
        // pointer when every item sorts before the target.
        if (lo < count) std::memcpy(&page, flat + lo * stride + ks + 4, 4);
        else page = n.right;
    }
    // cached nodes keep their place while others are read, and a descent changes none
    if (!best) return std::nullopt;
    uint32_t recno;
    std::memcpy(&recno, best + ks, 4);
    return KeyEntry{std::string(best, ks), recno};
}

bool NtxTree::cache_current() const {
    char version[2];
    // Trusts the cache only when something is cached, the mapping covers the version in bytes 2
    // and 3, and the copy succeeds. A page cut from under the mapping makes copy() fail, so the
    // read takes the lock.
    return !pages_.empty() && head_.size() >= 4 && head_.copy(2, version, 2) && u16(version) == header_.version;
}

template <class Op>
std::optional<KeyEntry> NtxTree::reading(Op op) {
    // Without sharing, the Guard below does nothing and op runs on the cache, reading missing
    // pages from the file.
    if (shared_ && cache_current()) {
        // the cached pages as of the version just read: a change that another program has
        // finished raised the version, one in progress is not seen yet (its pages are not read)
        cached_only_ = true;
        try {
            auto found = op();
            cached_only_ = false;
            return found;
        } catch (const CacheMiss&) {
            // A miss abandons the cache-only attempt; op runs again from the root under the lock.
            cached_only_ = false;
        } catch (...) {
            cached_only_ = false;
            throw;
        }
    }
    Guard g(*this, false);
    return op();
}

std::optional<KeyEntry> NtxTree::seek(std::string_view prefix) {
    // Flat keys hold only key_size bytes. An empty prefix compares zero bytes, so before() is
    // always false and the first item is found.
    if (prefix.size() > std::size_t(header_.key_size)) prefix = prefix.substr(0, std::size_t(header_.key_size));
    return reading([&] {
        return descend([&](const char* key) { return ntx_compare_bytes(key, prefix.data(), prefix.size()) < 0; });
    });
}

std::optional<KeyEntry> NtxTree::first() {
    // With before() always false, each page's first item is taken, which gives the leftmost entry.
    return reading([&] { return descend([](const char*) { return false; }); });
}

// An item counts as before the target while it is at or before e, so the result is the first item
// strictly after e in key and record order.
std::optional<KeyEntry> NtxTree::next(const KeyEntry& e) {
    return reading([&] {
        return descend(
            [&, ks = std::size_t(header_.key_size)](const char* key) { return ntx_compare_flat(key, e, ks) <= 0; });
    });
}

std::optional<KeyEntry> NtxTree::last() {
    return reading([&] {
        // Following right pointers reaches the rightmost leaf. The last item of the deepest
        // non-empty page overwrites the earlier ones and is the largest.
        std::optional<KeyEntry> best;
        uint32_t page = header_.root;
        std::size_t depth = 0;
        while (page) {
            check_depth(++depth);
            Node& n = node(page);
            if (!n.items.empty()) best = KeyEntry{n.items.back().key, n.items.back().recno};
            page = n.right;
        }
        return best;
    });
}

// Gives the last item strictly before e, by key and record number.
std::optional<KeyEntry> NtxTree::prev(const KeyEntry& e) {
    return reading([&] {
        return descend(
            [&, ks = std::size_t(header_.key_size)](const char* key) { return ntx_compare_flat(key, e, ks) < 0; },
            true);
    });
}

// Always runs under the lock, without the cache-only path. Each page's child j is visited before
// item j, and the right child after the last item. A page reached twice is reported as a ring.
void NtxTree::for_each(const std::function<void(uint32_t)>& f) {
    Guard g(*this, false);
    std::unordered_set<uint32_t> seen;
    std::function<void(uint32_t, std::size_t)> walk = [&](uint32_t page, std::size_t depth) {
        check_depth(depth);
        if (!seen.insert(page).second) damaged(path_, "Indexseiten bilden einen Ring"_cp);
        // copy the items: reading a child page may not move them, but keep the walk simple
        Node& n = node(page);
        std::size_t count = n.items.size();
        for (std::size_t j = 0; j <= count; ++j) {
            Node& m = node(page);
            uint32_t child = m.child(j);
            if (child) walk(child, depth + 1);
            if (j < count) f(node(page).items[j].recno);
        }
    };
    walk(header_.root, 1);
}

std::vector<KeyEntry> NtxTree::all() {
    std::vector<KeyEntry> out;
    // Each step is its own reading(), so the whole list is not taken under one lock.
    for (auto e = first(); e; e = next(*e)) out.push_back(*e);
    return out;
}

void NtxTree::insert(const KeyEntry& e) {
    // If insert_locked throws, done() is skipped, and a shared index's Guard drops the cache and
    // the header change.
    Guard g(*this, true);
    insert_locked(e);
    g.done();
}

void NtxTree::remove(const KeyEntry& e) {
    Guard g(*this, true);
    remove_locked(e);
    g.done();
}

void NtxTree::replace(const std::optional<KeyEntry>& old_entry, const KeyEntry& new_entry) {
    // Removal and insertion run under one lock and are written together by one done().
    Guard g(*this, true);
    if (old_entry) remove_locked(*old_entry);
    insert_locked(new_entry);
    g.done();
}

void NtxTree::insert_locked(const KeyEntry& e) {
    if (readonly_) usage_error("DBAPPEND", "Index ist schreibgeschützt geöffnet"_cp, path_);
    std::string key = e.key;
    // The key is padded with spaces, or cut, to key_size, the width stored in the pages.
    key.resize(std::size_t(header_.key_size), ' ');
    if (header_.unique) {
        auto hit = descend([&](const char* k) { return ntx_compare_bytes(k, key.data(), key.size()) < 0; });
        // A unique index silently keeps the existing entry. Nothing is touched, so no version is
        // raised.
        if (hit && hit->key == key) return;
    }
    std::vector<Path> path;
    uint32_t page = header_.root;
    for (;;) {
        check_depth(path.size() + 1);
        Node& n = node(page);
        // upper_bound places the entry after every equal key and record, so duplicates stay in
        // insertion order. path records each page and the slot taken in it.
        auto it = std::upper_bound(n.items.begin(), n.items.end(), 0, [&](int, const NtxItem& x) {
            return ntx_compare(key, e.recno, x.key, x.recno) < 0;
        });
        std::size_t j = std::size_t(it - n.items.begin());
        path.push_back({page, j});
        uint32_t c = n.child(j);
        if (c == 0) break;
        page = c;
    }
    {
        Node& leaf = node(path.back().page);
        leaf.items.insert(leaf.items.begin() + std::ptrdiff_t(path.back().slot), NtxItem{0, e.recno, key});
        leaf.touch();
    }
    for (std::size_t level = path.size(); level-- > 0;) {
        Node& n = node(path[level].page);
        // A page over max_keys splits at mid. With max_keys 4 and 5 items, mid is 2: items 0 and 1
        // stay, item 2 moves up, and items 3 and 4 go to the new page. The climb stops at the
        // first page that fits.
        if (n.items.size() <= std::size_t(header_.max_keys)) break;
        std::size_t mid = n.items.size() / 2;
        NtxItem up = n.items[mid];
        NtxNode right;
        right.items.assign(n.items.begin() + std::ptrdiff_t(mid) + 1, n.items.end());
        right.right = n.right;
        n.items.resize(mid);
        n.right = up.child;
        n.touch();
        uint32_t new_page = alloc_page();
        keep(new_page, std::move(right), true);
        // The raised item points to the old page. The new page becomes the child of the parent's
        // next item, or the parent's right pointer, and a split root gets a new root above it.
        up.child = path[level].page;
        if (level == 0) {
            NtxNode r;
            r.items.push_back(std::move(up));
            r.right = new_page;
            uint32_t root_page = alloc_page();
            keep(root_page, std::move(r), true);
            header_.root = root_page;
            header_dirty_ = true;
        } else {
            Node& parent = node(path[level - 1].page);
            std::size_t s = path[level - 1].slot;
            parent.items.insert(parent.items.begin() + std::ptrdiff_t(s), std::move(up));
            if (s + 1 < parent.items.size()) parent.items[s + 1].child = new_page;
            else parent.right = new_page;
            parent.touch();
        }
    }
    header_dirty_ = true;
}

void NtxTree::remove_locked(const KeyEntry& e) {
    // A read-only index ignores removals.
    if (readonly_) return;
    std::vector<Path> path;
    uint32_t page = header_.root;
    for (;;) {
        check_depth(path.size() + 1);
        Node& n = node(page);
        auto it = std::lower_bound(n.items.begin(), n.items.end(), 0, [&](const NtxItem& x, int) {
            return ntx_compare(x.key, x.recno, e.key, e.recno) < 0;
        });
        std::size_t j = std::size_t(it - n.items.begin());
        path.push_back({page, j});
        if (j < n.items.size() && n.items[j].recno == e.recno && n.items[j].key == e.key) break;
        uint32_t c = n.child(j);
        // A leaf without a match means the entry is absent. The method returns with no page
        // touched and the header not dirtied.
        if (c == 0) return;  // not in the index
        page = c;
    }
    const uint32_t found_page = path.back().page;
    Node& n = node(found_page);
    std::size_t j = path.back().slot;
    if (n.items[j].child == 0) {
        n.items.erase(n.items.begin() + std::ptrdiff_t(j));
        n.touch();
    } else {
        // An inner item is replaced by its predecessor, the last item of the rightmost leaf in its
        // child subtree. Those pages go on path with the right-pointer slot, which is their item
        // count.
        uint32_t p = n.items[j].child;
        for (;;) {
            check_depth(path.size() + 1);
            Node& m = node(p);
            path.push_back({p, m.items.size()});
            if (m.right == 0) break;
            p = m.right;
        }
        Node& leaf = node(p);
        if (leaf.items.empty()) damaged(path_, "leere Indexseite"_cp);
        NtxItem pred = leaf.items.back();
        leaf.items.pop_back();
        leaf.touch();
        Node& holder = node(found_page);
        holder.items[j].key = pred.key;
        holder.items[j].recno = pred.recno;
        holder.touch();
    }
    fix_empty(path);
    header_dirty_ = true;
}

void NtxTree::fix_empty(std::vector<Path>& path) {
    // Climbs from the deepest page and stops at the first page still holding items. The root, at
    // level 0, is handled after the loop.
    for (std::size_t level = path.size() - 1; level >= 1; --level) {
        Node& x = node(path[level].page);
        if (!x.items.empty()) return;
        Node& P = node(path[level - 1].page);
        std::size_t i = path[level - 1].slot;
        uint32_t c = x.right;
        P.touch();
        x.touch();
        // An empty x left of separator i is merged into its right sibling S if S has room;
        // otherwise it borrows S's first item through the parent and stops.
        if (i < P.items.size()) {
            Node& S = node(P.child(i + 1));
            S.touch();
            if (S.items.size() < std::size_t(header_.max_keys)) {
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
            // When x is the parent's right child, the last separator is merged into the left
            // sibling L, or one of L's items is rotated through the parent into x.
            Node& L = node(P.items[i - 1].child);
            L.touch();
            NtxItem& sep = P.items[i - 1];
            if (L.items.size() < std::size_t(header_.max_keys)) {
                L.items.push_back(NtxItem{L.right, sep.recno, sep.key});
                L.right = c;
                uint32_t lpage = sep.child;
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
    // While the root is empty and has a right child, that child becomes the root. An empty leaf
    // root stays.
    for (std::size_t depth = 0;; ++depth) {
        check_depth(depth);
        Node& r = node(header_.root);
        if (!r.items.empty() || r.right == 0) break;
        header_.root = r.right;
        header_dirty_ = true;
    }
}

void NtxTree::zap() {
    // A read-only index is left as it is. Otherwise the file is cut to the header and one empty
    // root page, written at once with the version raised.
    if (readonly_) return;
    Guard g(*this, true);
    drop_cache();
    file_.truncate(2 * kNtxPage, "DBZAP");
    file_end_ = 2 * kNtxPage;
    keep(kNtxPage, NtxNode{}, true);
    header_.root = kNtxPage;
    header_.next_free = 0;
    header_dirty_ = true;
    write_pages();
}

}  // namespace db
