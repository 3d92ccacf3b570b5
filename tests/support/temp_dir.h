// A fresh folder of its own under the system's temporary folder (made by mkdtemp, so no
// other test can have it), removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace test {

class TempDir {
public:
    // The folder's name starts with prefix.
    explicit TempDir(const std::string& prefix = "qor");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes the file p, with its folders, holding content.
void touch(const std::filesystem::path& p, const std::string& content = "x");

}  // namespace test
