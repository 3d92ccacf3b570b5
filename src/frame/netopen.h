// NETOPEN: the one way the system opens a table. It closes the selected work area,
// composes the full file name, opens the table there (exclusive "E", shared "S" or
// read-only "R"), retries every half second while another program holds it, asks through
// the lock prompt after every nettime refusals, and checks and sets the NTX index files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/drives.h"

namespace frame {

// True when the table is open in the selected area (with its order list, or without it
// after a missing index file, which sets esca); false when the user gave up at the lock
// prompt (esca set, area empty). indexes holds index1 .. index9 (names without folder);
// the tenth and eleventh come from the caller's variables index10 and index11 and get
// their folder-prefixed names written back. zlw is the drive prefix ("D:") for a folder
// without a drive.
bool NETOPEN(std::string dataname, std::string_view opart, int xpara, int nettime, std::string_view dospfad,
             std::vector<std::string> indexes = {}, std::optional<std::string> zlw = std::nullopt);
// NETOPEN of a table file that the caller has resolved already (the name with its
// extension), so that the file the caller checked is the one opened: the same steps but
// the name's composition, dataname giving the alias. The index files lie beside the table
// and are looked up in the folder it was found in (os::beside), which is not resolved again.
bool NETOPEN(const os::ResolvedPath& table, std::string dataname, std::string_view opart, int xpara, int nettime,
             std::vector<std::string> indexes = {});

// The full file name of the table: folder and drive from dospfad, else the prefix zlw,
// else the drive plwdf.
std::string netopen_table_name(std::string_view dataname, std::string_view dospfad, std::string_view zlw,
                               std::string_view plwdf);
// The alias: "K" in front of a name that begins with a digit.
std::string netopen_alias(std::string_view dataname);
// The index file names: the trimmed folder put directly in front of each name (with the
// drive prefix for a single index when the folder has no drive).
std::vector<std::string> netopen_index_names(int xpara, std::string_view dospfad, std::string_view zlw,
                                             const std::vector<std::string>& indexes);

// True when every named index file (name + ".ntx") exists. Otherwise, with indpruef set,
// reports the missing ones under the form number "S9000    "; sets esca; false.
bool INDEXIST(const std::vector<std::string>& names);
// The same on index files resolved already: files[i] is the file of names[i].
bool INDEXIST(const std::vector<std::string>& names, const std::vector<os::ResolvedPath>& files);

}  // namespace frame
