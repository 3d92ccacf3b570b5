#include "file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "file_io.h"
#include "file_locks.h"
#include "runtime/error.h"
#include "runtime/cp850.h"
#include "table_errors.h"

namespace fs = std::filesystem;

namespace db {

FileWriter::FileWriter(fs::path target, std::string_view operation) : target_(std::move(target)), op_(operation) {
    std::random_device rd;
    for (int attempt = 0; attempt < 20 && fd_ < 0; ++attempt) {
        temp_ = target_;
        temp_ += ".tmp" + std::to_string(rd() % 1000000);
        fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno != EEXIST) io_error(op_, target_, errno, true);
    }
    if (fd_ < 0) io_error(op_, target_, EEXIST);
}

FileWriter::~FileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
}

void FileWriter::write_at(long long offset, const void* data, std::size_t n) {
    pwrite_full(fd_, offset, static_cast<const char*>(data), n, op_, target_);
    if (offset + static_cast<long long>(n) > end_) end_ = offset + static_cast<long long>(n);
}

void FileWriter::append(const void* data, std::size_t n) {
    write_at(end_, data, n);
    if (end_ - kicked_ >= (8LL << 20)) start_writeback();
}

void FileWriter::start_writeback() {
    // a hint only: durability still comes from sync()
    if (end_ > kicked_) (void)::sync_file_range(fd_, kicked_, end_ - kicked_, SYNC_FILE_RANGE_WRITE);
    kicked_ = end_;
}

void FileWriter::sync() {
    if (::fsync(fd_) != 0) io_error(op_, target_, errno);
}

void FileWriter::commit() {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) io_error(op_, target_, errno);
    committed_ = true;
}

void sync_folder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int claim_existing(const fs::path& file, std::string_view operation) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (!share_lock(fd, true)) {
        ::close(fd);
        throw rt::Error("Datei wird von einem anderen Programm benutzt ("_cp + file_text(file) + ")",
                        std::string(operation), file_text(file), EACCES, true);
    }
    return fd;
}

}  // namespace db
