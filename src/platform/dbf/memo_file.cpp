#include "memo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "file_io.h"
#include "file_locks.h"
#include "runtime/cp850.h"
#include "table_errors.h"

namespace db {

namespace {
// A memo longer than this is taken as damage (the suite's notes are a few kilobytes).
constexpr std::size_t kMaxMemo = 64 * 1024 * 1024;

std::string memo_from(std::string_view bytes) {
    std::size_t end = bytes.find('\x1A');
    return std::string(bytes.substr(0, end));
}
}  // namespace

std::string memo_header_bytes() {
    std::string h(kMemoBlock, '\0');
    put32(h.data(), 1);
    h[16] = 0x03;  // the dBase III version byte that other engines write
    return h;
}

MemoFile::~MemoFile() { close(); }

void MemoFile::open(const std::filesystem::path& path, bool readonly) {
    close();
    path_ = path;
    readonly_ = readonly;
    fd_ = ::open(path.c_str(), (readonly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd_ < 0) io_error("DBUSEAREA", path, errno, true);
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 4) {
        close();
        damaged(path, "Memodatei ohne Kopf"_cp);
    }
}

void MemoFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string MemoFile::read_image(std::string_view file, uint32_t block, const std::filesystem::path& name) {
    if (block == 0) return {};
    unsigned long long off = static_cast<unsigned long long>(block) * kMemoBlock;
    if (off >= file.size()) damaged(name, "Memoblock " + std::to_string(block) + " liegt hinter dem Dateiende"_cp);
    std::string_view rest = file.substr(off);
    if (rest.size() > kMaxMemo) rest = rest.substr(0, kMaxMemo);
    return memo_from(rest);
}

std::string MemoFile::read(uint32_t block) {
    if (block == 0) return {};
    long long off = static_cast<long long>(block) * kMemoBlock;
    std::string out;
    char buf[8 * kMemoBlock];
    bool first = true;
    while (out.size() < kMaxMemo) {
        std::size_t r = pread_full(fd_, off, buf, sizeof buf, "MEMOREAD", path_);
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
    }
    return out;
}

uint32_t MemoFile::next_free() {
    char h[4];
    ssize_t r = ::pread(fd_, h, 4, 0);
    if (r != 4) damaged(path_, "Memodatei ohne Kopf"_cp);
    uint32_t next = u32(h);
    struct stat st {};
    ::fstat(fd_, &st);
    long long blocks = (st.st_size + kMemoBlock - 1) / kMemoBlock;
    // a next-free number short of the file's end would overwrite memos: go past the end
    if (next < 1 || next < blocks) next = static_cast<uint32_t>(std::max<long long>(blocks, 1));
    if (next > 0x7FFFFFFF / kMemoBlock) damaged(path_, "Memodatei zu groß"_cp);
    return next;
}

uint32_t MemoFile::write(uint32_t old_block, std::string_view text) {
    if (readonly_) usage_error("MEMOWRITE", "Datei ist schreibgeschützt geöffnet"_cp, path_);
    if (text.empty()) return 0;
    std::string data(text);
    data += "\x1A\x1A";
    uint32_t block = 0;
    if (old_block) {
        std::string old = read(old_block);
        std::size_t old_blocks = (old.size() + 2 + kMemoBlock - 1) / kMemoBlock;
        if (data.size() <= old_blocks * kMemoBlock) block = old_block;
    }
    bool fresh = block == 0;
    // programs sharing the table take new blocks one at a time
    struct Serial {
        int fd;
        ~Serial() {
            if (fd >= 0) unlock_range(fd, kLockBase, 1);
        }
    } serial{fresh && shared_ ? fd_ : -1};
    if (serial.fd >= 0) lock_range_wait(fd_, kLockBase, 1, true);
    if (fresh) block = next_free();
    long long off = static_cast<long long>(block) * kMemoBlock;
    std::size_t nblocks = (data.size() + kMemoBlock - 1) / kMemoBlock;
    if (fresh) data.resize(nblocks * kMemoBlock, '\0');
    pwrite_full(fd_, off, data.data(), data.size(), "MEMOWRITE", path_);
    if (fresh) {
        char h[4];
        put32(h, block + static_cast<uint32_t>(nblocks));
        if (::pwrite(fd_, h, 4, 0) != 4) io_error("MEMOWRITE", path_, errno);
    }
    return block;
}

void MemoFile::sync() {
    if (fd_ >= 0 && !readonly_ && ::fdatasync(fd_) != 0) io_error("DBCOMMIT", path_, errno);
}

void MemoFile::zap() {
    std::string h = memo_header_bytes();
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, h.data(), h.size(), 0) != static_cast<ssize_t>(h.size()))
        io_error("DBZAP", path_, errno);
}

}  // namespace db
