/*
 * Turns a runtime error into the modal error box that the os layer shows once
 * install_error_presenter has registered error_box. The box lists the error's description, the
 * failed step in the user's words, the file when the description does not already name it, and,
 * when the step cannot be retried, where the error log lies. Without a view, the description goes
 * to standard error and the answer is Cancel. The buttons are Wiederholen and Abbrechen when a
 * retry is possible, otherwise Abbrechen alone.
 */
#include "kit/error_box.h"

#include <iostream>
#include <map>

#include "kit/app_window.h"
#include "kit/message_box.h"
#include "runtime/cp850.h"

namespace kit {

namespace {
// The failed step in the user's words; the operation's own name goes to the error log only.
std::string step_of(const std::string& operation) {
    // Built once on first use; several read operations share one phrase. An operation missing from
    // the map gives an empty step, so the box then shows no "Vorgang" line.
    static const std::map<std::string, std::string> words = {
        {"DBUSEAREA", "Öffnen einer Tabelle"_cp},
        {"DBCREATE", "Anlegen einer Tabelle"_cp},
        {"DBCLOSEAREA", "Schließen einer Tabelle"_cp},
        {"DBCOMMIT", "Sichern der Änderungen"_cp},
        {"DBAPPEND", "Anfügen eines Satzes"_cp},
        {"DBREAD", "Lesen eines Satzes"_cp},
        {"DBGOTO", "Lesen eines Satzes"_cp},
        {"DBSKIP", "Lesen eines Satzes"_cp},
        {"DBGOTOP", "Lesen eines Satzes"_cp},
        {"DBGOBOTTOM", "Lesen eines Satzes"_cp},
        {"DBWRITE", "Schreiben eines Satzes"_cp},
        {"DBDELETE", "Löschen eines Satzes"_cp},
        {"DBRECALL", "Zurückholen eines Satzes"_cp},
        {"DBZAP", "Leeren einer Tabelle"_cp},
        {"DBSEEK", "Suchen in einer Tabelle"_cp},
        {"DBF", "Lesen einer Tabelle"_cp},
        {"FIELDGET", "Lesen eines Feldes"_cp},
        {"FIELDPUT", "Schreiben eines Feldes"_cp},
        {"MEMOREAD", "Lesen eines Memotextes"_cp},
        {"MEMOWRITE", "Schreiben eines Memotextes"_cp},
        {"ORDLISTADD", "Öffnen eines Index"_cp},
        {"DBCREATEINDEX", "Anlegen eines Index"_cp},
        {"RLOCK", "Sperren eines Satzes"_cp},
        {"FLOCK", "Sperren einer Tabelle"_cp},
        {"_DBEXPORT", "Export einer Tabelle"_cp},
        {"COPY", "Kopieren einer Datei"_cp},
        {"DIRMAKE", "Anlegen eines Ordners"_cp},
        {"DRIVE", "Zugriff auf ein Laufwerk"_cp},
        {"PATH", "Zugriff auf einen Pfad"_cp},
    };
    auto it = words.find(operation);
    return it == words.end() ? std::string() : it->second;
}
}  // namespace

os::ErrorChoice error_box(const rt::Error& e, bool retry_possible) {
    // Without a view (a run with no window system), no box can be shown, so the error cannot be
    // retried here.
    if (!has_view()) {
        std::cerr << "Fehler: " << rt::to_utf8(e.description()) << "\n";
        return os::ErrorChoice::Cancel;
    }
    BoxState box;
    box.title = "Fehler";
    // The forms' look: the application window's font, or before there is one the face of
    // the forms' texts.
    auto app = SETAPPWINDOW();
    box.font = app && !app->font.empty() ? app->font : "10.Verdana";
    box.lines.push_back(e.description());
    if (const std::string step = step_of(e.operation()); !step.empty()) box.lines.push_back("Vorgang: " + step);
    // A filename the description already contains is not repeated, so "Datei:" only adds what the
    // user cannot read yet.
    if (!e.filename().empty() && e.description().find(e.filename()) == std::string::npos)
        box.lines.push_back("Datei: " + e.filename());
    // The error that ends the run is logged with the names support needs.
    if (!retry_possible)
        box.lines.push_back("Einzelheiten stehen im Fehlerprotokoll " + rt::from_utf8(os::error_log_path().string()));
    if (retry_possible)
        box.buttons = {"&Wiederholen", "&Abbrechen"};
    else
        box.buttons = {"&Abbrechen"};
    int r = show_box(box);
    // Only a result of 1 while a retry is possible means Retry; any other result counts as Cancel,
    // and so does every result from the box with Abbrechen alone.
    return retry_possible && r == 1 ? os::ErrorChoice::Retry : os::ErrorChoice::Cancel;
}

void install_error_presenter() { os::set_error_presenter(error_box); }

}  // namespace kit
