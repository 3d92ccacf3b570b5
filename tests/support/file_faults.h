// A file system for tests (dbf/file_system.h), in use while it lives: it counts the table
// engine's steps that change files (writes, truncations, flushes, renames, removals) and
// makes a chosen one fail with an errno, or end the process at once, before it is done, as a
// crash or a power loss would.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dbf/file_system.h"

namespace test {

class FileFaults final : public db::FileSystem {
public:
    // Exit code of a process ended by an injected crash.
    static constexpr int kCrashExit = 86;

    enum class Kind { write, truncate, sync, time, rename, remove };
    struct Step {
        Kind kind;
        std::filesystem::path file;
        std::filesystem::path to;  // a rename's new name
        // "rename x.dbf -> x.dbf.tmp*": file names only, a temporary file's digits left out
        std::string text() const;
    };

    FileFaults();
    ~FileFaults();
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    // From now on step number at (1 = the next) fails with err, or with err 0 ends the process
    // with _exit(kCrashExit). at = 0 injects nothing. Counting starts again.
    void arm(long at, int err);
    // The first step from now that pick chooses fails with err (or ends the process), or the
    // first times steps that it chooses.
    void arm(std::function<bool(const Step&)> pick, int err, long times = 1);
    // Steps since arm(), and whether the chosen one was reached (every chosen one, for times).
    long steps() const { return static_cast<long>(log_.size()); }
    bool fired() const { return fired_ >= times_; }
    const std::vector<Step>& log() const { return log_; }

    ssize_t pwrite(int fd, const void* data, std::size_t n, off_t offset, const std::filesystem::path& file) override;
    int ftruncate(int fd, off_t length, const std::filesystem::path& file) override;
    int fsync(int fd, bool data_only, const std::filesystem::path& file) override;
    int futimens(int fd, const struct timespec times[2], const std::filesystem::path& file) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int unlink(const std::filesystem::path& file) override;

private:
    // Counts a step; the errno it is to fail with, else 0.
    int count(Kind kind, const std::filesystem::path& file, const std::filesystem::path& to = {});

    db::FileSystem* before_;
    long at_ = 0;
    std::function<bool(const Step&)> pick_;
    int err_ = 0;
    long times_ = 1, fired_ = 0;
    std::vector<Step> log_;
};

}  // namespace test
