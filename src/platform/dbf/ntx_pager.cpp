#include "dbf/ntx_pager.h"

#include <fcntl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "dbf/file_locks.h"
#include "dbf/invariant.h"
#include "dbf/table_errors.h"
#include "runtime/cp850.h"

namespace db {

namespace {
// A shared local index is mapped this far: every page offset that the format can name, and
// a page more, which a search in place may touch from the last one when another program
// writes that page without the lock meanwhile (NtxPageView::item).
constexpr std::size_t kMapped = (std::size_t(1) << 32) + kNtxPage;
}  // namespace

NtxPager::~NtxPager() {
    try {
        close();
    } catch (...) {
    }
}

void NtxPager::open(const std::filesystem::path& path, bool readonly, bool shared) {
    close();
    path_ = path;
    readonly_ = readonly;
    shared_ = shared;
    file_ = File(path, readonly ? O_RDONLY : O_RDWR, "ORDLISTADD");
    in_ = &file_;
    try {
        if (shared_) file_.lock_wait(kLockBase, 1, false, "ORDLISTADD");
        struct Unlock {
            NtxPager* pager;
            ~Unlock() {
                if (pager->shared_) pager->file_.unlock(kLockBase, 1);
            }
        } unlock{this};
        read_header(true, true);
        // a network file system shows others' writes only under the lock, and to a read
        if (shared_ && file_.local()) map_ = file_.map(kMapped);
    } catch (...) {
        file_.close();
        in_ = nullptr;
        throw;
    }
}

void NtxPager::open(Image image, const std::filesystem::path& name, bool writable) {
    close();
    path_ = name;
    image_ = std::move(image);
    in_ = &image_;
    readonly_ = !writable;
    shared_ = false;
    read_header(true, true);
}

void NtxPager::close() {
    struct Closed {
        NtxPager* pager;
        ~Closed() {
            pager->map_ = Mapping();
            pager->file_.close();
            pager->image_ = Image();
            pager->in_ = nullptr;
            pager->pages_.clear();
            pager->dirty_.clear();
            pager->header_dirty_ = false;
        }
    } closed{this};
    flush();
}

NtxPager::Operation::Operation(NtxPager& pager, bool write) : pager_(pager), write_(write) {
    if (!pager_.shared_) return;
    DB_INVARIANT(!pager_.operating_, "rule 1: one operation at a time");
    pager_.file_.lock_wait(kLockBase, 1, write && !pager_.readonly_, write ? "DBCOMMIT" : "ORDLISTADD");
    locked_ = true;
    pager_.operating_ = true;
    pager_.writing_ = write;
    try {
        // a write allocates pages at the file's end: its exact size; a search needs none (it
        // would cost a network client a round trip to the server): it is bounded by the
        // mapping or by the page offsets the format can name, and a page read past the end is
        // a damage error
        pager_.read_header(false, write);
    } catch (...) {
        pager_.end_operation();
        throw;
    }
}

void NtxPager::Operation::done() {
    if (write_ && pager_.shared_) pager_.write_pages();
}

NtxPager::Operation::~Operation() {
    if (locked_) pager_.end_operation();
}

void NtxPager::end_operation() noexcept {
    // changes not written (done() failed or never ran) go: a later flush must not write
    // them without the lock over others' changes
    dirty_.clear();
    header_dirty_ = false;
    writing_ = false;
    operating_ = false;
    ++op_;  // nothing this operation read is used by the next (rule 3)
    file_.unlock(kLockBase, 1);
}

void NtxPager::read_header(bool whole, bool exact_size) {
    char h[kNtxPage];
    const std::size_t n = whole ? kNtxPage : 12;  // the part a change rewrites (ntx_page.h)
    const long long size = exact_size ? in_->size("ORDLISTADD")
                           : map_     ? static_cast<long long>(map_.size())
                                      : static_cast<long long>(kMapped);
    // a shorter file is named by the header's check
    if (size >= 2 * kNtxPage && !(map_ ? map_.copy(0, h, n) : in_->read_at(0, h, n, "ORDLISTADD") == n))
        damaged(path_, "Indexdatei zu kurz"_cp);
    NtxHeader now = ntx_parse_header(h, size, whole, path_);
    if (whole) {
        header_ = std::move(now);
        encoded_offsets_ = ntx_encoded_offsets(header_.max_keys, header_.key_size);
    } else {
        header_.version = now.version;
        header_.root = now.root;
        header_.next_free = now.next_free;
    }
    file_end_ = size;
}

void NtxPager::in_place(void (*f)(void*), void* context) {
    struct Call {
        NtxPager* pager;
        void (*f)(void*);
        void* context;
    } call{this, f, context};
    bool whole = false;
    try {
        whole = map_.read(
            [](const char* bytes, void* c) {
                const Call& call = *static_cast<const Call*>(c);
                call.pager->mapped_ = bytes;
                call.f(call.context);
            },
            &call);
    } catch (...) {
        mapped_ = nullptr;
        throw;
    }
    mapped_ = nullptr;
    if (!whole) damaged(path_, "Indexseite liegt hinter dem Dateiende"_cp);
}

void NtxPager::check_page(uint32_t page) const {
    if (page == 0 || page % kNtxPage || page + static_cast<long long>(kNtxPage) > file_end_)
        damaged(path_, "Indexseite außerhalb der Datei"_cp);
}

void NtxPager::read_page(uint32_t page, char* out) const {
    check_page(page);
    if (map_) {
        // all lines asked for at once: the copy then waits for the slowest, not for each
        for (int line = 0; line < kNtxPage; line += 64) map_.prefetch(page + std::size_t(line));
    }
    bool whole = map_ ? map_.copy(page, out, kNtxPage) : in_->read_at(page, out, kNtxPage, "ORDLISTADD") == kNtxPage;
    if (!whole) damaged(path_, "Indexseite liegt hinter dem Dateiende"_cp);
}

NtxPager::Page* NtxPager::cached(uint32_t page) const {
    std::size_t at = page / kNtxPage;
    Page* p = at < pages_.size() ? pages_[at].get() : nullptr;
    return p && p->op == op_ ? p : nullptr;
}

NtxPager::Page& NtxPager::slot(uint32_t page) {
    std::size_t at = page / kNtxPage;
    if (at >= pages_.size()) pages_.resize(at + 1);
    if (!pages_[at]) pages_[at] = std::make_unique<Page>();
    Page& p = *pages_[at];
    p.op = 0;
    p.dirty = false;
    p.encoded = true;
    return p;
}

NtxPager::Page& NtxPager::load(uint32_t page) {
    DB_INVARIANT(!shared_ || operating_, "rules 1, 2: a shared index's pages only under its lock");
    if (Page* p = cached(page)) return *p;
    Page& p = slot(page);
    read_page(page, p.bytes);
    p.node = ntx_decode(p.bytes, page, header_.max_keys, header_.key_size, file_end_, path_);
    p.encoded = false;  // viewed in the encoder's layout (another program's may differ)
    p.op = op_;
    return p;
}

NtxPager::Page& NtxPager::keep(uint32_t page, NtxNode n) {
    DB_INVARIANT(!shared_ || writing_, "rule 2: a shared index changes only under its exclusive lock");
    Page& p = slot(page);
    p.node = std::move(n);
    p.op = op_;
    p.dirty = true;
    p.encoded = false;
    dirty_.push_back(page);
    return p;
}

NtxPageView NtxPager::view(uint32_t page, NtxPageBuf& buf) {
    if (!shared_ || writing_) {
        // the page's lines are asked for at once, together with the line of its state,
        // not one by one as the search reaches them
        const std::size_t at = page / kNtxPage;
        if (at < pages_.size() && pages_[at])
            for (int line = 0; line < kNtxPage; line += 64) __builtin_prefetch(pages_[at]->bytes + line);
        Page& p = load(page);
        if (!p.encoded) {
            ntx_encode(p.bytes, header_.max_keys, header_.key_size, p.node);
            p.encoded = true;
        }
        return ntx_encoded_view(p.bytes, header_.max_keys, header_.key_size);
    }
    DB_INVARIANT(operating_, "rules 1, 2: a shared index's pages only under its lock");
    if (mapped_) {
        check_page(page);
        const char* p = mapped_ + page;
        for (int line = 0; line < kNtxPage; line += 64) __builtin_prefetch(p + line);
        return ntx_view(p, page, header_.max_keys, header_.key_size, path_, encoded_offsets_);
    }
    read_page(page, buf.bytes);
    return ntx_view(buf.bytes, page, header_.max_keys, header_.key_size, path_, encoded_offsets_);
}

const NtxNode& NtxPager::node(uint32_t page) { return load(page).node; }

NtxNode& NtxPager::edit(uint32_t page) {
    DB_INVARIANT(!shared_ || writing_, "rule 2: a shared index changes only under its exclusive lock");
    Page& p = load(page);
    if (!p.dirty) {
        p.dirty = true;
        dirty_.push_back(page);
    }
    p.encoded = false;
    return p.node;
}

uint32_t NtxPager::add(NtxNode n) {
    long long end = (file_end_ + kNtxPage - 1) / kNtxPage * kNtxPage;
    if (end > 0xFFFFFC00LL) damaged(path_, "Indexdatei zu groß"_cp);
    file_end_ = end + kNtxPage;
    header_dirty_ = true;
    keep(static_cast<uint32_t>(end), std::move(n));
    return static_cast<uint32_t>(end);
}

void NtxPager::set_root(uint32_t page) {
    header_.root = page;
    header_dirty_ = true;
}

void NtxPager::zap() {
    if (readonly_) return;
    pages_.clear();
    dirty_.clear();
    file_.truncate(2 * kNtxPage, "DBZAP");
    file_end_ = 2 * kNtxPage;
    keep(kNtxPage, NtxNode{});
    header_.root = kNtxPage;
    header_.next_free = 0;
    header_dirty_ = true;
    write_pages();
}

void NtxPager::write_pages() {
    if (readonly_ || !file_) return;
    if (dirty_.empty() && !header_dirty_) return;
    DB_INVARIANT(!shared_ || writing_, "rule 4: a shared index's changes are written under its lock");
    std::sort(dirty_.begin(), dirty_.end());
    dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
    std::string run;
    uint32_t run_start = 0;
    auto write_run = [&]() {
        if (run.empty()) return;
        file_.write_at(run_start, run.data(), run.size(), "DBCOMMIT");
        run.clear();
    };
    for (uint32_t page : dirty_) {
        Page* p = cached(page);
        if (!p) continue;
        if (!run.empty() && run_start + run.size() != page) write_run();
        if (run.empty()) run_start = page;
        if (!p->encoded) {
            ntx_encode(p->bytes, header_.max_keys, header_.key_size, p->node);
            p->encoded = true;
        }
        run.append(p->bytes, kNtxPage);
        if (run.size() >= 1024 * 1024) write_run();
    }
    write_run();
    ++header_.version;
    char h[12];
    ntx_put_header_start(h, header_);
    file_.write_at(0, h, sizeof h, "DBCOMMIT");
    // clean once all is written: a failed write leaves every change to the next flush
    for (uint32_t page : dirty_)
        if (Page* p = cached(page)) p->dirty = false;
    dirty_.clear();
    header_dirty_ = false;
}

void NtxPager::flush() {
    if (file_) write_pages();
}

void NtxPager::sync() {
    flush();
    if (file_ && !readonly_) file_.sync("DBCOMMIT", true);
}

}  // namespace db
