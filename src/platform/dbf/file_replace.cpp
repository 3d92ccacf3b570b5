#include "dbf/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "dbf/file_locks.h"
#include "dbf/table_errors.h"
#include "runtime/error.h"

namespace fs = std::filesystem;

namespace db {

namespace {
constexpr std::string_view kTempMark = ".tmp";

fs::path temp_name(const fs::path& target, std::random_device& rd) {
    fs::path temp = target;
    temp += std::string(kTempMark) + std::to_string(rd() % 1000000);
    return temp;
}
}  // namespace

FileWriter::FileWriter(fs::path target, std::string_view operation) : target_(std::move(target)), op_(operation) {
    std::random_device rd;
    for (int attempt = 0; attempt < 20 && !file_; ++attempt) {
        temp_ = temp_name(target_, rd);
        try {
            file_ = File(temp_, O_RDWR | O_CREAT | O_EXCL, op_, target_);
        } catch (const rt::Error& e) {
            if (e.os_code() != EEXIST) throw;
        }
        // the lock marks the file as in work (a cleaner removes only files nobody holds);
        // refused, a cleaner has just taken the new file for a leftover
        if (file_ && !file_.share_lock(true)) file_.close();
    }
    if (!file_) io_error(op_, target_, EEXIST);
}

FileWriter::FileWriter(FileWriter&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      op_(other.op_),
      file_(std::move(other.file_)),
      end_(other.end_),
      kicked_(other.kicked_),
      committed_(other.committed_),
      kept_(other.kept_) {
    other.kept_ = true;  // the moved-from writer owns no file any more
}

FileWriter::~FileWriter() {
    file_.close();
    if (!committed_ && !kept_) remove_file_quietly(temp_);
}

void FileWriter::write_at(long long offset, const void* data, std::size_t n) {
    file_.write_at(offset, data, n, op_);
    end_ = std::max(end_, offset + static_cast<long long>(n));
}

void FileWriter::append(const void* data, std::size_t n) {
    write_at(end_, data, n);
    if (end_ - kicked_ >= (8LL << 20)) start_writeback();
}

void FileWriter::start_writeback() {
    file_.start_writeback(kicked_, end_ - kicked_);
    kicked_ = end_;
}

void FileWriter::sync() { file_.sync(op_); }

void FileWriter::fix_time() {
    file_.touch(op_);
    file_.sync(op_);
}

void FileWriter::commit() {
    if (committed_) return;
    rename_file(temp_, target_, op_, target_);
    committed_ = true;
}

bool temp_target(const fs::path& file, fs::path& target) {
    std::string name = file.filename().string();
    std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0) return false;
    std::string_view digits = std::string_view(name).substr(mark + kTempMark.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    target = file.parent_path() / name.substr(0, mark);
    return true;
}

fs::path unused_temp_name(const fs::path& target, std::string_view operation) {
    std::random_device rd;
    for (int attempt = 0; attempt < 20; ++attempt) {
        fs::path temp = temp_name(target, rd);
        struct stat st {};
        if (::lstat(temp.c_str(), &st) != 0 && errno == ENOENT) return temp;
    }
    io_error(operation, target, EEXIST);
}

bool try_claim(const fs::path& file, File& held, std::string_view operation) {
    // for writing where it can be, so that the lock is exclusive also where flock() is
    // emulated; a file that cannot be opened at all cannot be held by anyone through us,
    // unless the server says that another program holds it
    File f;
    for (int flags : {O_RDWR, O_RDONLY}) {
        try {
            f = File::open_existing(file, flags, operation);
            break;
        } catch (const rt::Error& e) {
            if (refused_by_another_open(e.os_code(), file, flags)) return false;
        }
    }
    if (f && !f.share_lock(true)) return false;
    held = std::move(f);
    return true;
}

File claim_existing(const fs::path& file, std::string_view operation) {
    File f;
    if (!try_claim(file, f, operation)) in_use(operation, file);
    return f;
}

}  // namespace db
