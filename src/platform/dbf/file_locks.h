// Locks between programs on Linux: DOS share modes emulated with flock() on the .dbf and
// .dbt, record, file, append and index locks as open-file-description byte-range locks
// at the offsets other xBase programs use.
#pragma once

namespace db {

// Offsets: record n is byte kLockBase + n; the file lock covers kLockBase + 1 for kLockBase
// bytes; appending holds kLockBase; a shared index is guarded by kLockBase of the .ntx; a
// memo is written under an exclusive lock on byte 0 of the .dbt.
inline constexpr long long kLockBase = 1'000'000'000LL;

// Share mode of an open: LOCK_SH (shared, read-only) or LOCK_EX (exclusive), non-blocking.
// False when another program's open refuses it.
bool share_lock(int fd, bool exclusive);

// Byte-range lock without waiting; false when another holder refuses it.
bool try_lock_range(int fd, long long start, long long len, bool exclusive);
// Byte-range lock, waiting for it (index and memo locks are held only for one operation);
// 0, or the errno of a lock that could not be taken.
int lock_range_wait(int fd, long long start, long long len, bool exclusive);
void unlock_range(int fd, long long start, long long len);

}  // namespace db
