// A file system for tests (dbf/file_system.h), in use while it lives: the files under a folder
// are taken to lie on a mount of a given type and options, so that a temporary folder on the
// local disk plays a network mount. On a network mount it also imitates the client's
// attribute cache: fstat shows a file's size as it was when first looked at there.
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

    db::FileSystem* before_;
    std::mutex mutex_;
    std::vector<Forced> forced_;
};

}  // namespace test
