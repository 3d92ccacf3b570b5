// The pages beneath an NTX index (ntx_index.h): where they are read from, how long they are
// trusted, the index lock, the header, and the writing back of changed pages. The tree above
// asks for pages by offset and knows nothing of locks, caches or versions.
//
// 1. Pages are used only inside an operation (NtxPager::Operation), reading or writing.
// 2. A shared index: an operation holds the index lock (byte kLockBase of the .ntx, shared for
//    reading, exclusive for writing), the lock under which every program changes the index.
//    It is granted before the operation reads the header or any page, and let go after the
//    operation's changes are written.
// 3. A shared index's pages are trusted only by the operation that read them: each operation
//    reads the header and every page it uses after its lock was granted, and keeps nothing
//    for the next. So no search answers from pages that changes passed by, whatever the
//    changes and however many: a change that another program finished before our lock was
//    granted is in the bytes we read (its writes came before it let its exclusive lock go),
//    and none begins while we hold ours (its lock is refused until we let go). No counter
//    decides anything: the header's 16-bit version, which comes back to the same value after
//    65,536 changes, is only raised, for the other programs' caches. On a local file system
//    the pages are read through a shared mapping of the whole file, which shows the page
//    cache: the bytes that every write has put there, by write() or through another
//    program's mapping. A search (search()) reads them there in place; other readers copy
//    them. On a network mount, where a mapping shows another client's writes late, they are
//    read with pread under the lock.
// 4. A writing operation of a shared index writes its changed pages, then the header with the
//    version + 1, while it still holds the lock; one that fails half-way leaves no change
//    behind in memory.
// 5. An exclusive index, or a file's bytes in memory, keeps its pages from one operation to the
//    next and its changes until flush(), which writes the changed pages and the header
//    (version + 1).
// 6. A page is checked as it is read: wholly when it is decoded (ntx_decode); when a search
//    views it in place (ntx_view), its count and item offsets, and each child page where it
//    is read. A damaged page raises the damage error naming the file, and so does a page
//    that someone cut from the file while it was mapped (no SIGBUS ends the program).
// Rules 1, 2 and 4 are checked as the pages are used (dbf/invariant.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dbf/file.h"
#include "dbf/ntx_page.h"
#include "dbf/reader.h"

namespace db {

// Room for one page read for a search.
struct alignas(64) NtxPageBuf {
    char bytes[kNtxPage];
};

class NtxPager {
public:
    NtxPager() = default;
    ~NtxPager();
    NtxPager(const NtxPager&) = delete;
    NtxPager& operator=(const NtxPager&) = delete;

    // Opens the file and reads its header (under the index lock when shared).
    void open(const std::filesystem::path& path, bool readonly, bool shared);
    // Opens a file's bytes (named name in errors), without locks; changes stay in memory.
    void open(Image image, const std::filesystem::path& name, bool writable);
    // flush(), then lets go of the file (also when the flush fails).
    void close();
    const std::filesystem::path& path() const { return path_; }
    bool readonly() const { return readonly_; }
    // The header: key size and layout as opened; root and free list as of the operation.
    const NtxHeader& header() const { return header_; }

    // One operation on the pages (rules 1 to 4); of an exclusive index, without a lock. A
    // writing one calls done() at its end.
    class Operation {
    public:
        Operation(NtxPager& pager, bool write);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        // A shared index: writes the changes while the lock is still held.
        void done();

    private:
        NtxPager& pager_;
        bool write_;
        bool locked_ = false;
    };

    // Runs f, a walk of the tree by view(), as one search. Of a shared local index, view()
    // gives the pages in place in the mapping while f runs (elsewhere it copies them), so
    // that a walk reads only the lines of a page that it uses; a page that someone cut from
    // the file meanwhile ends f, as by longjmp, with the damage error naming the file
    // (Mapping::read). So while f reads pages, only trivially destructible objects live on
    // its stack, and it copies out what it keeps of a page before it returns.
    template <class F>
    void search(F f) {
        if (!map_ || writing_ || mapped_) f();  // nothing to read in place, or inside a search already
        else in_place([](void* c) { (*static_cast<F*>(c))(); }, &f);
    }
    // The page at offset page for a search: the cached page (an exclusive index, a writing
    // operation), the page in the mapping (inside search()), else its bytes read into buf.
    // Valid until the operation (or search) ends or the page is changed.
    NtxPageView view(uint32_t page, NtxPageBuf& buf);
    // The page decoded, for reading; edit() for changing it (written back with the others).
    // References stay valid while the operation lasts.
    const NtxNode& node(uint32_t page);
    NtxNode& edit(uint32_t page);
    // A new page at the end of the file, holding n; gives its offset.
    uint32_t add(NtxNode n);
    void set_root(uint32_t page);
    // Inside a writing operation: the file cut to an empty root page, written at once.
    void zap();

    void flush();  // writes changed pages and the header (version + 1)
    void sync();   // flush, then fdatasync

private:
    // A page as read or changed: its bytes and its decoded items.
    struct Page {
        uint64_t op = 0;       // the operation that read it (rule 3)
        bool dirty = false;    // changed since written
        bool encoded = true;   // bytes hold the items in the encoder's layout (else encoded when viewed)
        char bytes[kNtxPage];
        NtxNode node;
    };
    Page* cached(uint32_t page) const;
    Page& slot(uint32_t page);  // the cache's place for a page, not yet valid
    Page& load(uint32_t page);  // from the cache, else read, checked and kept
    Page& keep(uint32_t page, NtxNode n);  // a changed page
    void end_operation() noexcept;
    void in_place(void (*f)(void*), void* context);  // search() over the mapping
    void check_page(uint32_t page) const;
    void read_page(uint32_t page, char* out) const;
    void read_header(bool whole, bool exact_size);
    void write_pages();

    std::filesystem::path path_;
    File file_;
    Image image_;
    const Reader* in_ = nullptr;  // file_ or image_ while open
    Mapping map_;                 // a shared local file, whole (rule 3)
    const char* mapped_ = nullptr;  // its bytes, while a search reads them in place
    bool readonly_ = false, shared_ = false;
    NtxHeader header_;
    std::string encoded_offsets_;  // the offset table of our encoder's pages (ntx_view)
    long long file_end_ = 0;  // the file's size; for a shared search, a bound of it
    bool header_dirty_ = false;
    std::vector<std::unique_ptr<Page>> pages_;  // the cache, by page offset / kNtxPage
    std::vector<uint32_t> dirty_;               // offsets of the changed pages
    uint64_t op_ = 1;  // the current operation of a shared index (an exclusive one stays at 1)
    bool writing_ = false;                      // inside a writing operation
    bool operating_ = false;                    // inside an operation of a shared index
};

}  // namespace db
