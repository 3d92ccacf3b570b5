// Whole-file replacement: a new file is written beside its target under a temporary name
// (the target's name + ".tmp" + digits), flushed to the medium, and renamed over the target.
// While it is open the temporary file is held in exclusive share mode (file_locks.h), so
// that a cleaner can tell a writer at work from the leftover of a killed one. A failure
// before the rename leaves the old file as it was, and the temporary file is removed unless
// it was renamed or kept.
#pragma once

#include <filesystem>
#include <string_view>

#include "dbf/file.h"

namespace db {

class FileWriter {
public:
    // Creates the temporary file beside target.
    FileWriter(std::filesystem::path target, std::string_view operation);
    ~FileWriter();  // removes the temporary file unless committed or kept
    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&&) = delete;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    const File& file() const { return file_; }
    const std::filesystem::path& temp_path() const { return temp_; }
    const std::filesystem::path& target() const { return target_; }
    bool committed() const { return committed_; }
    void write_at(long long offset, const void* data, std::size_t n);
    // Appends; every few megabytes the written part is handed to the disk already, so that
    // the final sync() has little left to wait for.
    void append(const void* data, std::size_t n);
    // Starts writing out what is not on its way to the disk yet (does not wait).
    void start_writeback();
    // fsync of the file's data; the rename is done by commit().
    void sync();
    // Sets the file's modification time to now and flushes it, so that its size and time are
    // the same for every client and stay: a network client shows the time of its own clock for
    // a file it wrote until it asks the server again, and a file server moves the time of a
    // written file later (on its close, or seconds after the write) unless it was set.
    void fix_time();
    // Renames the temporary file over the target (after sync()); no folder sync. Nothing
    // when already committed.
    void commit();
    // From now on the temporary file stays when the writer goes (a journal names it).
    void keep() { kept_ = true; }

private:
    std::filesystem::path target_, temp_;
    std::string_view op_;
    File file_;
    long long end_ = 0;
    long long kicked_ = 0;  // bytes before this offset were handed to start_writeback()
    bool committed_ = false, kept_ = false;
};

// The target of a temporary file name that a FileWriter makes; false for any other name.
bool temp_target(const std::filesystem::path& file, std::filesystem::path& target);
// A temporary name of target's, as a FileWriter makes them, that no file has now.
std::filesystem::path unused_temp_name(const std::filesystem::path& target, std::string_view operation);

// Opens an existing file and takes its exclusive share mode without waiting; false when another
// program has the file open, also when a file server refuses the open for another program's
// open (refused_by_another_open, file_locks.h). held stays empty when the file is missing or
// cannot be opened for other reasons.
bool try_claim(const std::filesystem::path& file, File& held, std::string_view operation);
// Throws the "in use" error when another program has the file open (share mode test); returns
// the handle holding the exclusive share mode until it is closed (empty when the file is missing).
File claim_existing(const std::filesystem::path& file, std::string_view operation);

}  // namespace db
