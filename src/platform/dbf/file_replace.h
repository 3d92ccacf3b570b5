// Whole-file replacement: a new file is written beside its target under a temporary name,
// flushed to the medium, and renamed over the target; the folder is flushed after the
// rename. A failure before the rename leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string_view>

namespace db {

class FileWriter {
public:
    // Creates the temporary file beside target.
    FileWriter(std::filesystem::path target, std::string_view operation);
    ~FileWriter();  // removes the temporary file unless committed
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& temp_path() const { return temp_; }
    const std::filesystem::path& target() const { return target_; }
    void write_at(long long offset, const void* data, std::size_t n);
    // Appends; every few megabytes the written part is handed to the disk already, so that
    // the final sync() has little left to wait for.
    void append(const void* data, std::size_t n);
    // Starts writing out what is not on its way to the disk yet (does not wait).
    void start_writeback();
    // fsync of the file's data; the rename is done by commit().
    void sync();
    // Renames the temporary file over the target (after sync()); no folder sync.
    void commit();

private:
    std::filesystem::path target_, temp_;
    std::string_view op_;
    int fd_ = -1;
    long long end_ = 0;
    long long kicked_ = 0;  // bytes before this offset were handed to start_writeback()
    bool committed_ = false;
};

// fsync of a folder, so that renames and removals in it are durable.
void sync_folder(const std::filesystem::path& folder);

// Throws the "in use" error when another program has the file open (flock test); returns
// the descriptor holding an exclusive flock until it is closed (-1 when the file is missing).
int claim_existing(const std::filesystem::path& file, std::string_view operation);

}  // namespace db
