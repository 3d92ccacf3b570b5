#include "ntx_index.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "byte_order.h"
#include "file_locks.h"
#include "runtime/cp850.h"
#include "table_errors.h"

namespace db {

namespace {
constexpr std::size_t kMaxDepth = 40;  // far above any real tree; deeper means a cycle
constexpr int kExprLen = 256;

int cmp_entry(std::string_view ak, uint32_t ar, std::string_view bk, uint32_t br) {
    int c = ak.compare(bk);
    if (c != 0) return c;
    return ar < br ? -1 : ar > br ? 1 : 0;
}

std::string header_bytes(std::string_view expr_text, int key_size, int key_dec, bool unique, uint16_t version,
                         uint32_t root, uint32_t next_free) {
    std::string h(kNtxPage, '\0');
    int mk = ntx_max_keys(key_size);
    put16(h.data() + 0, 6);
    put16(h.data() + 2, version);
    put32(h.data() + 4, root);
    put32(h.data() + 8, next_free);
    put16(h.data() + 12, uint16_t(key_size + 8));
    put16(h.data() + 14, uint16_t(key_size));
    put16(h.data() + 16, uint16_t(key_dec));
    put16(h.data() + 18, uint16_t(mk));
    put16(h.data() + 20, uint16_t(mk / 2));
    std::memcpy(h.data() + 22, expr_text.data(), std::min<std::size_t>(expr_text.size(), kExprLen - 1));
    h[22 + kExprLen] = unique ? 1 : 0;
    return h;
}

// A node page in the canonical layout: offsets in slot order, items after the offset table.
void encode_page(char* out, int max_keys, int key_size, std::size_t n,
                 const std::function<void(std::size_t, uint32_t&, uint32_t&, const char*&)>& item, uint32_t right) {
    std::memset(out, 0, kNtxPage);
    int item_size = key_size + 8;
    int base = 2 + (max_keys + 1) * 2;
    put16(out, uint16_t(n));
    for (int j = 0; j <= max_keys; ++j) put16(out + 2 + 2 * j, uint16_t(base + j * item_size));
    for (std::size_t j = 0; j < n; ++j) {
        uint32_t child, recno;
        const char* key;
        item(j, child, recno, key);
        char* it = out + base + j * item_size;
        put32(it, child);
        put32(it + 4, recno);
        std::memcpy(it + 8, key, std::size_t(key_size));
    }
    put32(out + base + n * item_size, right);
}
}  // namespace

int ntx_max_keys(int key_size) {
    int m = (kNtxPage - 2) / (key_size + 10) - 1;
    if (m % 2) --m;
    return m;
}

FileWriter write_ntx(const std::filesystem::path& target, std::string_view expr_text, const IndexKey& expr,
                     bool unique, std::vector<KeyEntry>& sorted) {
    const int ks = expr.width();
    const int m = ntx_max_keys(ks);
    if (unique) {
        auto last = std::unique(sorted.begin(), sorted.end(),
                                [](const KeyEntry& a, const KeyEntry& b) { return a.key == b.key; });
        sorted.erase(last, sorted.end());
    }
    std::string image(kNtxPage, '\0');  // header written at the end
    struct BItem {
        uint32_t child, recno;
        const char* key;
    };
    auto emit = [&](const BItem* items, std::size_t n, uint32_t right) {
        uint32_t off = static_cast<uint32_t>(image.size());
        image.resize(image.size() + kNtxPage);
        encode_page(
            image.data() + off, m, ks, n,
            [&](std::size_t j, uint32_t& c, uint32_t& r, const char*& k) {
                c = items[j].child;
                r = items[j].recno;
                k = items[j].key;
            },
            right);
        return off;
    };
    std::vector<BItem> level;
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
        std::size_t groups = (n + 1 + m) / (m + 1);  // ceil((n + 1) / (m + 1))
        std::size_t keys = n - (groups - 1), base = keys / groups, extra = keys % groups;
        std::vector<BItem> up;
        up.reserve(groups);
        std::size_t idx = 0;
        uint32_t new_last = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            std::size_t cnt = base + (g < extra ? 1 : 0);
            const BItem* grp = level.data() + idx;
            idx += cnt;
            if (g + 1 < groups) {
                BItem sep = level[idx++];
                uint32_t off = emit(grp, cnt, sep.child);
                up.push_back({off, sep.recno, sep.key});
            } else {
                new_last = emit(grp, cnt, last_child);
            }
        }
        level = std::move(up);
        last_child = new_last;
    }
    std::string h = header_bytes(expr_text, ks, expr.decimals(), unique, 1, root, 0);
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

// The index lock around one operation of a shared index; the cache follows the version.
class NtxIndex::Guard {
public:
    Guard(NtxIndex& ix, bool write) : ix_(ix), write_(write) {
        if (ix_.shared_ && !ix_.from_image_) {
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
    NtxIndex& ix_;
    bool write_;
    bool locked_ = false;
};

NtxIndex::~NtxIndex() {
    try {
        close();
    } catch (...) {
    }
}

void NtxIndex::pread_all(long long off, char* out, std::size_t n) const {
    if (from_image_) {
        if (off < 0 || static_cast<unsigned long long>(off) + n > image_.size())
            damaged(path_, "Indexseite liegt hinter dem Dateiende"_cp);
        std::memcpy(out, image_.data() + off, n);
        return;
    }
    if (file_.read_at(off, out, n, "ORDLISTADD") < n)
        damaged(path_, "Indexseite liegt hinter dem Dateiende"_cp);
}

void NtxIndex::open(const std::filesystem::path& path, const std::vector<Field>& fields, bool readonly,
                    bool shared) {
    close();
    path_ = path;
    readonly_ = readonly;
    shared_ = shared;
    file_ = File(path, readonly ? O_RDONLY : O_RDWR, "ORDLISTADD");
    try {
        if (shared_) file_.lock_wait(kLockBase, 1, false);
        struct Unlock {
            NtxIndex* ix;
            ~Unlock() {
                if (ix->shared_) ix->file_.unlock(kLockBase, 1);
            }
        } unlock{this};
        read_header(true);
        expr_ = std::make_unique<IndexKey>(expr_text_, fields, path_);
        if (expr_->width() != key_size_) damaged(path_, "Schlüssellänge passt nicht zum Indexausdruck"_cp);
    } catch (...) {
        file_.close();
        throw;
    }
}

void NtxIndex::open_image(std::string image, const std::filesystem::path& name, const std::vector<Field>& fields,
                          bool writable) {
    close();
    path_ = name;
    image_ = std::move(image);
    from_image_ = true;
    readonly_ = !writable;
    read_header(true);
    expr_ = std::make_unique<IndexKey>(expr_text_, fields, path_);
    if (expr_->width() != key_size_) damaged(path_, "Schlüssellänge passt nicht zum Indexausdruck"_cp);
}

void NtxIndex::close() {
    if (!file_) {
        from_image_ = false;
        image_.clear();
        cache_.clear();
        return;
    }
    try {
        flush();
    } catch (...) {
        file_.close();
        cache_.clear();
        throw;
    }
    file_.close();
    cache_.clear();
}

void NtxIndex::read_header(bool initial) {
    char h[kNtxPage];
    long long size;
    if (from_image_) {
        size = static_cast<long long>(image_.size());
    } else {
        size = file_.size("ORDLISTADD");
    }
    if (size < 2 * kNtxPage) damaged(path_, "Indexdatei zu kurz"_cp);
    pread_all(0, h, kNtxPage);
    uint16_t sig = u16(h);
    uint16_t version = u16(h + 2);
    uint32_t root = u32(h + 4), next_free = u32(h + 8);
    if (sig != 6 && sig != 7) damaged(path_, "keine NTX-Indexdatei"_cp);
    if (root % kNtxPage || root == 0 || root + static_cast<long long>(kNtxPage) > size)
        damaged(path_, "Wurzelseite außerhalb der Datei"_cp);
    if (initial) {
        int item = u16(h + 12), ks = u16(h + 14), dec = u16(h + 16), mk = u16(h + 18);
        if (ks < 1 || ks > 250 || item != ks + 8 || dec >= ks) damaged(path_, "Schlüssellänge ungültig"_cp);
        if (mk < 2 || 2 + (mk + 1) * 2 + (mk + 1) * item > kNtxPage) damaged(path_, "Schlüsselzahl je Seite ungültig"_cp);
        key_size_ = ks;
        key_dec_ = dec;
        max_keys_ = mk;
        const char* e = h + 22;
        std::size_t n = 0;
        while (n < std::size_t(kExprLen) && e[n]) ++n;
        expr_text_.assign(e, n);
        unique_ = h[22 + kExprLen] != 0;
        signature_ = sig;
    } else if (version != version_) {
        cache_.clear();
    }
    version_ = version;
    root_ = root;
    next_free_ = next_free;
    file_end_ = size;
}

void NtxIndex::check_depth(std::size_t depth) const {
    if (depth > kMaxDepth) damaged(path_, "Indexseiten bilden einen Ring"_cp);
}

NtxIndex::Node NtxIndex::decode(const char* p, uint32_t page) const {
    Node n;
    std::size_t cnt = u16(p);
    if (cnt > std::size_t(max_keys_)) damaged(path_, "Indexseite " + std::to_string(page) + ": zu viele Schlüssel"_cp);
    int item_size = key_size_ + 8;
    n.items.resize(cnt);
    bool inner = false, leaf = false;
    for (std::size_t j = 0; j <= cnt; ++j) {
        std::size_t off = u16(p + 2 + 2 * j);
        std::size_t need = j < cnt ? std::size_t(item_size) : 4;
        if (off < 2 || off + need > std::size_t(kNtxPage))
            damaged(path_, "Indexseite " + std::to_string(page) + ": Eintrag außerhalb der Seite"_cp);
        uint32_t child = u32(p + off);
        if (child != 0) {
            if (child % kNtxPage || child + static_cast<long long>(kNtxPage) > file_end_ || child == page)
                damaged(path_, "Indexseite " + std::to_string(page) + ": Verweis außerhalb der Datei"_cp);
            inner = true;
        } else {
            leaf = true;
        }
        if (j < cnt) {
            n.items[j].child = child;
            n.items[j].recno = u32(p + off + 4);
            n.items[j].key.assign(p + off + 8, std::size_t(key_size_));
        } else {
            n.right = child;
        }
    }
    if (inner && leaf) damaged(path_, "Indexseite " + std::to_string(page) + ": Verweise unvollständig"_cp);
    return n;
}

NtxIndex::Node& NtxIndex::node(uint32_t page) {
    auto it = cache_.find(page);
    if (it != cache_.end()) return it->second;
    if (page == 0 || page % kNtxPage || page + static_cast<long long>(kNtxPage) > file_end_)
        damaged(path_, "Indexseite außerhalb der Datei"_cp);
    char buf[kNtxPage];
    pread_all(page, buf, kNtxPage);
    return cache_.emplace(page, decode(buf, page)).first->second;
}

void NtxIndex::encode(const Node& n, char* out) const {
    encode_page(
        out, max_keys_, key_size_, n.items.size(),
        [&](std::size_t j, uint32_t& c, uint32_t& r, const char*& k) {
            c = n.items[j].child;
            r = n.items[j].recno;
            k = n.items[j].key.data();
        },
        n.right);
}

uint32_t NtxIndex::alloc_page() {
    long long end = (file_end_ + kNtxPage - 1) / kNtxPage * kNtxPage;
    if (end > 0xFFFFFC00LL) damaged(path_, "Indexdatei zu groß"_cp);
    file_end_ = end + kNtxPage;
    header_dirty_ = true;
    return static_cast<uint32_t>(end);
}

void NtxIndex::write_pages() {
    if (readonly_ || from_image_ || !file_) return;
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
        encode(n, run.data() + at);
        n.dirty = false;
        if (run.size() >= 1024 * 1024) write_run();
    }
    write_run();
    ++version_;
    char h[12];
    put16(h, signature_);
    put16(h + 2, version_);
    put32(h + 4, root_);
    put32(h + 8, next_free_);
    file_.write_at(0, h, sizeof h, "DBCOMMIT");
    header_dirty_ = false;
}

void NtxIndex::flush() {
    if (file_) write_pages();
}

void NtxIndex::sync() {
    flush();
    if (file_ && !readonly_) file_.sync("DBCOMMIT", true);
}

const char* NtxIndex::flat_keys(Node& n) const {
    if (!n.flat_ok) {
        const std::size_t stride = std::size_t(key_size_) + 4;
        n.flat.resize(n.items.size() * stride);
        char* out = n.flat.data();
        for (const Item& it : n.items) {
            std::memcpy(out, it.key.data(), std::size_t(key_size_));
            std::memcpy(out + key_size_, &it.recno, 4);
            out += stride;
        }
        n.flat_ok = true;
    }
    return n.flat.data();
}

template <class Before>
std::optional<KeyEntry> NtxIndex::descend(Before before, bool last_before) {
    const Item* best = nullptr;
    uint32_t page = root_;
    std::size_t depth = 0;
    const std::size_t ks = std::size_t(key_size_), stride = ks + 4;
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

std::optional<KeyEntry> NtxIndex::seek(std::string_view prefix) {
    Guard g(*this, false);
    if (prefix.size() > std::size_t(key_size_)) prefix = prefix.substr(0, std::size_t(key_size_));
    return descend([&](std::string_view key, uint32_t) { return key.substr(0, prefix.size()) < prefix; });
}

std::optional<KeyEntry> NtxIndex::first() {
    Guard g(*this, false);
    return descend([](std::string_view, uint32_t) { return false; });
}

std::optional<KeyEntry> NtxIndex::next(const KeyEntry& e) {
    Guard g(*this, false);
    return descend([&](std::string_view key, uint32_t recno) { return cmp_entry(key, recno, e.key, e.recno) <= 0; });
}

std::optional<KeyEntry> NtxIndex::last() {
    Guard g(*this, false);
    std::optional<KeyEntry> best;
    uint32_t page = root_;
    std::size_t depth = 0;
    while (page) {
        check_depth(++depth);
        Node& n = node(page);
        if (!n.items.empty()) best = KeyEntry{n.items.back().key, n.items.back().recno};
        page = n.right;
    }
    return best;
}

std::optional<KeyEntry> NtxIndex::prev(const KeyEntry& e) {
    Guard g(*this, false);
    return descend([&](std::string_view key, uint32_t recno) { return cmp_entry(key, recno, e.key, e.recno) < 0; },
                   true);
}

void NtxIndex::for_each(const std::function<void(uint32_t)>& f) {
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
    walk(root_, 1);
}

std::vector<KeyEntry> NtxIndex::all() {
    std::vector<KeyEntry> out;
    for (auto e = first(); e; e = next(*e)) out.push_back(*e);
    return out;
}

void NtxIndex::insert(const KeyEntry& e) {
    Guard g(*this, true);
    insert_locked(e);
    g.done();
}

void NtxIndex::remove(const KeyEntry& e) {
    Guard g(*this, true);
    remove_locked(e);
    g.done();
}

void NtxIndex::replace(const std::optional<KeyEntry>& old_entry, const KeyEntry& new_entry) {
    Guard g(*this, true);
    if (old_entry) remove_locked(*old_entry);
    insert_locked(new_entry);
    g.done();
}

void NtxIndex::insert_locked(const KeyEntry& e) {
    if (readonly_) usage_error("DBAPPEND", "Index ist schreibgeschützt geöffnet"_cp, path_);
    std::string key = e.key;
    key.resize(std::size_t(key_size_), ' ');
    if (unique_) {
        auto hit = descend([&](std::string_view k, uint32_t) { return k < std::string_view(key); });
        if (hit && hit->key == key) return;
    }
    std::vector<Path> path;
    uint32_t page = root_;
    for (;;) {
        check_depth(path.size() + 1);
        Node& n = node(page);
        auto it = std::upper_bound(n.items.begin(), n.items.end(), 0, [&](int, const Item& x) {
            return cmp_entry(key, e.recno, x.key, x.recno) < 0;
        });
        std::size_t j = std::size_t(it - n.items.begin());
        path.push_back({page, j});
        uint32_t c = n.child(j);
        if (c == 0) break;
        page = c;
    }
    {
        Node& leaf = node(path.back().page);
        leaf.items.insert(leaf.items.begin() + std::ptrdiff_t(path.back().slot), Item{0, e.recno, key});
        leaf.touch();
    }
    for (std::size_t level = path.size(); level-- > 0;) {
        Node& n = node(path[level].page);
        if (n.items.size() <= std::size_t(max_keys_)) break;
        std::size_t mid = n.items.size() / 2;
        Item up = n.items[mid];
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
            root_ = root_page;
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

void NtxIndex::remove_locked(const KeyEntry& e) {
    if (readonly_) return;
    std::vector<Path> path;
    uint32_t page = root_;
    for (;;) {
        check_depth(path.size() + 1);
        Node& n = node(page);
        auto it = std::lower_bound(n.items.begin(), n.items.end(), 0, [&](const Item& x, int) {
            return cmp_entry(x.key, x.recno, e.key, e.recno) < 0;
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
        Item pred = leaf.items.back();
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

void NtxIndex::fix_empty(std::vector<Path>& path) {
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
            if (S.items.size() < std::size_t(max_keys_)) {
                S.items.insert(S.items.begin(), Item{c, P.items[i].recno, P.items[i].key});
                P.items.erase(P.items.begin() + std::ptrdiff_t(i));
            } else {
                x.items.push_back(Item{c, P.items[i].recno, P.items[i].key});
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
            Item& sep = P.items[i - 1];
            if (L.items.size() < std::size_t(max_keys_)) {
                L.items.push_back(Item{L.right, sep.recno, sep.key});
                L.right = c;
                uint32_t lpage = sep.child;
                P.items.erase(P.items.begin() + std::ptrdiff_t(i - 1));
                P.right = lpage;
            } else {
                x.items.push_back(Item{L.right, sep.recno, sep.key});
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
        Node& r = node(root_);
        if (!r.items.empty() || r.right == 0) break;
        root_ = r.right;
        header_dirty_ = true;
    }
}

void NtxIndex::zap() {
    if (readonly_) return;
    Guard g(*this, true);
    cache_.clear();
    file_.truncate(2 * kNtxPage, "DBZAP");
    file_end_ = 2 * kNtxPage;
    Node r;
    r.touch();
    cache_[kNtxPage] = r;
    root_ = kNtxPage;
    next_free_ = 0;
    header_dirty_ = true;
    write_pages();
}

}  // namespace db
