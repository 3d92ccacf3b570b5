#include "ntx_tree.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "file_locks.h"
#include "runtime/cp850.h"
#include "table_errors.h"

namespace db {

namespace {
constexpr std::size_t kMaxDepth = 40;  // far above any real tree; deeper means a cycle
}  // namespace

// The index lock around one operation of a shared index; the cache follows the version.
class NtxTree::Guard {
public:
    Guard(NtxTree& ix, bool write) : ix_(ix), write_(write) {
        if (ix_.shared_) {
            ix_.file_.lock_wait(kLockBase, 1, write && !ix_.readonly_);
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
        if (write_ && ix_.shared_) ix_.write_pages();
    }
    ~Guard() {
        if (locked_) ix_.file_.unlock(kLockBase, 1);
    }

private:
    NtxTree& ix_;
    bool write_;
    bool locked_ = false;
};

NtxTree::~NtxTree() {
    try {
        close();
    } catch (...) {
    }
}

void NtxTree::pread_all(long long off, char* out, std::size_t n) const {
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
        if (shared_) file_.lock_wait(kLockBase, 1, false);
        struct Unlock {
            NtxTree* ix;
            ~Unlock() {
                if (ix->shared_) ix->file_.unlock(kLockBase, 1);
            }
        } unlock{this};
        read_header(true);
        compile_key(fields);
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
    shared_ = false;
    read_header(true);
    compile_key(fields);
}

void NtxTree::compile_key(const std::vector<Field>& fields) {
    expr_ = std::make_unique<IndexKey>(header_.expr, fields, path_);
    if (expr_->width() != header_.key_size) damaged(path_, "Schlüssellänge passt nicht zum Indexausdruck"_cp);
}

void NtxTree::close() {
    struct Closed {
        NtxTree* t;
        ~Closed() {
            t->file_.close();
            t->image_ = Image();
            t->in_ = nullptr;
            t->cache_.clear();
        }
    } closed{this};
    flush();
}

void NtxTree::read_header(bool initial) {
    char h[kNtxPage] = {};
    long long size = in_->size("ORDLISTADD");
    if (size >= 2 * kNtxPage) pread_all(0, h, kNtxPage);
    NtxHeader now = ntx_parse_header(h, size, initial, path_);
    if (initial) {
        header_ = std::move(now);
    } else {
        if (now.version != header_.version) cache_.clear();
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
    auto it = cache_.find(page);
    if (it != cache_.end()) return it->second;
    if (page == 0 || page % kNtxPage || page + static_cast<long long>(kNtxPage) > file_end_)
        damaged(path_, "Indexseite außerhalb der Datei"_cp);
    char buf[kNtxPage];
    pread_all(page, buf, kNtxPage);
    NtxNode decoded = ntx_decode(buf, page, header_.max_keys, header_.key_size, file_end_, path_);
    Node& n = cache_[page];
    static_cast<NtxNode&>(n) = std::move(decoded);
    return n;
}

uint32_t NtxTree::alloc_page() {
    long long end = (file_end_ + kNtxPage - 1) / kNtxPage * kNtxPage;
    if (end > 0xFFFFFC00LL) damaged(path_, "Indexdatei zu groß"_cp);
    file_end_ = end + kNtxPage;
    header_dirty_ = true;
    return static_cast<uint32_t>(end);
}

void NtxTree::write_pages() {
    if (readonly_ || !file_) return;
    std::vector<uint32_t> dirty;
    for (auto& [page, n] : cache_)
        if (n.dirty) dirty.push_back(page);
    if (dirty.empty() && !header_dirty_) return;
    std::sort(dirty.begin(), dirty.end());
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
        Node& n = cache_[page];
        ntx_encode(run.data() + at, header_.max_keys, header_.key_size, n);
        n.dirty = false;
        if (run.size() >= 1024 * 1024) write_run();
    }
    write_run();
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

const char* NtxTree::flat_keys(Node& n) const {
    if (!n.flat_ok) {
        const std::size_t stride = std::size_t(header_.key_size) + 4;
        n.flat.resize(n.items.size() * stride);
        char* out = n.flat.data();
        for (const NtxItem& it : n.items) {
            std::memcpy(out, it.key.data(), std::size_t(header_.key_size));
            std::memcpy(out + header_.key_size, &it.recno, 4);
            out += stride;
        }
        n.flat_ok = true;
    }
    return n.flat.data();
}

template <class Before>
std::optional<KeyEntry> NtxTree::descend(Before before, bool last_before) {
    const NtxItem* best = nullptr;
    uint32_t page = header_.root;
    std::size_t depth = 0;
    const std::size_t ks = std::size_t(header_.key_size), stride = ks + 4;
    while (page) {
        check_depth(++depth);
        Node& n = node(page);
        // the search runs on the page's keys side by side, not on the items
        const char* flat = flat_keys(n);
        std::size_t lo = 0, hi = n.items.size();
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            const char* at = flat + mid * stride;
            uint32_t recno;
            std::memcpy(&recno, at + ks, 4);
            if (before(std::string_view(at, ks), recno)) lo = mid + 1;
            else hi = mid;
        }
        if (last_before) {
            if (lo > 0) best = &n.items[lo - 1];
        } else if (lo < n.items.size()) {
            best = &n.items[lo];
        }
        page = n.child(lo);
    }
    // cached nodes keep their place while others are read, and a descent changes none
    if (!best) return std::nullopt;
    return KeyEntry{best->key, best->recno};
}

std::optional<KeyEntry> NtxTree::seek(std::string_view prefix) {
    Guard g(*this, false);
    if (prefix.size() > std::size_t(header_.key_size)) prefix = prefix.substr(0, std::size_t(header_.key_size));
    return descend([&](std::string_view key, uint32_t) { return key.substr(0, prefix.size()) < prefix; });
}

std::optional<KeyEntry> NtxTree::first() {
    Guard g(*this, false);
    return descend([](std::string_view, uint32_t) { return false; });
}

std::optional<KeyEntry> NtxTree::next(const KeyEntry& e) {
    Guard g(*this, false);
    return descend([&](std::string_view key, uint32_t recno) { return ntx_compare(key, recno, e.key, e.recno) <= 0; });
}

std::optional<KeyEntry> NtxTree::last() {
    Guard g(*this, false);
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
}

std::optional<KeyEntry> NtxTree::prev(const KeyEntry& e) {
    Guard g(*this, false);
    return descend([&](std::string_view key, uint32_t recno) { return ntx_compare(key, recno, e.key, e.recno) < 0; },
                   true);
}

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
    for (auto e = first(); e; e = next(*e)) out.push_back(*e);
    return out;
}

void NtxTree::insert(const KeyEntry& e) {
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
    Guard g(*this, true);
    if (old_entry) remove_locked(*old_entry);
    insert_locked(new_entry);
    g.done();
}

void NtxTree::insert_locked(const KeyEntry& e) {
    if (readonly_) usage_error("DBAPPEND", "Index ist schreibgeschützt geöffnet"_cp, path_);
    std::string key = e.key;
    key.resize(std::size_t(header_.key_size), ' ');
    if (header_.unique) {
        auto hit = descend([&](std::string_view k, uint32_t) { return k < std::string_view(key); });
        if (hit && hit->key == key) return;
    }
    std::vector<Path> path;
    uint32_t page = header_.root;
    for (;;) {
        check_depth(path.size() + 1);
        Node& n = node(page);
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
        if (n.items.size() <= std::size_t(header_.max_keys)) break;
        std::size_t mid = n.items.size() / 2;
        NtxItem up = n.items[mid];
        Node right;
        right.items.assign(n.items.begin() + std::ptrdiff_t(mid) + 1, n.items.end());
        right.right = n.right;
        right.touch();
        n.items.resize(mid);
        n.right = up.child;
        n.touch();
        uint32_t new_page = alloc_page();
        cache_[new_page] = std::move(right);
        up.child = path[level].page;
        if (level == 0) {
            Node r;
            r.items.push_back(std::move(up));
            r.right = new_page;
            r.touch();
            uint32_t root_page = alloc_page();
            cache_[root_page] = std::move(r);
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
    for (std::size_t level = path.size() - 1; level >= 1; --level) {
        Node& x = node(path[level].page);
        if (!x.items.empty()) return;
        Node& P = node(path[level - 1].page);
        std::size_t i = path[level - 1].slot;
        uint32_t c = x.right;
        P.touch();
        x.touch();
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
    for (std::size_t depth = 0;; ++depth) {
        check_depth(depth);
        Node& r = node(header_.root);
        if (!r.items.empty() || r.right == 0) break;
        header_.root = r.right;
        header_dirty_ = true;
    }
}

void NtxTree::zap() {
    if (readonly_) return;
    Guard g(*this, true);
    cache_.clear();
    file_.truncate(2 * kNtxPage, "DBZAP");
    file_end_ = 2 * kNtxPage;
    Node r;
    r.touch();
    cache_[kNtxPage] = r;
    header_.root = kNtxPage;
    header_.next_free = 0;
    header_dirty_ = true;
    write_pages();
}

}  // namespace db
