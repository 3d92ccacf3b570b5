/*
 * Runs the first-start dialog until drive C holds the device table. first_start opens its own
 * frame and loops: ask shows the choice form and returns the button pressed, then the chosen
 * action runs. Each pass tests installation_found again, so the actions' return values go unused,
 * and a failed or cancelled action just brings the choice form back. choose_installation and
 * set_up_demo change where drive C points or what it holds; kDrives hands over to drive_dialog.
 */
#include "program/first_start.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/form_entries.h"
#include "forms/form_loops.h"
#include "kit/form_runner.h"
#include "os/drives.h"
#include "os/drives_conf.h"
#include "os/files.h"
#include "program/drive_dialog.h"
#include "program/folder_check.h"
#include "program/setup_look.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "runtime/variables.h"
#include "tables/installation.h"

namespace fs = std::filesystem;

namespace program {

namespace {

const std::string kTitle = "QOR Anlagenerfassung - Erster Start";
constexpr long kFolderWidth = 60;
constexpr double kHz = -0.15;  // an input sits this much above its label's row

std::string shown(const fs::path& p) { return rt::from_utf8(p.string()); }

// The drive folder of an installation in the folder typed: the folder itself when it holds
// qor\geraete.dbf, its parent when it is that qor folder; empty when it is neither.
fs::path installation_in(const fs::path& folder) {
    // The table must be a regular file; its name is taken from entry_named, so the spelling found
    // on disk is joined to the path.
    auto has_device_table = [](const fs::path& qor) {
        const std::string name = os::entry_named(qor, "geraete.dbf");
        std::error_code ec;
        return !name.empty() && fs::is_regular_file(qor / name, ec);
    };
    // Typing /mnt/server/c that holds qor/geraete.dbf yields /mnt/server/c; typing
    // /mnt/server/c/qor yields the same folder through the second test.
    if (const std::string qor = os::entry_named(folder, "qor"); !qor.empty() && has_device_table(folder / qor))
        return folder;
    // The folder name is compared upper-cased, so qor, Qor and QOR all match.
    if (rt::UPPER(rt::from_utf8(folder.filename().string())) == "QOR" && has_device_table(folder))
        return folder.parent_path();
    return {};
}

// Where drive C points and what is missing there, as the form says it.
std::vector<std::string> where_drive_c_points() {
    const fs::path c = os::drive_path('C');
    // An empty path gives one line, otherwise two; ask moves down one row per line.
    if (c.empty())
        return {"Laufwerk C: ist in " + shown(os::data_root() / "drives.conf") + " ohne Ordner eingetragen."};
    return {"Laufwerk C: zeigt auf den Ordner " + shown(c) + ";",
            os::folder_missing(c) ? std::string("diesen Ordner gibt es nicht.")
                                  : "dort fehlt die Gerätetabelle \\qor\\geraete.dbf."_cp};
}

enum Choice { kEnd = 0, kExisting, kDemo, kDrives };

Choice ask() {
    // ask has no frame of its own, so each call re-declares this private at the same depth in the
    // ERSTSTART frame and resets it to kEnd.
    rt::PRIVATE("erststart_wahl", static_cast<double>(kEnd));
    rt::Array GetList = rt::array();
    forms::add_text(GetList, "Es wurde keine Installation gefunden.", 1, 3);
    forms::set_font(GetList, "12.Verdana.bold");
    double row = 2.5;
    for (const std::string& line : where_drive_c_points()) {
        forms::add_text(GetList, line, row, 3);
        row += 1;
    }
    forms::add_text(GetList, "Wie soll es weitergehen?", row + 0.5, 3);
    row += 2;
    const struct {
        Choice choice;
        const char* caption;
        const char* what;
    } ways[] = {
        {kExisting, "Vorhandene Installation wählen", "den Ordner einer Installation angeben, z. B. die Freigabe des Servers"},
        {kDemo, "Demo-Installation anlegen", "leere Tabellen einer Installation dort anlegen, wohin Laufwerk C: zeigt"},
        {kDrives, "Laufwerke einrichten", "die Ordner der Laufwerksbuchstaben festlegen"},
        {kEnd, "Beenden", "das Programm beenden, ohne etwas anzulegen"},
    };
    for (const auto& w : ways) {
        // Each closure captures its own choice by value, stores it in the variable and accepts the
        // form.
        forms::add_button(GetList, rt::from_utf8(w.caption), row, 3, 34,
                          [choice = w.choice, own = kit::ListRef(GetList)] {
                              rt::assign("erststart_wahl", static_cast<double>(choice));
                              kit::DC_READGUIEVENT(kit::action::Accept, own);
                          });
        forms::add_text(GetList, rt::from_utf8(w.what), row, 40);
        row += 1.5;
    }
    // When READGUI reports no accept, the result is kEnd, as with the end button.
    if (!forms::READGUI(GetList, kTitle)) return kEnd;
    // The choice is kept as a double in the variable and cast back through int.
    return static_cast<Choice>(static_cast<int>(rt::mvar_num("erststart_wahl")));
}

// A folder that holds an installation, or why it is refused (said at once).
bool installation_accepted() {
    const std::string folder = rt::ALLTRIM(rt::mvar("erststart_ordner").text());
    const FolderCheck c = check_folder(folder, false);
    std::string refusal = c.refusal;
    // The search for an installation runs only after the general checks pass, so one refusal is
    // shown at a time.
    if (refusal.empty() && installation_in(typed_path(folder)).empty())
        refusal = "In " + folder + " liegt keine Installation: dort fehlt der Ordner qor mit der Gerätetabelle geraete.dbf."_cp;
    if (refusal.empty()) return true;
    notice_box(kTitle, refusal);
    return false;
}

// Drive C pointed at an existing installation; false when the user gave up or the
// mapping could not be written.
bool choose_installation() {
    // Each call resets the typed folder to blanks, as ask does with its choice.
    rt::PRIVATE("erststart_ordner", rt::SPACE(kFolderWidth));
    rt::Array GetList = rt::array();
    forms::add_text(GetList, "Vorhandene Installation wählen"_cp, 1, 3);
    forms::set_font(GetList, "12.Verdana.bold");
    forms::add_text(GetList, "Der Ordner, auf den Laufwerk C: zeigen soll. Er enthält den Ordner qor mit der"_cp, 2.5, 3);
    forms::add_text(GetList, "Gerätetabelle geraete.dbf, z. B. die eingebundene Freigabe des Servers: /mnt/server/c"_cp,
                    3.5, 3);
    forms::add_text(GetList, "Ordner", 5.5, 3);
    forms::add_input(GetList, "erststart_ordner", 5.5 + kHz, 12, {},
                     rt::block([](std::span<rt::Value>) -> rt::Value { return installation_accepted(); }));
    forms::add_end_button(GetList, "Übernehmen"_cp, 7.5, 12, 16, kit::action::Accept);
    forms::add_end_button(GetList, "Abbrechen", 7.5, 32, 16, kit::action::Cancel);
    if (!forms::READGUI(GetList, kTitle)) return false;

    // The installation is looked up again from the typed text, so drive C gets the folder above
    // qor even when the qor folder itself was typed.
    const fs::path drive = installation_in(typed_path(rt::ALLTRIM(rt::mvar("erststart_ordner").text())));
    const fs::path root = os::data_root();
    try {
        // Only C's entry is passed; init_drives then reloads the mapping so that
        // installation_found sees the new target.
        os::write_drive_entries(root, {{'C', drive.string(), false}});
    } catch (const rt::Error& e) {
        notice_box(kTitle, "Laufwerk C: wurde nicht umgestellt: " + e.description());
        return false;
    }
    os::init_drives(root);
    return true;
}

// The tables of an installation where drive C points, as anlagen-setup makes them.
void set_up_demo() {
    std::string said;
    try {
        // Each progress line is appended after a newline and shown in one box once the setup
        // succeeds.
        tables::set_up_installation('C', [&said](const std::string& line) { said += "\n" + line; });
    } catch (const rt::Error& e) {
        notice_box(kTitle, "Die Demo-Installation wurde nicht angelegt: " + e.description());
        return;
    } catch (const std::exception& e) {
        notice_box(kTitle, "Die Demo-Installation wurde nicht angelegt: " + rt::from_utf8(e.what()));
        return;
    }
    notice_box(kTitle, "Die Demo-Installation ist angelegt." + said);
}

}  // namespace

// The path is given in drive-letter form, so the test follows the current drive mapping that
// init_drives refreshes.
bool installation_found() { return os::FILE("C:\\qor\\geraete.dbf"); }

bool first_start() {
    // With an installation already present, this returns before any frame or fonts are set up.
    if (installation_found()) return true;
    rt::Frame f("ERSTSTART");
    declare_setup_fonts();
    while (!installation_found()) {
        switch (ask()) {
            case kExisting: choose_installation(); break;
            case kDemo: set_up_demo(); break;
            case kDrives: drive_dialog(); break;
            case kEnd: return false;
        }
    }
    return true;
}

}  // namespace program
