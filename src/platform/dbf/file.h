// The table engine's open files. A File owns an open descriptor: positioned
// reads and writes that go on after a signal interrupts them and after short transfers,
// flushes, size and locks. Every open, write, fsync, time set, rename and unlink of the engine
// goes through here, and a failure raises the engine's I/O error naming the file. The system
// calls that open and change files are made through the file system in use (file_system.h),
// where a test can make one of these steps fail or end the process.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "dbf/reader.h"

namespace db {

// A read-only shared mapping of the start of a file. Reads go through copy() or read(): a
// page past the file's end, because someone shortened the file after it was mapped, makes
// them return false where a plain access would end the program with SIGBUS.
class Mapping {
public:
    Mapping() = default;
    ~Mapping();
    Mapping(Mapping&& other) noexcept;
    Mapping& operator=(Mapping&& other) noexcept;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    std::size_t size() const { return size_; }
    // Copies n bytes at offset (inside size()) to out; false when they are gone from the file.
    bool copy(std::size_t offset, void* out, std::size_t n) const;
    // Calls f(bytes, context) with the mapped bytes, to read them in place; false when f
    // touched a page that is gone from the file. f is then left where it touched it, as by
    // longjmp: it (and what it calls while it reads the bytes) keeps only trivially
    // destructible objects on the stack. An exception from f passes through.
    bool read(void (*f)(const char* bytes, void* context), void* context) const;
    // A hint: fetch a place ahead of its copy (never faults).
    void prefetch(std::size_t offset) const { __builtin_prefetch(data_ + offset); }

private:
    friend class File;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

class File final : public Reader {
public:
    File() = default;
    // Opens path with open(2) flags (O_CLOEXEC added); a failure raises
    // io_error(operation, name, errno, can_retry=true). name is the file the errors name
    // (a temporary file names its target); empty means path.
    File(const std::filesystem::path& path, int flags, std::string_view operation,
         std::filesystem::path name = {}, mode_t mode = 0644);
    ~File() { close(); }
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file; an empty File when it does not exist (other failures raise).
    static File open_existing(const std::filesystem::path& path, int flags, std::string_view operation);

    explicit operator bool() const { return fd_ >= 0; }
    const std::filesystem::path& name() const { return name_; }
    // A second handle on the same open file (sharing its offset-free state and share mode).
    File dup(std::string_view operation) const;
    void close() noexcept;

    std::size_t read_at(long long offset, char* out, std::size_t n, std::string_view operation) const override;
    // Writes all n bytes at offset, in pwrite calls of 64 KiB at most (each one a step of
    // the file system in use).
    void write_at(long long offset, const void* data, std::size_t n, std::string_view operation);
    void truncate(long long length, std::string_view operation);
    // fsync (data_only: fdatasync).
    void sync(std::string_view operation, bool data_only = false);
    // Sets the access and modification time to now, in whole microseconds (which a file server
    // keeps as it is given).
    void touch(std::string_view operation);
    // Starts writing out a range without waiting (a hint; durability comes from sync()).
    void start_writeback(long long offset, long long length) noexcept;
    // The size as the file system has it now (a seek to the end: a network client asks its
    // server, where fstat may give a cached size).
    long long size(std::string_view operation) const override;
    // fstat(2) of the open file (its size may be a network client's cached one).
    struct stat status(std::string_view operation) const;
    // Maps the first length bytes read-only; an empty Mapping when that fails.
    Mapping map(std::size_t length) const;
    // On a disk of this machine (mount_kind.h), where a mapping shows every other program's
    // write at once (not so on network file systems, whose clients see others' writes after a
    // lock or an open).
    bool local() const;

    // Share mode of an open (file_locks.h); false when another program's open refuses it.
    bool share_lock(bool exclusive);
    // Byte-range locks (open-file-description locks, file_locks.h).
    bool try_lock(long long start, long long length, bool exclusive);
    // Waits for a byte-range lock; one that cannot be taken (no lock service on a network
    // mount, ...) raises the I/O error.
    void lock_wait(long long start, long long length, bool exclusive, std::string_view operation);
    void unlock(long long start, long long length);

private:
    friend void sync_folder(const std::filesystem::path& folder, std::string_view operation);
    int fd_ = -1;
    std::filesystem::path name_;
};

// Closes files on a thread of its own: the last close of a large file that was removed or
// renamed over frees its blocks, which can take as long as writing a fresh copy did, and
// nothing the caller does depends on it.
void close_later(std::vector<File> files);

// unlink(2). A missing file is no error; other failures raise.
void remove_file(const std::filesystem::path& file, std::string_view operation);
// The same without raising (cleaning up after another failure); false when it failed.
bool remove_file_quietly(const std::filesystem::path& file) noexcept;
// rename(2) within one folder; name is the file the error names.
void rename_file(const std::filesystem::path& from, const std::filesystem::path& to, std::string_view operation,
                 const std::filesystem::path& name);
// fsync of a folder, so that renames and removals in it are durable. A file system that
// cannot flush a folder (EINVAL) counts as done.
void sync_folder(const std::filesystem::path& folder, std::string_view operation);

// The folder a file lies in ("." for a name without one).
std::filesystem::path folder_of(const std::filesystem::path& file);
// Whether two paths name one file as Windows names them: the same folder, the same name
// without regard to case.
bool same_file_name(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace db
