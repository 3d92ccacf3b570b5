// A file system for tests (dbf/file_system.h), in use while it lives: the files under a folder
// are taken to lie on a mount of a given type and options, so that a temporary folder on the
// local disk plays a network mount. On a network mount it also imitates the client's
// attribute cache: fstat shows a file's size as it was when first looked at there, and on an
// SMB mount a rename over a file that is open (in this process) is refused, as the server
// refuses it (EACCES). And it plays a Windows program that holds a file on the server, whose
// share mode makes the server refuse our opens, or our renames and removals of the file, with
// a sharing violation (EBUSY).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "dbf/file_system.h"

namespace test {

class ForcedMounts final : public db::FileSystem {
public:
    ForcedMounts();
    ~ForcedMounts();
    ForcedMounts(const ForcedMounts&) = delete;
    ForcedMounts& operator=(const ForcedMounts&) = delete;

    // Files under folder lie on a mount of this type and options from now on (an empty type
    // ends that).
    void force(const std::filesystem::path& folder, std::string type, std::string options = {});

    // How a Windows program shares a file it holds: not at all (share mode 0), or reading and
    // writing but not its removal (a rename is one).
    enum class Sharing { none, read_write };
    // From now on another program holds file so (until release()).
    void hold(const std::filesystem::path& file, Sharing sharing);
    void release(const std::filesystem::path& file);

    int open(const std::filesystem::path& file, int flags, mode_t mode) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int unlink(const std::filesystem::path& file) override;

    db::Mount mount(const std::filesystem::path& existing) override;
    db::Mount mount(int fd) override;
    int fstat(int fd, struct stat& st) override;

private:
    struct Forced {
        std::filesystem::path folder;
        db::Mount mount;
        std::map<std::pair<dev_t, ino_t>, off_t> sizes;  // the imitated attribute cache
    };
    // The forced folder a path lies under (mutex_ held); nullptr for none.
    Forced* forced_for(const std::filesystem::path& path);
    // Whether another program holds file and shares it no further than sharing.
    bool held(const std::filesystem::path& file, Sharing sharing);

    db::FileSystem* before_;
    std::mutex mutex_;
    std::vector<Forced> forced_;
    std::map<std::filesystem::path, Sharing> held_;
};

}  // namespace test
