// Positioned reads and writes on an open file that go on after a signal interrupts them and
// after short transfers; a failed call is raised as the engine's I/O error.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace db {

// Reads n bytes at offset into out, stopping early only at the file's end; returns how many
// bytes were read. A failure raises io_error(operation, file, errno).
std::size_t pread_full(int fd, long long offset, char* out, std::size_t n, std::string_view operation,
                       const std::filesystem::path& file);

// Writes all n bytes at offset. A failure raises io_error(operation, file, errno).
void pwrite_full(int fd, long long offset, const char* data, std::size_t n, std::string_view operation,
                 const std::filesystem::path& file);

}  // namespace db
