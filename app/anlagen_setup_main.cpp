// The set-up tool: creates an installation's tables in the folder \qor\ of a drive of the
// data root ($QOR_DATA, else ~/.local/share/qor-anlagen): the capture table exkdobjekt,
// the device table geraete with its six columns and the help table whelp, each with its
// index. An existing table is never overwritten; the tool skips it and says so, and builds
// its index again when the index file is missing or does not match the table. Records that
// a crash left odd in the capture table, and with --transfer in the transfer table of that
// folder, are reported a line each and their NUL bytes turned into blanks.
//
//     anlagen-setup [--drive X] [--transfer E:\transfer\]      (default drive C)
#include <cctype>
#include <iostream>
#include <string>
#include <string_view>

#include "dbf/xbase.h"
#include "os/drives.h"
#include "os/error_handler.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "tables/installation.h"

namespace {

void say(const std::string& cp850) { std::cout << rt::to_utf8(cp850) << '\n'; }

const std::string kUsage =
    "Aufruf: anlagen-setup [--drive X] [--transfer PFAD]   (Laufwerk X, Vorgabe C; PFAD der Transfertabelle)"_cp;

}  // namespace

int main(int argc, char** argv) {
    char drive = 'C';
    std::string transfer;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            say(kUsage);
            return 0;
        }
        if (arg == "--drive" && i + 1 < argc) {
            std::string_view letter = argv[++i];
            if (letter.size() == 2 && letter[1] == ':') letter.remove_suffix(1);
            if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0]))) {
                std::cerr << rt::to_utf8("Ungültiges Laufwerk: "_cp + rt::from_utf8(argv[i])) << '\n'
                          << rt::to_utf8(kUsage) << '\n';
                return 2;
            }
            drive = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
            continue;
        }
        if (arg == "--transfer" && i + 1 < argc) {
            transfer = rt::from_utf8(argv[++i]);
            continue;
        }
        std::cerr << rt::to_utf8("Unbekannte Angabe: "_cp + rt::from_utf8(arg)) << '\n' << rt::to_utf8(kUsage) << '\n';
        return 2;
    }
    try {
        os::init_drives(os::default_data_root());
        db::install();
        say("Datenverzeichnis: "_cp + rt::from_utf8(os::data_root().string()));
        tables::set_up_installation(drive, say);
        if (!transfer.empty()) tables::check_transfer_table(transfer, say);
        os::run_exit_procedures();
        return 0;
    } catch (const rt::Error& e) {
        std::string text = "Fehler: "_cp + e.description();
        if (!e.filename().empty()) text += " ("_cp + e.filename() + ")"_cp;
        std::cerr << rt::to_utf8(text) << '\n';
    } catch (const std::exception& e) {
        std::cerr << "Fehler: " << e.what() << '\n';
    }
    os::run_exit_procedures();
    return 1;
}
