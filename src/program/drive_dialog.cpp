#include "program/drive_dialog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/form_entries.h"
#include "forms/form_loops.h"
#include "kit/form_runner.h"
#include "os/drives.h"
#include "os/drives_conf.h"
#include "program/folder_check.h"
#include "program/setup_look.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace fs = std::filesystem;

namespace program {

namespace {

const std::string kTitle = "Laufwerke einrichten";
constexpr long kFolderWidth = 60;
constexpr long kStateWidth = 36;  // the state column's room: its text is fixed when the form opens
constexpr double kHz = -0.15;  // an input sits this much above its label's row
const std::string kNew = "neu";  // the row of a new letter

// A row of the form: a letter as it stood when the form opened.
struct Row {
    std::string key;     // the letter, or kNew
    std::string folder;  // as shown (code page 850), without blanks around it
    bool removable = false;
    // The folder as drives.conf has it (UTF-8), else the default's path, and where it lies:
    // what is checked and written back when only the mark changes, as the code page may
    // lack some of the folder's characters.
    std::string written;
    fs::path path;
};
using Rows = std::shared_ptr<const std::vector<Row>>;

std::string var(const char* what, const std::string& key) { return std::string("lw") + what + "_" + key; }

std::string shown(const fs::path& p) { return rt::from_utf8(p.string()); }

// The letters drives.conf names and those whose folder lies under the data root; C always.
std::vector<Row> rows_now() {
    std::map<char, Row> rows;
    auto add = [&rows](char letter, bool removable, std::string written) {
        const fs::path path = os::drive_path(letter);
        rows[letter] = Row{std::string(1, letter), shown(path), removable, std::move(written), path};
    };
    const fs::path root = os::data_root();
    for (const os::DriveEntry& e : os::read_drive_entries(root)) add(e.letter, e.removable, e.folder);
    std::error_code ec;
    for (const auto& d : fs::directory_iterator(root, ec)) {
        const std::string name = d.path().filename().string();
        if (name.size() == 1 && std::islower(static_cast<unsigned char>(name[0])) && d.is_directory(ec)) {
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
            if (!rows.count(letter)) add(letter, false, d.path().string());
        }
    }
    if (!rows.count('C')) add('C', false, os::drive_path('C').string());
    std::vector<Row> out;
    for (auto& [letter, row] : rows) out.push_back(row);
    return out;
}

const Row* row_of(const std::vector<Row>& rows, const std::string& key) {
    for (const Row& r : rows)
        if (r.key == key) return &r;
    return nullptr;
}

std::string typed_folder(const std::string& key) { return rt::ALLTRIM(rt::mvar(var("ordner", key)).text()); }
bool typed_removable(const std::string& key) { return rt::mvar(var("wechsel", key)).text() == "J"; }

// Checks a row's folder as typed now and shows how it stands; a refusal is said at once.
// A row as it came is not checked again: the form shows how it stands.
bool row_accepted(const Rows& rows, const std::string& key) {
    const Row* before = row_of(*rows, key);
    const std::string folder = typed_folder(key);
    const bool removable = typed_removable(key);
    if (before && folder == before->folder && removable == before->removable) return true;
    if (!before && folder.empty()) {
        rt::assign(var("zustand", key), rt::SPACE(kStateWidth));
        return true;
    }
    const FolderCheck c = check_folder(folder, removable, before && folder == before->folder ? before->path : fs::path());
    rt::assign(var("zustand", key), rt::PADR(c.state, kStateWidth));
    if (c.refusal.empty()) return true;
    const std::string letter = before ? before->key : rt::ALLTRIM(rt::mvar("lwbuchstabe_neu").text());
    notice_box(kTitle, (letter.empty() ? std::string() : "Laufwerk " + letter + ": ") + c.refusal);
    return false;
}

bool letter_accepted(const Rows& rows) {
    const std::string letter = rt::ALLTRIM(rt::mvar("lwbuchstabe_neu").text());
    if (letter.empty()) return true;
    if (!std::isalpha(static_cast<unsigned char>(letter[0]))) {
        notice_box(kTitle, "Ein Laufwerk hat einen Buchstaben von A bis Z.");
        return false;
    }
    if (row_of(*rows, letter)) {
        notice_box(kTitle, "Laufwerk " + letter + ": steht schon in der Liste; sein Ordner wird dort geändert."_cp);
        return false;
    }
    return true;
}

// "Speichern": every row checked again, then the changed letters written and the drives
// read anew. False keeps the form open.
bool save(const Rows& rows, bool& written) {
    std::vector<os::DriveEntry> changes;
    for (const Row& r : *rows) {
        const std::string folder = typed_folder(r.key);
        const bool removable = typed_removable(r.key);
        if (folder == r.folder && removable == r.removable) continue;
        if (!row_accepted(rows, r.key)) return false;
        changes.push_back({r.key[0], folder == r.folder ? r.written : typed_path(folder).string(), removable});
    }
    const std::string letter = rt::ALLTRIM(rt::mvar("lwbuchstabe_neu").text());
    if (!letter.empty() || !typed_folder(kNew).empty()) {
        if (letter.empty()) {
            notice_box(kTitle, "Bitte den Buchstaben des neuen Laufwerks angeben.");
            return false;
        }
        if (!letter_accepted(rows)) return false;
        if (typed_folder(kNew).empty()) {
            notice_box(kTitle, "Laufwerk " + letter + ": Bitte einen Ordner angeben.");
            return false;
        }
        if (!row_accepted(rows, kNew)) return false;
        changes.push_back({letter[0], typed_path(typed_folder(kNew)).string(), typed_removable(kNew)});
    }
    if (changes.empty()) return true;
    const fs::path root = os::data_root();
    try {
        os::write_drive_entries(root, changes);
    } catch (const rt::Error& e) {
        notice_box(kTitle, "Die Laufwerke wurden nicht gespeichert: " + e.description());
        return false;
    }
    written = true;
    os::init_drives(root);
    return true;
}

void drive_form(const rt::Array& GetList, const Rows& rows, bool& written) {
    const fs::path root = os::data_root();
    forms::add_text(GetList, "Laufwerke dieses Arbeitsplatzes", 1, 3);
    forms::set_font(GetList, "12.Verdana.bold");
    forms::add_text(GetList, "Datenverzeichnis: " + shown(root), 2.5, 3);
    forms::add_text(GetList, "Gespeichert in " + shown(root / "drives.conf"), 3.5, 3);
    for (const auto& [caption, col] : {std::pair{"Laufwerk", 3}, {"Wechselmedium J/N", 12}, {"Ordner", 32}, {"Zustand", 105}}) {
        forms::add_text(GetList, caption, 5, col);
        forms::set_font(GetList, "10.Verdana.bold");
    }

    // The mark before the folder: a removable medium's folder may be missing.
    double row = 6.5;
    auto add_row = [&](const std::string& key) {
        forms::add_input(GetList, var("wechsel", key), row + kHz, 19, "!",
                         rt::block([rows, key](std::span<rt::Value>) -> rt::Value {
                             return rt::IN(rt::mvar(var("wechsel", key)).text(), "JN") && row_accepted(rows, key);
                         }));
        forms::add_input(GetList, var("ordner", key), row + kHz, 32, {},
                         rt::block([rows, key](std::span<rt::Value>) -> rt::Value { return row_accepted(rows, key); }));
        forms::add_display(GetList, var("zustand", key), row, 105);
        row += 1.5;
    };
    for (const Row& r : *rows) {
        forms::add_text(GetList, r.key + ":", row, 5);
        add_row(r.key);
    }
    forms::add_text(GetList, "Neu:", row, 3);
    forms::add_input(GetList, "lwbuchstabe_neu", row + kHz, 8, "!",
                     rt::block([rows](std::span<rt::Value>) -> rt::Value { return letter_accepted(rows); }));
    add_row(kNew);
    forms::add_text(GetList, "Ein Wechselmedium (USB-Stick) darf fehlen, solange es nicht eingesteckt ist.", row, 32);

    forms::add_button(GetList, "Speichern", row + 1.5, 32, 16, [rows, &written, own = kit::ListRef(GetList)] {
        if (save(rows, written)) kit::DC_READGUIEVENT(kit::action::Accept, own);
    });
    forms::add_end_button(GetList, "Abbrechen", row + 1.5, 52, 16, kit::action::Cancel);
}

}  // namespace

bool drive_dialog() {
    rt::Frame f("LAUFWERKE");
    declare_setup_fonts();
    auto rows = std::make_shared<const std::vector<Row>>(rows_now());
    for (const Row& r : *rows) {
        rt::PRIVATE(var("ordner", r.key), rt::PADR(r.folder, std::max<long>(kFolderWidth, r.folder.size())));
        rt::PRIVATE(var("wechsel", r.key), r.removable ? "J" : "N");
        rt::PRIVATE(var("zustand", r.key), rt::PADR(check_folder(r.folder, r.removable, r.path).state, kStateWidth));
    }
    rt::PRIVATE("lwbuchstabe_neu", " ");
    rt::PRIVATE(var("ordner", kNew), rt::SPACE(kFolderWidth));
    rt::PRIVATE(var("wechsel", kNew), "N");
    rt::PRIVATE(var("zustand", kNew), rt::SPACE(kStateWidth));

    bool written = false;
    rt::Array GetList = rt::array();
    drive_form(GetList, rows, written);
    forms::READGUI(GetList, kTitle);
    return written;
}

}  // namespace program
