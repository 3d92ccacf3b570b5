// The one form of a file error, for the error box and the error log. The description says
// what failed and names the path as the program wrote it with where that points on this
// machine; the error's file name is the path as the program wrote it (the Linux path where
// the program wrote none, as for a file it made up itself); its OS code is that of the
// call that failed:
//     Laufwerk A: (/media/usb-stick) ist nicht vorhanden                          2
//     Verzeichnis A:\OUT\ (/media/usb-stick/OUT) ist nicht vorhanden              2
//     Datenträger ist schreibgeschützt: A:\OUT\xkdobjekt.dbf (/media/usb-stick/OUT/xkdobjekt.dbf)   30
// (the first made by drives.h). Whether the user may try again is error_handler.h's
// can_retry: what can be mended outside the program can.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace os {

// "A:\OUT\xkdobjekt.dbf (/media/usb-stick/OUT/xkdobjekt.dbf)"; the Linux path alone for a
// path the program wrote no name for (drives.h dos_name). Code page 850.
std::string path_text(const std::filesystem::path& file);
// The name the error carries: the path as the program wrote it, else the Linux path.
std::string path_name(const std::filesystem::path& file);

// A failed call on a file: "<what the code means>: <path_text>", the errno as OS code.
[[noreturn]] void file_error(std::string_view operation, const std::filesystem::path& file, int err,
                             bool can_retry = false);
// The same form with a text of the caller's for what failed.
[[noreturn]] void file_error(std::string what, std::string_view operation, const std::filesystem::path& file,
                             int err, bool can_retry);

// Throws the folder error, which can be tried again, when the folder that file is to be in
// is not there:  Verzeichnis A:\OUT\ (/media/usb-stick/OUT) ist nicht vorhanden
void check_folder(const std::filesystem::path& file, std::string_view operation);

}  // namespace os
