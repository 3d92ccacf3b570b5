// Whether a folder that the user typed can be a drive's: it must be given with its full
// path and be there (a removable medium's may be missing while it is not plugged in), and
// it must not lie on a mount where tables may not lie (dbf/mount_kind.h). The answer says
// why not, in the words of the mount check with its remedy, and how the folder stands.
#pragma once

#include <filesystem>
#include <string>

namespace program {

struct FolderCheck {
    std::string refusal;  // why the folder cannot be a drive's (code page 850); empty when it can
    std::string state;    // a few words for a list: "vorhanden", "Netzfreigabe (cifs)", ...
};

// folder: as typed (code page 850), without blanks around it; path: where it lies, when
// known (a folder as drives.conf has it, whose name the code page may lack), else the
// folder as typed.
FolderCheck check_folder(const std::string& folder, bool removable, const std::filesystem::path& path = {});
// The Linux path of a folder as typed: UTF-8, normal form, without a trailing "/".
std::filesystem::path typed_path(const std::string& folder);

}  // namespace program
