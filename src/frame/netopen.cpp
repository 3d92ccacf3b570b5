#include "frame/netopen.h"

#include <type_traits>

#include "dbf/xbase.h"
#include "forms/message_box.h"
#include "frame/netmelde.h"
#include "kit/key_bindings.h"
#include "kit/wait_notice.h"
#include "os/error_handler.h"
#include "os/files.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace frame {

namespace {
bool has_drive(std::string_view path) { return rt::eq(rt::SUBSTR(path, 2, 1), ":"); }
}  // namespace

std::string netopen_table_name(std::string_view dataname, std::string_view dospfad, std::string_view zlw,
                               std::string_view plwdf) {
    std::string pfad = rt::ALLTRIM(dospfad);
    std::string drive, folder;
    if (has_drive(pfad)) {
        drive = rt::LEFT(pfad, 2);
        // The folder after the drive is taken whole: the index names (below) use the
        // whole folder too, so table and index always come from the same place.
        folder = rt::SUBSTR(pfad, 3);
    } else {
        folder = pfad;
    }
    if (rt::ne(rt::LEFT(folder, 1), "\\")) folder = "\\" + folder;
    std::string name = drive.empty() ? std::string(zlw) + folder : drive + folder;
    if (rt::ne(rt::LEFT(dataname, 1), "\\") && rt::ne(rt::RIGHT(name, 1), "\\")) name += "\\";
    if (has_drive(name))
        name += dataname;
    else
        name = std::string(plwdf) + ":" + name + std::string(dataname);
    return name;
}

std::string netopen_alias(std::string_view dataname) {
    std::string first = rt::LEFT(dataname, 1);
    if (!first.empty() && first[0] >= '0' && first[0] <= '9') return "K" + std::string(dataname);
    return std::string(dataname);
}

std::vector<std::string> netopen_index_names(int xpara, std::string_view dospfad, std::string_view zlw,
                                             const std::vector<std::string>& indexes) {
    std::string pfad = rt::ALLTRIM(dospfad);
    std::string prefix = has_drive(pfad) ? std::string() : std::string(zlw);
    std::vector<std::string> names;
    if (xpara < 1 || xpara > 11) return names;
    for (int i = 0; i < xpara; ++i) {
        std::string idx = i < static_cast<int>(indexes.size()) ? indexes[i] : std::string();
        if (xpara == 1)
            names.push_back(prefix + pfad + idx);
        else if (xpara == 2 && i == 1 && rt::eq(rt::LEFT(idx, 14), "c:\\qor\\auftemp"))
            names.push_back(idx);
        else
            names.push_back(pfad + idx);
    }
    return names;
}

namespace {
// Step 4 of NETOPEN on the table file datname1 (a Windows name or a resolved path), the area
// already emptied: the try loop. A refusal by another program sets NETERR; every nettime
// refusals the lock prompt asks whether to go on. False when no table was opened; dataname
// becomes the alias.
template <class File>
bool open_table(const File& datname1, std::string& dataname, std::string_view opart, int nettime) {
    int count = 0;
    // From the first refusal the user sees what is waited for, until the prompt or the end.
    std::optional<kit::WaitNotice> notice;
    while (count < nettime) {
        dataname = netopen_alias(dataname);
        bool tried = true;
        os::retrying([&] {
            if (rt::eq(std::string(opart), "E"))
                db::DBUSEAREA(false, "", datname1, dataname, false, false);
            else if (rt::eq(std::string(opart), "S"))
                db::DBUSEAREA(false, "", datname1, dataname, true, false);
            else if (rt::eq(std::string(opart), "R"))
                db::DBUSEAREA(false, "", datname1, dataname, std::nullopt, true);
            else
                tried = false;
        });
        if (!tried) return false;  // an unknown mode opens nothing: no success to report
        if (!db::NETERR()) break;
        if (!notice) notice.emplace(lock_wait_line("Datei " + dataname));
        kit::INKEY(0.5);
        ++count;
        if (count == nettime) {
            notice.reset();
            if (NETMELDE("J", "Datei " + dataname)) {
                count = 0;
            } else {
                rt::assign("esca", true);
                return false;
            }
        }
    }
    return count < nettime;  // nettime below 1: no try was made
}

// Step 5: the index names; the tenth and eleventh come from the caller's variables, which
// get their folder-prefixed names back. xpara is 1 to 11.
std::vector<std::string> index_names(int xpara, std::string_view dospfad, std::string_view prefix,
                                     std::vector<std::string> indexes) {
    for (int i = 10; i <= xpara; ++i) {
        std::string var = "index" + std::to_string(i);
        if (indexes.size() < static_cast<std::size_t>(i)) indexes.resize(i);
        indexes[i - 1] = rt::is_var(var) && rt::mvar(var).is_text() ? rt::mvar(var).text() : std::string();
    }
    std::vector<std::string> names = netopen_index_names(xpara, dospfad, prefix, indexes);
    for (int i = 10; i <= xpara; ++i) rt::assign("index" + std::to_string(i), names[i - 1]);
    return names;
}

// Step 6: the index check and the order list, on the index files (names, or the files they
// stand for resolved already); the message names the table by its alias.
template <class IndexFile>
bool set_indexes(const std::string& dataname, const std::vector<std::string>& names,
                 const std::vector<IndexFile>& files) {
    rt::PRIVATE("dataname", dataname);
    bool there;
    if constexpr (std::is_same_v<IndexFile, std::string>)
        there = INDEXIST(names);
    else
        there = INDEXIST(names, files);
    if (!there) {
        rt::assign("esca", true);
        return true;
    }
    db::ORDLISTCLEAR();
    for (const IndexFile& f : files) db::ORDLISTADD(f);
    return true;
}

}  // namespace

bool NETOPEN(std::string dataname, std::string_view opart, int xpara, int nettime, std::string_view dospfad,
             std::vector<std::string> indexes, std::optional<std::string> zlw) {
    rt::Frame f("NETOPEN");
    // 1. The table is opened into the selected area; whatever is there is closed first.
    db::DBCLOSEAREA();
    // 2.-3. Drive prefix and full file name.
    std::string prefix = zlw ? *zlw : std::string();
    std::string plwdf = rt::get("plwdf").is_text() ? rt::get("plwdf").text() : std::string();
    std::string datname1 = netopen_table_name(dataname, dospfad, prefix, plwdf);
    if (!open_table(datname1, dataname, opart, nettime)) return false;
    if (xpara < 1 || xpara > 11) return true;
    const std::vector<std::string> names = index_names(xpara, dospfad, prefix, std::move(indexes));
    return set_indexes(dataname, names, names);
}

bool NETOPEN(const os::ResolvedPath& table, std::string dataname, std::string_view opart, int xpara, int nettime,
             std::vector<std::string> indexes) {
    rt::Frame f("NETOPEN");
    // 1. The table is opened into the selected area; whatever is there is closed first.
    db::DBCLOSEAREA();
    if (!open_table(table, dataname, opart, nettime)) return false;
    if (xpara < 1 || xpara > 11) return true;
    // The index files in the table's folder are looked up in the folder the table was found
    // in, not resolved again from their names.
    const std::string folder = table.dos.substr(0, table.dos.find_last_of("\\:") + 1);
    const std::vector<std::string> names = index_names(xpara, folder, "", std::move(indexes));
    std::vector<os::ResolvedPath> files;
    for (const std::string& n : names) {
        const bool in_folder = n.size() > folder.size() && n.compare(0, folder.size(), folder) == 0;
        files.push_back(in_folder ? os::beside(table, n.substr(folder.size()) + ".ntx") : os::ResolvedPath(n + ".ntx"));
    }
    return set_indexes(dataname, names, files);
}

namespace {
// INDEXIST over index files of which exists(i) tells whether the i-th is there.
template <class Exists>
bool check_indexes(const std::vector<std::string>& names, Exists exists) {
    std::string table = rt::is_var("dataname") ? rt::mvar("dataname").text() : std::string();
    rt::Frame f("INDEXIST");
    std::string indfehler;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!exists(i)) indfehler += names[i] + " ";
    }
    if (indfehler.empty()) return true;
    if (rt::get("indpruef").truthy()) {
        rt::assign("wnr", "S9000    ");
        forms::NBOX(rt::get("wz"), rt::get("wnr"), 2,
                    {"Index(e) " + indfehler + "der Datei " + table + " nicht vorhanden    ",
                     std::string("Reorganisation aufrufen    ")});
    }
    rt::assign("esca", true);
    return false;
}
}  // namespace

bool INDEXIST(const std::vector<std::string>& names) {
    return check_indexes(names, [&](std::size_t i) { return os::FILE(names[i] + ".ntx"); });
}

bool INDEXIST(const std::vector<std::string>& names, const std::vector<os::ResolvedPath>& files) {
    return check_indexes(names, [&](std::size_t i) { return os::FILE(files[i]); });
}

}  // namespace frame
