/*
 * Turns the table engine's failures into thrown run-time errors, each carrying the file's name:
 * damaged and usage errors become rt::Error with a German text here, while I/O and in-use errors
 * go through os::file_error.
 */
#include "dbf/table_errors.h"

#include <cerrno>

#include "os/file_errors.h"
#include "runtime/cp850.h"
#include "runtime/error.h"

namespace db {

std::string file_text(const std::filesystem::path& file) { return os::path_text(file); }
// An empty path gives an empty name, which is what usage_error passes on when no file is given.
std::string file_name(const std::filesystem::path& file) { return file.empty() ? std::string() : os::path_name(file); }

void damaged(const std::filesystem::path& file, std::string_view what) {
    throw rt::Error("Datei ist beschädigt ("_cp + std::string(what) + "): " + file_text(file), "DBF", file_name(file));
}

void io_error(std::string_view operation, const std::filesystem::path& file, int err, bool can_retry) {
    os::file_error(operation, file, err, can_retry);
}

void in_use(std::string_view operation, const std::filesystem::path& file) {
    // what failed is the lock that would have had to wait for the other program
    os::file_error("Datei wird von einem anderen Programm benutzt"_cp, operation, file, EWOULDBLOCK, true);
}

void usage_error(std::string_view operation, std::string description, const std::filesystem::path& file) {
    throw rt::Error(std::move(description), std::string(operation), file_name(file));
}

}  // namespace db
