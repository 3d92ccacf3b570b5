#include "file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/vfs.h>

#include <cerrno>

namespace db {

namespace {
bool on_nfs(int fd) {
    struct statfs st {};
    return ::fstatfs(fd, &st) == 0 && st.f_type == 0x6969;
}
}  // namespace

bool try_lock_range(int fd, long long start, long long len, bool exclusive);

bool share_lock(int fd, bool exclusive) {
    // NFS turns flock() into a lock on the whole file, which would also cover the record
    // locks above kLockBase: there the share mode locks the bytes between 1 and kLockBase
    // instead, which still conflicts with other programs' emulated flock() and leaves byte 0
    // to the memo file's write lock.
    if (on_nfs(fd))
        return try_lock_range(fd, 1, kLockBase - 1, exclusive && (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY);
    for (;;) {
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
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
