/*
 * Implements share modes and byte-range locks. share_lock picks flock() or byte-range locks by the
 * mount kind of the descriptor. Every byte-range lock goes through one helper that sets an
 * open-file-description lock with fcntl and retries after EINTR. refused_by_another_open tells a
 * sharing refusal from a missing permission by the errno and, on network mounts, by the access
 * this machine grants.
 */
#include "dbf/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dbf/file_system.h"
#include "dbf/mount_kind.h"

namespace db {

bool share_lock(int fd, bool exclusive) {
    // A write lock needs a descriptor open for writing, so an exclusive request on a read-only
    // open falls back to a read lock.
    const bool writable = (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
    switch (file_system().mount(fd).kind) {
        case MountKind::nfs: return try_lock_range(fd, 1, kLockBase - 1, exclusive && writable);
        case MountKind::smb: {
            const bool ex = exclusive && writable;
            if (!try_lock_range(fd, kNetShareByte, 1, ex)) return false;
            if (try_lock_range(fd, kShareModeByte, 1, ex)) return true;
            // Only the first byte was locked; releasing it keeps a refused share mode from leaving
            // half a lock behind.
            unlock_range(fd, kNetShareByte, 1);
            return false;
        }
        default: break;
    }
    for (;;) {
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool refused_by_another_open(int err, const std::filesystem::path& file, int flags) {
    if (err == EBUSY || err == ETXTBSY) return true;
    if (err != EACCES || file_system().mount(file).kind == MountKind::local) return false;
    const int want = (flags & O_ACCMODE) == O_RDONLY ? R_OK : R_OK | W_OK;
    struct stat st {};
    // AT_EACCESS checks against the effective ids; if either check fails, the refusal counts as a
    // missing permission.
    if (::faccessat(AT_FDCWD, file.c_str(), want, AT_EACCESS) != 0 || ::stat(file.c_str(), &st) != 0) return false;
    // an SMB client shows a file with the read-only attribute without write permission
    return !(want & W_OK) || (st.st_mode & 0222) != 0;
}

namespace {
int set_lock(int fd, int cmd, short type, long long start, long long len) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(len);
    fl.l_pid = 0;  // required for OFD locks
    for (;;) {
        if (::fcntl(fd, cmd, &fl) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}
}  // namespace

bool try_lock_range(int fd, long long start, long long len, bool exclusive) {
    return set_lock(fd, F_OFD_SETLK, exclusive ? F_WRLCK : F_RDLCK, start, len) == 0;
}

int lock_range_wait(int fd, long long start, long long len, bool exclusive) {
    return set_lock(fd, F_OFD_SETLKW, exclusive ? F_WRLCK : F_RDLCK, start, len);
}

void unlock_range(int fd, long long start, long long len) { set_lock(fd, F_OFD_SETLK, F_UNLCK, start, len); }

}  // namespace db
