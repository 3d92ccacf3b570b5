// The kind of file system a table file lies on, as far as sharing it with programs on other
// machines goes. The kind chooses how an open's share mode is taken (file_locks.h), whether a
// mapping shows other programs' writes (File::local) and whether tables may lie there at all.
// It comes from the file system's magic number (statfs) and, for network and FUSE file
// systems, from the type, source and options that /proc/self/mountinfo gives the mount. What
// the engine does with an unsafe mount is decided where it opens tables (xbase.cpp).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace db {

enum class MountKind {
    // a disk of this machine: flock share modes; a mapping shows every write at once
    local,
    // NFS with its lock service: share modes as byte-range locks below the record locks
    nfs,
    // the kernel's SMB client: byte-range locks are mandatory on the server, so the share mode
    // is a lock on one byte above every xBase lock area
    smb,
    // other shared folders (9p, virtiofs, VirtualBox, Ceph, AFS) and FUSE file systems over
    // this machine's disks: flock as on a local disk, reads from the file
    other,
    // no place for tables: locks stay on this machine (FUSE network clients, NFS without its
    // lock service, SMB with nobrl) or the client serves others' writes from its cache
    // (SMB with cache=loose)
    unsafe,
};

struct Mount {
    MountKind kind = MountKind::local;
    std::string type;     // "cifs", "fuse.smbnetfs"; empty for a local disk (not looked up)
    std::string trouble;  // for an unsafe mount the option that makes it so ("nobrl"), else empty
};

// The kind of a mount of this type with these options (mount and file system options,
// comma-separated) and this source (the device, the share, or what a FUSE program names).
Mount classify_mount(std::string_view type, std::string_view options, std::string_view source = {});
// The mount's entry in a mountinfo text (type and options, classified): by mount id, else
// (id 0) the last mount of the device.
Mount mount_in(std::string_view mountinfo, unsigned long long mount_id, dev_t device);

// The mount of an existing file or folder, and of an open file, as the system shows them (a
// local disk when they cannot be looked at). The engine asks through the file system in use
// (file_system.h), whose default calls these.
Mount look_up_mount(const std::filesystem::path& existing);
Mount look_up_mount(int fd);

}  // namespace db
