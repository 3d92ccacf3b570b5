/*
 * Loops pread and pwrite until the whole count has moved, retrying after EINTR and raising any
 * other failure through io_error with the caller's operation and file.
 */
#include "file_io.h"

#include <unistd.h>

#include <cerrno>

#include "table_errors.h"

namespace db {

std::size_t pread_full(int fd, long long offset, char* out, std::size_t n, std::string_view operation,
                       const std::filesystem::path& file) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd, out + done, n - done, offset + static_cast<long long>(done));
        if (r < 0) {
            if (errno == EINTR) continue;
            io_error(operation, file, errno);
        }
        // A zero read means end of file, so a short count is returned instead of looping forever.
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

void pwrite_full(int fd, long long offset, const char* data, std::size_t n, std::string_view operation,
                 const std::filesystem::path& file) {
    while (n > 0) {
        ssize_t w = ::pwrite(fd, data, n, offset);
        if (w < 0) {
            if (errno == EINTR) continue;
            io_error(operation, file, errno);
        }
        data += w;
        n -= static_cast<std::size_t>(w);
        offset += w;
    }
}

}  // namespace db
