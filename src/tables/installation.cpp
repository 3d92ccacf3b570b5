#include "tables/installation.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "dbf/xbase.h"
#include "os/drives.h"
#include "os/files.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "tables/capture_layouts.h"
#include "tables/structure_table.h"

namespace fs = std::filesystem;

namespace tables {

namespace {

// Makes the drive's folder under the data root when the drive has none yet.
void ensure_drive(char drive, const Say& say) {
    if (os::drive_exists(drive)) return;
    const fs::path folder = os::data_root() / std::string(1, static_cast<char>(std::tolower(drive)));
    const bool made = fs::create_directories(folder);
    // A letter that drives.conf points elsewhere is not ours to make: leave it as it was.
    if (!os::drive_exists(drive)) {
        std::error_code ec;
        if (made) fs::remove(folder, ec);
        os::drive_folder(drive);  // the clear error naming the drive
    }
    say("Laufwerk "_cp + drive + ": angelegt: "_cp + rt::from_utf8(folder.string()));
}

void ensure_folder(const std::string& folder, const Say& say) {
    std::error_code ec;
    if (fs::is_directory(os::resolve(folder), ec)) {
        say("Ordner "_cp + folder + " ist vorhanden"_cp);
        return;
    }
    if (os::DIRMAKE(folder) != 0)
        throw rt::Error("Ordner "_cp + folder + " kann nicht angelegt werden"_cp, "DIRMAKE", folder);
    say("Ordner "_cp + folder + " angelegt"_cp);
}

// One table of the installation: how its empty file is made, its index key and the
// records it starts with.
struct TableSetup {
    std::string name;
    bool has_memo = false;
    void (*create)(const std::string& file) = nullptr;
    std::string index_key;
    void (*fill)() = nullptr;
    bool crash_check = false;  // records a crash may have left are looked for
};

void create_capture_table(const std::string& file) { create_table_from_layout(file, KD7); }
void create_device_table(const std::string& file) { create_table_from_layout(file, KD23); }

// The help table: the form number as key, the help document's name without ".pdf".
void create_help_table(const std::string& file) {
    db::DBCREATE(file, {{"FORMNR", 'C', 10, 0}, {"PDF", 'C', 40, 0}});
}

// The six device columns of the capture form, in the order of the capture record's groups.
void fill_device_table() {
    const std::vector<std::string> titles = {
        "Kessel"_cp, "Brenner"_cp, "Boiler"_cp, "Pumpe"_cp, "Festbrennstoff 1"_cp, "Festbrennstoff 2"_cp,
    };
    for (std::size_t i = 0; i < titles.size(); ++i) {
        db::DBAPPEND();
        db::fput("GERAET", std::to_string(i + 1));
        db::fput("TITEL", titles[i]);
        db::fput("FELD1", "Bezeichnung"_cp);
        db::fput("FELD2", "Typ"_cp);
        db::fput("FELD3", "Hersteller"_cp);
        db::fput("FELD4", "Baujahr"_cp);
        db::fput("FELD5", "Nummer"_cp);
        db::fput("FELD6", "Leistung kW"_cp);
    }
}

void remove_table_files(const std::string& base) {
    for (const char* ext : {".dbf", ".dbt", ".ntx"}) {
        std::error_code ec;
        fs::remove(os::resolve(base + ext), ec);
    }
}

std::string records_text(long records) {
    return std::to_string(records) + (records == 1 ? " Datensatz"_cp : " Datensätze"_cp);
}

void open_exclusive(const std::string& base) {
    db::DBUSEAREA(true, "", base, "", false);
    if (db::NETERR()) throw rt::Error("Tabelle kann nicht geöffnet werden"_cp, "DBUSEAREA", base + ".dbf");
}

// Whether an existing table's index holds each of its records once, under the key the record
// holds: another program may have written the table without it, or the file may be another
// table's. An index that cannot be read at all does not match either.
bool index_matches(const std::string& base) {
    open_exclusive(base);
    bool matches = false;
    try {
        db::ORDLISTADD(base);
        matches = db::DbIndexMatches();
    } catch (const rt::Error&) {
    }
    db::DBCLOSEAREA();
    return matches;
}

std::string hex(char c) {
    static const char digits[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(c);
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The records that a crash left odd, a line for each; their NUL bytes become blanks (which
// may change keys: the index check comes after this).
void mend_records(const std::string& base, const Say& say) {
    open_exclusive(base);
    std::vector<db::RecordFault> faults;
    try {
        faults = db::DbCheckRecords(true);
    } catch (...) {
        db::DBCLOSEAREA();
        throw;
    }
    db::DBCLOSEAREA();
    for (const db::RecordFault& f : faults) {
        std::vector<std::string> what;
        if (f.flag != ' ' && f.flag != '*')
            what.push_back("Löschkennzeichen "_cp + hex(f.flag) + " durch Leerzeichen ersetzt (Satz gilt als vorhanden)"_cp);
        if (!f.nul_fields.empty())
            what.push_back("NUL-Bytes in "_cp + joined(f.nul_fields) + " durch Leerzeichen ersetzt"_cp);
        for (const auto& m : f.memo_fields)
            what.push_back("Memoverweis "_cp + m + " ist keine Zahl (gilt als leeres Memo)"_cp);
        std::string line = "Satz "_cp + std::to_string(f.recno) + " in "_cp + base + ".dbf: "_cp;
        for (std::size_t i = 0; i < what.size(); ++i) line += (i ? "; " : "") + what[i];
        say(line);
    }
}

// The index of an existing table is built again on the key the tool creates it with; the
// table's records stay as they are. what says why, before the index's name.
void build_index(const std::string& base, const TableSetup& t, const std::string& what, const Say& say) {
    open_exclusive(base);
    const long records = db::RECCOUNT();
    try {
        db::DBCREATEINDEX(base, t.index_key);
        db::DBCLOSEAREA();
    } catch (...) {
        // A half-written index would be taken for a whole one by the next run.
        db::DBCLOSEALL();
        std::error_code ec;
        fs::remove(os::resolve(base + ".ntx"), ec);
        throw;
    }
    say(what + t.name + ".ntx auf "_cp + t.index_key + " angelegt ("_cp + records_text(records) + ")");
}

void set_up_table(const std::string& folder, const TableSetup& t, const Say& say) {
    const std::string base = folder + t.name;
    if (os::FILE(base + ".dbf")) {
        say("Tabelle "_cp + base + ".dbf ist schon vorhanden und bleibt unverändert"_cp);
        if (t.crash_check) mend_records(base, say);
        // missing (deleted, or lost with its folder), or not matching the table
        if (!os::FILE(base + ".ntx")) build_index(base, t, "Fehlender Index "_cp, say);
        else if (!index_matches(base)) build_index(base, t, "Index passte nicht zur Tabelle, neuer Index "_cp, say);
        return;
    }
    try {
        t.create(base);
        open_exclusive(base);
        long records = 0;
        if (t.fill) {
            t.fill();
            records = db::RECCOUNT();
        }
        db::DBCREATEINDEX(base, t.index_key);
        db::DBCLOSEAREA();
        std::string what = "Tabelle "_cp + base + ".dbf angelegt ("_cp;
        if (t.has_memo) what += "Memodatei "_cp + t.name + ".dbt, "_cp;
        what += "Index "_cp + t.name + ".ntx auf "_cp + t.index_key;
        what += ", "_cp + records_text(records) + ")";
        say(what);
    } catch (...) {
        // A half-made table would be skipped by the next run: remove what this run made.
        db::DBCLOSEALL();
        remove_table_files(base);
        throw;
    }
}

}  // namespace

void set_up_installation(char drive, const Say& say) {
    ensure_drive(drive, say);
    const std::string folder = std::string(1, drive) + ":\\qor\\";
    ensure_folder(folder, say);

    const std::vector<TableSetup> setups = {
        {"exkdobjekt", true, create_capture_table, "OBNR", nullptr, true},
        {"geraete", false, create_device_table, "GERAET", fill_device_table},
        {"whelp", false, create_help_table, "FORMNR", nullptr},
    };
    for (const auto& t : setups) set_up_table(folder, t, say);
    db::DBCLOSEALL();
    say("Einrichtung auf Laufwerk "_cp + drive + ": beendet"_cp);
}

void check_transfer_table(const std::string& folder, const Say& say) {
    std::string f = folder;
    if (!f.empty() && f.back() != '\\') f += '\\';
    const std::string base = f + "xkdobjekt";
    if (!os::FILE(base + ".dbf")) {
        say("Transfertabelle "_cp + base + ".dbf ist nicht vorhanden"_cp);
        return;
    }
    const TableSetup t{"xkdobjekt", true, nullptr, "obnr", nullptr, true};
    say("Transfertabelle "_cp + base + ".dbf wird geprüft"_cp);
    mend_records(base, say);
    if (!os::FILE(base + ".ntx")) build_index(base, t, "Fehlender Index "_cp, say);
    else if (!index_matches(base)) build_index(base, t, "Index passte nicht zur Tabelle, neuer Index "_cp, say);
}

}  // namespace tables
