// The table engine's run-time errors, with German descriptions for the error box, in the
// one form of a file error (os/file_errors.h): the file as the program named it and where
// that points.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace db {

// A file for error texts, as the system's text (code page 850; the Linux name is UTF-8):
// "A:\OUT\xkdobjekt.dbf (/media/usb-stick/OUT/xkdobjekt.dbf)", or the Linux path alone.
std::string file_text(const std::filesystem::path& file);
// The file name an error carries: as the program named the file, else the Linux path.
std::string file_name(const std::filesystem::path& file);

// A damaged or foreign file: names the file and what is wrong with it.
[[noreturn]] void damaged(const std::filesystem::path& file, std::string_view what);
// A failed system call on a file (errno taken from the call); open errors can be retried.
[[noreturn]] void io_error(std::string_view operation, const std::filesystem::path& file, int err,
                           bool can_retry = false);
// A file that another program holds ("in use"; the OS code of the lock that would wait);
// can be retried.
[[noreturn]] void in_use(std::string_view operation, const std::filesystem::path& file);
// Any other misuse of the engine (no table open, write at end of file, ...).
[[noreturn]] void usage_error(std::string_view operation, std::string description,
                              const std::filesystem::path& file = {});

}  // namespace db
