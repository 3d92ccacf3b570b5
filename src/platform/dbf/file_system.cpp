/*
 * Gives the base FileSystem's virtual methods plain forwarding to the system calls and keeps a
 * pointer to the file system in use. The pointer starts at a static instance of an empty derived
 * class. file_system() dereferences it, and use_file_system swaps it and hands back a test's
 * earlier one, never the built-in instance.
 */
#include "dbf/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace db {

namespace {
class SystemFileSystem final : public FileSystem {};
// trivially destroyed: tables closed by static destructors at the end of the process still find it
constinit SystemFileSystem the_system;
// constinit sets the pointer before any dynamic initialization, so code run from static
// constructors finds a usable file system.
constinit FileSystem* in_use = &the_system;
}  // namespace

int FileSystem::open(const std::filesystem::path& file, int flags, mode_t mode) { return ::open(file.c_str(), flags, mode); }

ssize_t FileSystem::pwrite(int fd, const void* data, std::size_t n, off_t offset, const std::filesystem::path&) {
    return ::pwrite(fd, data, n, offset);
}

int FileSystem::ftruncate(int fd, off_t length, const std::filesystem::path&) { return ::ftruncate(fd, length); }

int FileSystem::fsync(int fd, bool data_only, const std::filesystem::path&) {
    return data_only ? ::fdatasync(fd) : ::fsync(fd);
}

int FileSystem::futimens(int fd, const struct timespec times[2], const std::filesystem::path&) {
    return ::futimens(fd, times);
}

int FileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str());
}

int FileSystem::unlink(const std::filesystem::path& file) { return ::unlink(file.c_str()); }

Mount FileSystem::mount(const std::filesystem::path& existing) { return look_up_mount(existing); }

Mount FileSystem::mount(int fd) { return look_up_mount(fd); }

int FileSystem::fstat(int fd, struct stat& st) { return ::fstat(fd, &st); }

FileSystem& file_system() { return *in_use; }

FileSystem* use_file_system(FileSystem* fs) {
    // The built-in instance is reported as nullptr, so passing the result back to use_file_system
    // restores it.
    FileSystem* before = in_use == &the_system ? nullptr : in_use;
    in_use = fs ? fs : &the_system;
    return before;
}

}  // namespace db
