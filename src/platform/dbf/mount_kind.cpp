#include "dbf/mount_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace db {

namespace {

constexpr unsigned long kNfsMagic = 0x6969, kSmbMagic = 0x517B, kCifsMagic = 0xFF534D42, kSmb2Magic = 0xFE534D42,
                        kFuseMagic = 0x65735546;

// File systems that are not a disk of this machine (their mounts are looked up).
bool shared_magic(unsigned long magic) {
    switch (magic) {
        case kNfsMagic:
        case kSmbMagic:
        case kCifsMagic:
        case kSmb2Magic:
        case kFuseMagic:
        case 0x01021997:  // 9p (shared folders of virtual machines)
        case 0x786F4256:  // shared folders of VirtualBox
        case 0x00C36400:  // Ceph
        case 0x5346414F:  // AFS
        case 0x6B414653:  // AFS
            return true;
        default: return false;
    }
}

// The kind when the mount's entry cannot be found: by the magic number alone.
Mount by_magic(unsigned long magic) {
    switch (magic) {
        case kNfsMagic: return {MountKind::nfs, "nfs", {}};
        case kSmbMagic:
        case kCifsMagic:
        case kSmb2Magic: return {MountKind::smb, "cifs", {}};
        case kFuseMagic: return {MountKind::unsafe, "fuse", {}};  // whose locks may stay here
        default: return {MountKind::other, {}, {}};
    }
}

// FUSE file systems over this machine's own disks (encrypted folders, overlays, bind and
// pooling file systems): their locks stay here, where every program using them runs.
constexpr std::array<std::string_view, 10> kLocalFuse = {
    "gocryptfs", "encfs", "cryfs", "securefs", "bindfs", "mergerfs", "fuse-overlayfs", "unionfs", "unionfs-fuse",
    "ntfs-3g",
};

// The option name, or name=value, from a comma-separated list (the last one wins).
std::optional<std::string_view> option(std::string_view options, std::string_view name) {
    std::optional<std::string_view> found;
    while (!options.empty()) {
        std::size_t comma = options.find(',');
        std::string_view item = options.substr(0, comma);
        options = comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
        if (item == name || (item.size() > name.size() && item.substr(0, name.size()) == name && item[name.size()] == '='))
            found = item;
    }
    return found;
}

std::vector<std::string_view> fields_of(std::string_view line) {
    // one blank between fields (a blank inside one is written \040), so an empty field (a
    // mount without a source) keeps its place
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t end = line.find(' ');
        out.push_back(line.substr(0, end));
        if (end == std::string_view::npos) return out;
        line.remove_prefix(end + 1);
    }
}

// The mount of an open file or a path (fd < 0) on a file system with this magic number.
Mount look_up(int fd, const fs::path& path, unsigned long magic) {
    if (!shared_magic(magic)) return {};
    struct statx sx {};
    int r = fd >= 0 ? ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_MNT_ID, &sx)
                    : ::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_MNT_ID, &sx);
    if (r != 0) return by_magic(magic);
    unsigned long long id = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
    std::ifstream in("/proc/self/mountinfo");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    Mount m = mount_in(text, id, makedev(sx.stx_dev_major, sx.stx_dev_minor));
    return m.type.empty() ? by_magic(magic) : m;
}

}  // namespace

Mount classify_mount(std::string_view type, std::string_view options, std::string_view source) {
    Mount m{MountKind::local, std::string(type), {}};
    auto unsafe = [&](std::string_view why) {
        m.kind = MountKind::unsafe;
        m.trouble = std::string(why);
        return m;
    };
    if (type == "cifs" || type == "smb3") {
        // byte-range locks kept on this machine; a cache that serves reads without asking
        // the server, also under a lock
        if (auto o = option(options, "nobrl")) return unsafe(*o);
        if (auto o = option(options, "cache"); o && *o == "cache=loose") return unsafe(*o);
        m.kind = MountKind::smb;
        return m;
    }
    if (type == "nfs" || type == "nfs4") {
        // without the lock service (nolock) or with byte-range locks kept here
        if (auto o = option(options, "nolock")) return unsafe(*o);
        if (auto o = option(options, "local_lock"); o && (*o == "local_lock=all" || *o == "local_lock=posix"))
            return unsafe(*o);
        m.kind = MountKind::nfs;
        return m;
    }
    if (type == "fuseblk" || type == "virtiofs" || type == "9p" || type == "vboxsf" || type == "ceph" || type == "afs") {
        m.kind = MountKind::other;
        return m;
    }
    if (type == "fuse" || type.substr(0, 5) == "fuse.") {
        // a FUSE file system keeps its locks on this machine unless its program forwards
        // them, which the network clients (smbnetfs, sshfs, gvfs, rclone, ...) do not
        std::string_view sub = type.size() > 5 ? type.substr(5) : std::string_view();
        // a plain "fuse" whose source is a folder of this machine: bindfs (which names no
        // subtype on Debian 12); network clients name a host, a URL or themselves there
        if (std::find(kLocalFuse.begin(), kLocalFuse.end(), sub) != kLocalFuse.end() ||
            (sub.empty() && source.substr(0, 1) == "/")) {
            m.kind = MountKind::other;
            return m;
        }
        return unsafe({});
    }
    return m;
}

Mount mount_in(std::string_view mountinfo, unsigned long long mount_id, dev_t device) {
    // "36 35 98:0 /root /mnt rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
    Mount found;
    const std::string dev = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    while (!mountinfo.empty()) {
        std::size_t nl = mountinfo.find('\n');
        std::string_view line = mountinfo.substr(0, nl);
        mountinfo = nl == std::string_view::npos ? std::string_view() : mountinfo.substr(nl + 1);
        std::vector<std::string_view> w = fields_of(line);
        auto dash = std::find(w.begin(), w.end(), "-");
        // after the dash: type, source, options
        if (w.size() < 6 || dash == w.end() || w.end() - dash < 4) continue;
        bool match = mount_id ? w[0] == std::to_string(mount_id) : w[2] == dev;
        if (!match) continue;
        std::string options = std::string(w[5]) + "," + std::string(dash[3]);
        found = classify_mount(dash[1], options, dash[2]);
        if (mount_id) break;  // else the last mount of the device is the one on top
    }
    return found;
}

Mount look_up_mount(const fs::path& existing) {
    struct statfs st {};
    if (::statfs(existing.c_str(), &st) != 0) return {};
    return look_up(-1, existing, static_cast<unsigned long>(st.f_type));
}

Mount look_up_mount(int fd) {
    struct statfs st {};
    if (::fstatfs(fd, &st) != 0) return {};
    return look_up(fd, {}, static_cast<unsigned long>(st.f_type));
}

}  // namespace db
