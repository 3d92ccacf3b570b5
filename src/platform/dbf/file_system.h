// The table engine's one seam to the file system (as LevelDB's Env): every open, write,
// truncation, flush, time set, rename and removal of the engine goes through the file system
// in use, and so does what the engine asks of a file's mount and of an open file's status.
// The functions of this base make the system calls; a test puts its own in use, derived from
// this one, to make a step fail or end the process as a crash would, or to have a folder
// taken for a network mount.
//
// Each call that changes files returns what its system call returns, with errno set on a
// failure; the file it works on comes along for the errors and for a test that picks a step
// by file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>

#include "dbf/mount_kind.h"

namespace db {

class FileSystem {
public:
    // open(2); flags as given.
    virtual int open(const std::filesystem::path& file, int flags, mode_t mode);
    virtual ssize_t pwrite(int fd, const void* data, std::size_t n, off_t offset, const std::filesystem::path& file);
    virtual int ftruncate(int fd, off_t length, const std::filesystem::path& file);
    // fsync(2), or fdatasync(2) with data_only; a folder's too.
    virtual int fsync(int fd, bool data_only, const std::filesystem::path& file);
    // futimens(2): access and modification time.
    virtual int futimens(int fd, const struct timespec times[2], const std::filesystem::path& file);
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual int unlink(const std::filesystem::path& file);

    // The mount an existing file or folder lies on, and that of an open file (mount_kind.h).
    virtual Mount mount(const std::filesystem::path& existing);
    virtual Mount mount(int fd);
    // fstat(2) of an open file; on a network mount its size may be the client's cached one.
    virtual int fstat(int fd, struct stat& st);

protected:
    // not destroyed through this type: the one the engine starts with lives as long as the process
    ~FileSystem() = default;
};

// The file system in use.
FileSystem& file_system();
// Puts fs in use (nullptr: the system's again) and returns the one in use before.
FileSystem* use_file_system(FileSystem* fs);

}  // namespace db
