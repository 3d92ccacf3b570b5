#include "dbf/memo_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "dbf/byte_order.h"
#include "dbf/table_errors.h"
#include "runtime/cp850.h"
#include "runtime/text.h"

namespace db {

namespace {
// A memo longer than this is taken as damage (the suite's notes are a few kilobytes).
constexpr std::size_t kMaxMemo = 64 * 1024 * 1024;

// A memo in the file: its text, then the end mark, in whole blocks.
constexpr std::string_view kMemoEnd = "\x1A\x1A";
std::size_t blocks_for(std::size_t text_size) { return (text_size + kMemoEnd.size() + kMemoBlock - 1) / kMemoBlock; }
}  // namespace

namespace {
// The digits of a memo field: blanks and NULs around them go (NULs where a crash left a
// record unwritten); "" for an empty memo, nullopt for what is no number.
std::optional<std::string> memo_digits(std::string_view field) {
    const auto pad = [](char c) { return c == ' ' || c == '\0'; };
    while (!field.empty() && pad(field.back())) field.remove_suffix(1);
    while (!field.empty() && pad(field.front())) field.remove_prefix(1);
    if (!std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return std::string(field);
}
}  // namespace

bool memo_ref_is_number(std::string_view field) { return memo_digits(field).has_value(); }

uint32_t memo_ref(std::string_view field, const std::filesystem::path& dbf, long recno) {
    // what is not a number names no memo, as other engines read it
    std::string t = memo_digits(field).value_or("");
    if (t.empty()) return 0;
    // Some engines write the block number with leading zeros.
    t.erase(0, std::min(t.find_first_not_of('0'), t.size()));
    if (t.empty()) return 0;
    if (t.size() > 9) damaged(dbf, "Memoverweis im Satz " + std::to_string(recno) + " ungültig"_cp);
    return static_cast<uint32_t>(std::strtoul(t.c_str(), nullptr, 10));
}

std::string memo_field(uint32_t block) {
    std::string field(10, ' ');
    for (std::size_t at = field.size(); block != 0; block /= 10) field[--at] = char('0' + block % 10);
    return field;
}

std::string memo_header_bytes() {
    std::string h(kMemoBlock, '\0');
    put32(h.data(), 1);
    h[16] = 0x03;  // the dBase III version byte that other engines write
    return h;
}

MemoWriter::MemoWriter(FileWriter out, WriteBehind* behind)
    : out_(std::move(out)), behind_(behind), buf_(memo_header_bytes()) {}

void MemoWriter::write_buffer() {
    if (behind_) buf_ = behind_->append(out_, std::move(buf_));  // one written before comes back
    else out_.append(buf_.data(), buf_.size());
    buf_.clear();
}

uint32_t MemoWriter::add(std::string_view text) {
    if (text.empty()) return 0;
    const uint32_t block = next_;
    const std::size_t blocks = blocks_for(text.size());
    const std::size_t at = buf_.size();
    buf_.append(text);
    buf_.append(kMemoEnd);
    buf_.resize(at + blocks * kMemoBlock, '\0');
    next_ += static_cast<uint32_t>(blocks);
    if (next_ > 0x7FFFFFFFu / kMemoBlock) damaged(out_.target(), "Memodatei zu groß"_cp);
    // written a megabyte at a time (as DbfWriter's records)
    if (buf_.size() >= (1u << 20)) write_buffer();
    return block;
}

FileWriter MemoWriter::finish() {
    write_buffer();
    if (behind_) behind_->drain();
    char nb[4];
    put32(nb, next_);
    out_.write_at(0, nb, 4);
    out_.start_writeback();
    return std::move(out_);
}

void MemoFile::open(const std::filesystem::path& path, bool readonly) {
    attach(File(path, readonly ? O_RDONLY : O_RDWR, "DBUSEAREA"), path, readonly);
}

void MemoFile::attach(File file, const std::filesystem::path& path, bool readonly) {
    path_ = path;
    readonly_ = readonly;
    file_ = std::move(file);
    in_ = &file_;
    if (!S_ISREG(file_.status("DBUSEAREA").st_mode)) {
        close();
        damaged(path, "Memodatei ohne Kopf"_cp);
    }
    check_header();
}

void MemoFile::attach(Image image, const std::filesystem::path& path) {
    path_ = path;
    readonly_ = true;
    image_ = std::move(image);
    in_ = &image_;
    check_header();
}

void MemoFile::check_header() {
    if (in_->size("DBUSEAREA") < 4) {
        close();
        damaged(path_, "Memodatei ohne Kopf"_cp);
    }
}

void MemoFile::close() {
    map_ = Mapping();
    file_.close();
    image_ = Image();
    in_ = nullptr;
}

std::size_t MemoFile::fetch(long long offset, char* out, std::size_t n) {
    if (!shared_ && file_) {
        const auto end = static_cast<std::size_t>(offset) + n;
        if (end > map_.size()) {
            // the file grew since it was mapped (memos written since)
            long long size = file_.size("MEMOREAD");
            if (static_cast<unsigned long long>(size) > map_.size()) {
                map_ = Mapping();
                map_ = file_.map(static_cast<std::size_t>(size));
            }
        }
        // a file shortened meanwhile is read from the file, which tells where it ends now
        if (end <= map_.size() && map_.copy(static_cast<std::size_t>(offset), out, n)) return n;
    }
    return in_->read_at(offset, out, n, "MEMOREAD");
}

std::string MemoFile::read(uint32_t block) {
    if (block == 0) return {};
    long long off = static_cast<long long>(block) * kMemoBlock;
    std::string out;
    char buf[8 * kMemoBlock];
    // most memos fit in their first block
    std::size_t want = kMemoBlock;
    bool first = true;
    while (out.size() < kMaxMemo) {
        std::size_t r = fetch(off, buf, want);
        if (r == 0) {
            if (first) damaged(path_, "Memoblock " + std::to_string(block) + " liegt hinter dem Dateiende"_cp);
            break;
        }
        first = false;
        const void* end = std::memchr(buf, 0x1A, r);
        if (end) {
            out.append(buf, static_cast<const char*>(end) - buf);
            return out;
        }
        out.append(buf, r);
        off += static_cast<long long>(r);
        want = sizeof buf;
    }
    return out;
}

uint32_t MemoFile::next_free() {
    char h[4];
    if (file_.read_at(0, h, 4, "MEMOWRITE") != 4) damaged(path_, "Memodatei ohne Kopf"_cp);
    uint32_t next = u32(h);
    long long blocks = (file_.size("MEMOWRITE") + kMemoBlock - 1) / kMemoBlock;
    // a next-free number short of the file's end would overwrite memos: go past the end
    if (next < 1 || next < blocks) next = static_cast<uint32_t>(std::max<long long>(blocks, 1));
    return next;
}

bool MemoFile::holds(uint32_t block, std::size_t blocks, uint32_t next) {
    if (block >= next || block + blocks > next) return false;
    long long off = static_cast<long long>(block) * kMemoBlock;
    if (off >= file_.size("MEMOWRITE")) return false;
    if (blocks == 1) return true;
    // the old text (up to its first 0x1A) reaches into the last block the new one needs
    std::string before((blocks - 1) * kMemoBlock - 1, '\0');
    return file_.read_at(off, before.data(), before.size(), "MEMOWRITE") == before.size() &&
           !std::memchr(before.data(), 0x1A, before.size());
}

uint32_t MemoFile::write(uint32_t old_block, std::string_view text) {
    if (readonly_) usage_error("MEMOWRITE", "Datei ist schreibgeschützt geöffnet"_cp, path_);
    if (text.empty()) return 0;
    std::string data(text);
    data += kMemoEnd;
    const std::size_t nblocks = blocks_for(text.size());
    // programs sharing the file write one memo at a time, as the other engines do: the lock
    // on byte 0 is held from reading the next free block to writing the new one
    if (shared_) file_.lock_wait(0, 1, true, "MEMOWRITE");
    struct Unlock {
        File* f;
        ~Unlock() {
            if (f) f->unlock(0, 1);
        }
    } unlock{shared_ ? &file_ : nullptr};
    uint32_t next = next_free();
    uint32_t block = old_block && holds(old_block, nblocks, next) ? old_block : 0;
    bool fresh = block == 0;
    if (fresh) {
        block = next;
        if (block + nblocks > 0x7FFFFFFFu / kMemoBlock) damaged(path_, "Memodatei zu groß"_cp);
        data.resize(nblocks * kMemoBlock, '\0');
    }
    file_.write_at(static_cast<long long>(block) * kMemoBlock, data.data(), data.size(), "MEMOWRITE");
    if (fresh) {
        char h[4];
        put32(h, block + static_cast<uint32_t>(nblocks));
        file_.write_at(0, h, 4, "MEMOWRITE");
    }
    return block;
}

void MemoFile::sync() {
    if (file_ && !readonly_) file_.sync("DBCOMMIT", true);
}

void MemoFile::zap() {
    map_ = Mapping();
    std::string h = memo_header_bytes();
    file_.truncate(0, "DBZAP");
    file_.write_at(0, h.data(), h.size(), "DBZAP");
}

}  // namespace db
