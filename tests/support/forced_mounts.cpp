/*
 * Wraps the file system seam so that chosen folders report a forced mount, other programs' holds
 * on files are imitated, and fstat on a network mount keeps the first size it saw. Paths are
 * resolved with weakly_canonical before they are stored or compared, and descriptors are mapped
 * back to paths through /proc/self/fd. A mutex guards the forced folders and the held files. open,
 * rename and unlink consult held() first, and mount and fstat consult forced_for before they fall
 * back to the base FileSystem calls.
 */
#include "support/forced_mounts.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace test {

namespace {
bool under(const fs::path& path, const fs::path& folder) {
    // mismatch walks folder's components against path's; the path lies under folder when every
    // component matched, or when only a trailing empty component (from a final slash) is left,
    // e.g. "/tmp/a/" against "/tmp/a/b.dbf".
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end() || (std::next(f) == folder.end() && f->empty());
}

fs::path resolved(const fs::path& path) {
    std::error_code ec;
    // With an error code, weakly_canonical gives an empty path on failure, and forced_for treats
    // an empty path as matching nothing.
    return fs::weakly_canonical(path, ec);
}

// Whether this process has file open.
bool open_here(const fs::path& file) {
    struct stat target {};
    if (::stat(file.c_str(), &target) != 0) return false;
    std::error_code ec;
    // Compares the device and inode of each open descriptor's target, so the file counts as open
    // under any name; an error ends the scan with false.
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::stat(it->path().c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) return true;
    }
    return false;
}

// The path an open file was opened by (as the system tracks it through renames).
fs::path path_of(int fd) {
    std::error_code ec;
    // Gives an empty path on error, e.g. for a closed descriptor, so forced_for returns nullptr.
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
}
}  // namespace

ForcedMounts::ForcedMounts() : before_(db::use_file_system(this)) {}
ForcedMounts::~ForcedMounts() { db::use_file_system(before_); }

void ForcedMounts::force(const fs::path& folder, std::string type, std::string options) {
    const fs::path at = resolved(folder);
    std::lock_guard lock(mutex_);
    std::erase_if(forced_, [&](const Forced& f) { return f.folder == at; });
    // Forcing a folder again replaces its entry, including the cached sizes; an empty type leaves
    // no entry at all.
    if (!type.empty()) forced_.push_back({at, db::classify_mount(type, options), {}});
}

void ForcedMounts::hold(const fs::path& file, Sharing sharing) {
    std::lock_guard lock(mutex_);
    held_[resolved(file)] = sharing;
}

void ForcedMounts::release(const fs::path& file) {
    std::lock_guard lock(mutex_);
    held_.erase(resolved(file));
}

bool ForcedMounts::held(const fs::path& file, Sharing sharing) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(resolved(file));
    // none sorts before read_write, so a none hold refuses both checks, while a read_write hold
    // lets open through but refuses rename and unlink.
    return it != held_.end() && it->second <= sharing;
}

int ForcedMounts::open(const fs::path& file, int flags, mode_t mode) {
    if (held(file, Sharing::none)) return errno = EBUSY, -1;
    return FileSystem::open(file, flags, mode);
}

int ForcedMounts::rename(const fs::path& from, const fs::path& to) {
    if (held(from, Sharing::read_write)) return errno = EBUSY, -1;
    // The mount is taken from the target's folder, since the target may not exist; the refusal
    // applies only when this process has the target open.
    if (mount(to.parent_path()).kind == db::MountKind::smb && open_here(to)) return errno = EACCES, -1;
    return FileSystem::rename(from, to);
}

int ForcedMounts::unlink(const fs::path& file) {
    if (held(file, Sharing::read_write)) return errno = EBUSY, -1;
    return FileSystem::unlink(file);
}

ForcedMounts::Forced* ForcedMounts::forced_for(const fs::path& path) {
    if (path.empty()) return nullptr;
    // The first match in insertion order wins when forced folders nest.
    for (Forced& f : forced_)
        if (under(path, f.folder)) return &f;
    return nullptr;
}

db::Mount ForcedMounts::mount(const fs::path& existing) {
    {
        std::lock_guard lock(mutex_);
        // The lock's scope ends before the base call, so the real mount query runs unlocked.
        if (Forced* f = forced_for(resolved(existing))) return f->mount;
    }
    return FileSystem::mount(existing);
}

db::Mount ForcedMounts::mount(int fd) {
    {
        std::lock_guard lock(mutex_);
        if (Forced* f = forced_for(path_of(fd))) return f->mount;
    }
    return FileSystem::mount(fd);
}

int ForcedMounts::fstat(int fd, struct stat& st) {
    // The real stat runs first, and its failure passes through unchanged.
    if (int r = FileSystem::fstat(fd, st); r != 0) return r;
    std::lock_guard lock(mutex_);
    Forced* f = forced_for(path_of(fd));
    if (!f || f->mount.kind == db::MountKind::local) return 0;
    // the first size seen is kept, as a client's cache keeps it for a while
    st.st_size = f->sizes.try_emplace({st.st_dev, st.st_ino}, st.st_size).first->second;
    return 0;
}

}  // namespace test
