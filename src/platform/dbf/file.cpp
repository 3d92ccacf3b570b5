#include "dbf/file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "dbf/file_locks.h"
#include "dbf/file_system.h"
#include "dbf/mount_kind.h"
#include "dbf/table_errors.h"
#include "runtime/text.h"

namespace db {

namespace {
// A read from a mapping runs with a landing place for SIGBUS; any other SIGBUS goes where it
// went before. Reads nest: each puts back the landing of the one around it.
thread_local sigjmp_buf* copy_landing = nullptr;
struct sigaction before_us {};

void on_sigbus(int sig, siginfo_t* info, void* context) {
    if (sigjmp_buf* landing = copy_landing) siglongjmp(*landing, 1);
    if ((before_us.sa_flags & SA_SIGINFO) && before_us.sa_sigaction) {
        before_us.sa_sigaction(sig, info, context);
    } else if (before_us.sa_handler != SIG_DFL && before_us.sa_handler != SIG_IGN) {
        before_us.sa_handler(sig);
    } else {
        // the default action: the fault comes again on return and ends the program
        std::signal(SIGBUS, SIG_DFL);
    }
}

void catch_sigbus() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa {};
        sa.sa_sigaction = on_sigbus;
        // not blocked in the handler: siglongjmp leaves the signal mask as it was, so the
        // landing needs no system call to save and restore it
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGBUS, &sa, &before_us);
    });
}
}  // namespace

Mapping::~Mapping() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
}

Mapping::Mapping(Mapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

Mapping& Mapping::operator=(Mapping&& other) noexcept {
    if (this != &other) {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool Mapping::copy(std::size_t offset, void* out, std::size_t n) const {
    struct Copy {
        std::size_t offset;
        void* out;
        std::size_t n;
    } c{offset, out, n};
    return read(
        [](const char* bytes, void* p) {
            const Copy& c = *static_cast<const Copy*>(p);
            std::memcpy(c.out, bytes + c.offset, c.n);
        },
        &c);
}

bool Mapping::read(void (*f)(const char* bytes, void* context), void* context) const {
    sigjmp_buf landing;
    sigjmp_buf* const outer = copy_landing;
    if (sigsetjmp(landing, 0)) {
        copy_landing = outer;
        return false;
    }
    copy_landing = &landing;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    try {
        f(data_, context);
    } catch (...) {
        copy_landing = outer;
        throw;
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    copy_landing = outer;
    return true;
}

File::File(const std::filesystem::path& path, int flags, std::string_view operation, std::filesystem::path name,
           mode_t mode)
    : name_(name.empty() ? path : std::move(name)) {
    do fd_ = file_system().open(path, flags | O_CLOEXEC, mode);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) io_error(operation, name_, errno, true);
}

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        name_ = std::move(other.name_);
    }
    return *this;
}

File File::open_existing(const std::filesystem::path& path, int flags, std::string_view operation) {
    File f;
    do f.fd_ = file_system().open(path, flags | O_CLOEXEC, 0);
    while (f.fd_ < 0 && errno == EINTR);
    if (f.fd_ < 0 && errno != ENOENT) io_error(operation, path, errno, true);
    f.name_ = path;
    return f;
}

File File::dup(std::string_view operation) const {
    File f;
    f.fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (f.fd_ < 0) io_error(operation, name_, errno);
    f.name_ = name_;
    return f;
}

void File::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::size_t File::read_at(long long offset, char* out, std::size_t n, std::string_view operation) const {
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd_, out + done, n - done, offset + static_cast<long long>(done));
        if (r < 0) {
            if (errno == EINTR) continue;
            io_error(operation, name_, errno);
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

void File::write_at(long long offset, const void* data, std::size_t n, std::string_view operation) {
    // 64 KiB at a time: the page cache gives a write pages as large as the write, up to
    // 2 MiB, and large pages come from large free blocks. A virtual machine whose balloon
    // reports free memory hands exactly those back to its host, which then supplies them
    // anew, 4 KiB at a time, on the first touch: several times the copy's own time. Pages of
    // 64 KiB, as cp's copies get, come from the memory at hand.
    constexpr std::size_t kPiece = std::size_t(64) << 10;
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = file_system().pwrite(fd_, p, std::min(n, kPiece), offset, name_);
        if (w < 0) {
            if (errno == EINTR) continue;
            io_error(operation, name_, errno);
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        offset += w;
    }
}

void File::truncate(long long length, std::string_view operation) {
    while (file_system().ftruncate(fd_, length, name_) != 0)
        if (errno != EINTR) io_error(operation, name_, errno);
}

void File::sync(std::string_view operation, bool data_only) {
    if (file_system().fsync(fd_, data_only, name_) != 0) io_error(operation, name_, errno);
}

void File::touch(std::string_view operation) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_nsec -= now.tv_nsec % 1000;
    const struct timespec times[2] = {now, now};
    if (file_system().futimens(fd_, times, name_) != 0) io_error(operation, name_, errno);
}

void File::start_writeback(long long offset, long long length) noexcept {
    if (length > 0) (void)::sync_file_range(fd_, offset, length, SYNC_FILE_RANGE_WRITE);
}

struct stat File::status(std::string_view operation) const {
    struct stat st {};
    if (file_system().fstat(fd_, st) != 0) io_error(operation, name_, errno);
    return st;
}

long long File::size(std::string_view operation) const {
    // fstat's size may be an SMB or NFS client's cached one, a second old; a seek to the end
    // asks the server
    off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) io_error(operation, name_, errno);
    return end;
}

Mapping File::map(std::size_t length) const {
    Mapping m;
    if (length == 0) return m;
    catch_sigbus();
    void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) return m;
    m.data_ = static_cast<const char*>(p);
    m.size_ = length;
    return m;
}

bool File::local() const { return file_system().mount(fd_).kind == MountKind::local; }

bool File::share_lock(bool exclusive) { return db::share_lock(fd_, exclusive); }
bool File::try_lock(long long start, long long length, bool exclusive) {
    return try_lock_range(fd_, start, length, exclusive);
}
void File::lock_wait(long long start, long long length, bool exclusive, std::string_view operation) {
    if (int err = lock_range_wait(fd_, start, length, exclusive)) io_error(operation, name_, err, true);
}
void File::unlock(long long start, long long length) { unlock_range(fd_, start, length); }

void close_later(std::vector<File> files) {
    if (files.empty()) return;
    try {
        std::thread([files = std::move(files)]() mutable { files.clear(); }).detach();
    } catch (const std::system_error&) {
        // no thread to be had: they are closed here
    }
}

void remove_file(const std::filesystem::path& file, std::string_view operation) {
    if (file_system().unlink(file) != 0 && errno != ENOENT) io_error(operation, file, errno);
}

bool remove_file_quietly(const std::filesystem::path& file) noexcept {
    return file_system().unlink(file) == 0 || errno == ENOENT;
}

void rename_file(const std::filesystem::path& from, const std::filesystem::path& to, std::string_view operation,
                 const std::filesystem::path& name) {
    if (file_system().rename(from, to) != 0) io_error(operation, name, errno);
}

void sync_folder(const std::filesystem::path& folder, std::string_view operation) {
    std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    File f(dir, O_RDONLY | O_DIRECTORY, operation);
    if (file_system().fsync(f.fd_, false, dir) != 0 && errno != EINVAL) io_error(operation, dir, errno);
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

bool same_file_name(const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.parent_path() == b.parent_path() && rt::UPPER(a.filename().string()) == rt::UPPER(b.filename().string());
}

}  // namespace db
