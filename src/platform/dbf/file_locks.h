// Locks between programs on Linux: DOS share modes emulated per kind of mount (mount_kind.h),
// record, file, append and index locks as open-file-description byte-range locks at the
// offsets other xBase programs use.
#pragma once

#include <filesystem>

namespace db {

// Offsets: record n is byte kLockBase + n; the file lock covers kLockBase + 1 for kLockBase
// bytes; appending holds kLockBase; a shared index is guarded by kLockBase of the .ntx; a
// memo is written under an exclusive lock on byte 0 of the .dbt.
inline constexpr long long kLockBase = 1'000'000'000LL;
// The share mode's bytes on an SMB mount. kNetShareByte is where the other Clipper-compatible
// engine's build for network shares takes its share mode (fcntl, read lock shared, write lock
// exclusive): above the record and file lock area (which ends at 2 * kLockBase), and no data
// of a table that the 32-bit formats can address. kShareModeByte is where our earlier builds
// took it alone: above every offset a 32-bit xBase lock scheme uses and far below those of
// the 64-bit ones, and never data.
inline constexpr long long kNetShareByte = 2'147'483'647LL;
inline constexpr long long kShareModeByte = 4'000'000'000'000LL;

// Share mode of an open, non-blocking; false when another program's open refuses it.
// - a local disk (and other shared folders): flock(), LOCK_SH for a shared or read-only open,
//   LOCK_EX for an exclusive one, as the other engines on Linux take it;
// - NFS, which turns flock() into a lock on the whole file that would also cover the record
//   locks: a byte-range lock on bytes 1 to kLockBase - 1 (shared or exclusive), which still
//   conflicts with other programs' emulated flock() and leaves byte 0 to the memo lock;
// - SMB, whose byte-range locks the server enforces on every read and write (flock() there
//   locks the whole file): a lock on kNetShareByte and one on kShareModeByte, both shared or
//   both exclusive, which cover neither data nor an xBase lock area: the first meets the
//   other engine's network build, the second our earlier builds. A Windows program's open
//   without sharing is refused by the server itself (the open fails, see
//   refused_by_another_open).
// An exclusive share mode on a file open read-only is taken shared where it is a byte-range
// lock (a write lock needs a file open for writing).
bool share_lock(int fd, bool exclusive);

// Whether an open of file (open(2) flags) that failed with err was refused because another
// program has the file open: a file server's sharing violation (EBUSY, ETXTBSY), or on a
// network mount an "access denied" where the file's permissions, as this machine sees them,
// allow the access (a server answers some conflicts so). A file that this machine sees as
// not permitted (mode bits, a read-only file) and any refusal on a local disk remain a
// missing permission.
bool refused_by_another_open(int err, const std::filesystem::path& file, int flags);

// Byte-range lock without waiting; false when another holder refuses it.
bool try_lock_range(int fd, long long start, long long len, bool exclusive);
// Byte-range lock, waiting for it (index and memo locks are held only for one operation);
// 0, or the errno of a lock that could not be taken.
int lock_range_wait(int fd, long long start, long long len, bool exclusive);
void unlock_range(int fd, long long start, long long len);

}  // namespace db
