/*
 * Builds tables from a description that holds one record per field. create_structure_table makes
 * the empty description table. A layout procedure then fills it in the selected work area, and
 * create_table_from_structure reads it from top to bottom into a field list for the table engine.
 * create_table_from_layout chains these steps under a file name unique to this process, reselects
 * the previously selected area and deletes the description file whether creation succeeds or
 * throws.
 */
#include "tables/structure_table.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbf/xbase.h"
#include "os/drives.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace tables {

void create_structure_table(std::string_view file) {
    db::DBCREATE(file, {
                           {"FIELD_NAME", 'C', 10, 0},
                           {"FIELD_TYPE", 'C', 1, 0},
                           {"FIELD_LEN", 'N', 3, 0},
                           {"FIELD_DEC", 'N', 3, 0},
                       });
}

void create_table_from_structure(std::string_view file) {
    std::vector<db::Field> fields;
    for (db::DBGOTOP(); !db::Eof(); db::DBSKIP()) {
        db::Field f;
        f.name = rt::ALLTRIM(db::fget("FIELD_NAME").text());
        const std::string type = rt::ALLTRIM(db::fget("FIELD_TYPE").text());
        // A blank type is passed on as a space instead of indexing an empty string; a lower-case
        // type letter is upper-cased first.
        f.type = type.empty() ? ' ' : rt::UPPER(type)[0];
        f.len = static_cast<int>(db::fget("FIELD_LEN").num());
        f.dec = static_cast<int>(db::fget("FIELD_DEC").num());
        fields.push_back(f);
    }
    db::DBCREATE(file, fields);
}

void create_table_from_layout(std::string_view file, bool (*layout)()) {
    // The structure table lives beside the new table, under a name of this process.
    const auto slash = file.find_last_of("\\/:");
    // Keeping everything up to and including the last separator puts the structure file in the new
    // table's folder; a bare name gives an empty folder. Example: C:\QOR\STAMM\kdfiko1 gives
    // C:\QOR\STAMM\kdstru followed by the process id.
    const std::string folder(slash == std::string_view::npos ? std::string_view{} : file.substr(0, slash + 1));
    const std::string structure = folder + "kdstru" + std::to_string(::getpid());

    const int previous = db::SELECT();
    // Zero means the structure table was never opened, so clean-up then only reselects the
    // previous area and removes the file.
    int opened = 0;
    create_structure_table(structure);
    auto clean_up = [&] {
        if (opened) {
            db::DBSELECTAREA(opened);
            db::DBCLOSEAREA();
        }
        db::DBSELECTAREA(previous);
        std::error_code ec;
        std::filesystem::remove(os::resolve(structure + ".dbf"), ec);
    };
    try {
        db::DBUSEAREA(true, "", structure, "", false);
        if (db::NETERR())
            throw rt::Error("Strukturtabelle kann nicht geöffnet werden"_cp, "DBUSEAREA", structure + ".dbf");
        opened = db::SELECT();
        layout();
        create_table_from_structure(file);
    } catch (...) {
        // Clean-up runs before rethrowing, so a failing open, layout or creation leaves neither
        // the area open nor the structure file on disk.
        clean_up();
        throw;
    }
    clean_up();
}

}  // namespace tables
