/*
 * Counts every file-changing call that the table engine makes through its file system seam, logs
 * each one as a Step, and turns a chosen one into a failure with a set errno or into an immediate
 * _exit. The constructor installs the object as the file system and keeps the one that was in use;
 * the destructor puts that one back. Each override calls count first and reaches the base
 * FileSystem call only when count returns 0. arm chooses either by step number or by a predicate,
 * and it clears the log and the fired count.
 */
#include "support/file_faults.h"

#include <unistd.h>

#include <cerrno>
#include <regex>

namespace test {

namespace {
std::string shown(const std::filesystem::path& file) {
    // A trailing ".tmp" plus digits becomes ".tmp*", e.g. "x.dbf.tmp4711" gives "x.dbf.tmp*", so a
    // logged text does not depend on the temporary file's number.
    static const std::regex digits(R"(\.tmp[0-9]+$)");
    return std::regex_replace(file.filename().string(), digits, ".tmp*");
}
}  // namespace

std::string FileFaults::Step::text() const {
    switch (kind) {
        case Kind::write: return "write " + shown(file);
        case Kind::truncate: return "truncate " + shown(file);
        case Kind::sync: return "sync " + shown(file);
        case Kind::time: return "time " + shown(file);
        case Kind::rename: return "rename " + shown(file) + " -> " + shown(to);
        case Kind::remove: return "remove " + shown(file);
    }
    // Reached only for a value outside the enumerators.
    return {};
}

FileFaults::FileFaults() : before_(db::use_file_system(this)) {}
FileFaults::~FileFaults() { db::use_file_system(before_); }

void FileFaults::arm(long at, int err) {
    at_ = at;
    // With pick_ cleared, count compares the step number with at_; at 0 matches no step, because
    // steps() is at least 1 once a step is logged.
    pick_ = nullptr;
    err_ = err;
    times_ = 1;
    fired_ = 0;
    log_.clear();
}

void FileFaults::arm(std::function<bool(const Step&)> pick, int err, long times) {
    // Resets everything with at 0, then lets the predicate replace the step-number test.
    arm(0, err);
    pick_ = std::move(pick);
    times_ = times;
}

int FileFaults::count(Kind kind, const std::filesystem::path& file, const std::filesystem::path& to) {
    // The step is logged before the decision, so steps() already includes it: with at_ = 3 the
    // third call after arm fails.
    log_.push_back({kind, file, to});
    // fired_ < times_ is tested first, so the predicate is no longer asked once times_ steps have
    // fired; with times 2, the first two chosen steps fail and later ones pass through.
    const bool chosen = pick_ ? fired_ < times_ && pick_(log_.back()) : steps() == at_;
    if (!chosen) return 0;
    ++fired_;
    // err 0 means a crash: _exit runs no destructors and flushes nothing, so the files stay as
    // they were before this step.
    if (err_ == 0) ::_exit(kCrashExit);
    return err_;
}

ssize_t FileFaults::pwrite(int fd, const void* data, std::size_t n, off_t offset, const std::filesystem::path& file) {
    // The comma expression sets errno and returns -1, the usual failure result, and the real call
    // is never made.
    if (int err = count(Kind::write, file)) return errno = err, -1;
    return FileSystem::pwrite(fd, data, n, offset, file);
}

int FileFaults::ftruncate(int fd, off_t length, const std::filesystem::path& file) {
    if (int err = count(Kind::truncate, file)) return errno = err, -1;
    return FileSystem::ftruncate(fd, length, file);
}

int FileFaults::fsync(int fd, bool data_only, const std::filesystem::path& file) {
    if (int err = count(Kind::sync, file)) return errno = err, -1;
    return FileSystem::fsync(fd, data_only, file);
}

int FileFaults::futimens(int fd, const struct timespec times[2], const std::filesystem::path& file) {
    if (int err = count(Kind::time, file)) return errno = err, -1;
    return FileSystem::futimens(fd, times, file);
}

int FileFaults::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (int err = count(Kind::rename, from, to)) return errno = err, -1;
    return FileSystem::rename(from, to);
}

int FileFaults::unlink(const std::filesystem::path& file) {
    if (int err = count(Kind::remove, file)) return errno = err, -1;
    return FileSystem::unlink(file);
}

}  // namespace test
