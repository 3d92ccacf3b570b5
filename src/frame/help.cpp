/*
 * Opens the help document for the current form. HELPME saves the selected work area and switches
 * to area 92. It opens whelp there only while the area is unused, seeks the form number, chooses a
 * document name, and restores the caller's area on every path. The chosen file then goes to the
 * replaceable viewer. Every problem is reported through a five-second NBOX, and HELPME always
 * returns true.
 */
#include "frame/help.h"

#include "dbf/xbase.h"
#include "forms/message_box.h"
#include "frame/netopen.h"
#include "os/command.h"
#include "os/drives.h"
#include "os/files.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace frame {

namespace {
// F1 does not wait for the viewer; xdg-open that finds no program for the file ends at
// once with an error, one that found it stays while the viewer runs or ends with 0.
bool open_with_desktop(const std::filesystem::path& file) {
    // An empty result means xdg-open had not ended within the watch time; that counts as shown.
    const std::optional<int> code = os::start_watched({"xdg-open", file.string()}, 1.0);
    return !code || *code == 0;
}

HelpViewer& viewer() {
    // The default viewer is set on first use; set_help_viewer replaces it in place.
    static HelpViewer v = open_with_desktop;
    return v;
}

std::string text_of(std::string_view name) {
    if (!rt::is_var(name)) return {};
    rt::Value v = rt::mvar(name);
    // A name that is unset or holds something other than text gives an empty string.
    return v.is_text() ? v.text() : std::string();
}

void tell(const std::vector<rt::Value>& lines) {
    // The line count is passed as nzahl, so a list of more than eight lines would show nothing.
    forms::NBOX(5, rt::get("wnr"), static_cast<int>(lines.size()), lines);
}
void tell(const std::string& line) { tell(std::vector<rt::Value>{line}); }

// The help folder as the user knows it and where it lies on this machine.
std::string folder_text(const std::string& hilfenpfad) {
    return hilfenpfad + " (" + rt::from_utf8(os::resolve(hilfenpfad).string()) + ")";
}
}  // namespace

// An empty viewer puts the default back.
void set_help_viewer(HelpViewer v) { viewer() = v ? std::move(v) : HelpViewer(open_with_desktop); }

std::string help_folder() {
    std::string pfad = text_of("hilfenpfad");
    // A blank path falls back to the start drive; for example, plwdf "D" gives "D:\qor\".
    if (!rt::ALLTRIM(pfad).empty()) return pfad;
    std::string lw = text_of("plwdf");
    if (lw.empty()) lw = os::CURDRIVE();
    return lw + ":\\qor\\";
}

bool FHELP(const rt::Value&) { return true; }

bool HELPME() {
    rt::Frame f("HELPME");
    int sel = db::SELECT();
    db::DBSELECTAREA(92);
    std::string hilfenpfad = help_folder();
    std::string wnr = rt::ALLTRIM(text_of("wnr"));
    std::string dokument;
    try {
        if (!db::USED()) {
            if (!os::FILE(hilfenpfad + "whelp.dbf") || !os::FILE(hilfenpfad + "whelp.ntx")) {
                // Each early return restores the caller's work area first.
                db::DBSELECTAREA(sel);
                tell("Hilfe nicht verfügbar: "_cp + hilfenpfad + "whelp fehlt");
                return true;
            }
            int netdf = rt::is_var("netdf") && rt::mvar("netdf").is_number()
                            ? static_cast<int>(rt::mvar("netdf").num())
                            : 10;
            // The NETOPEN result is also stored in the variable netstatus.
            bool netstatus = NETOPEN("whelp", "S", 1, netdf, hilfenpfad, {"whelp"});
            rt::assign("netstatus", netstatus);
            if (!netstatus) {
                db::DBSELECTAREA(sel);
                return true;
            }
        }
        db::DBSEEK(wnr);
        if (db::FOUND()) {
            // For a found record, the PDF field names the document only when a file named after
            // the form number exists; in every other case "S9999.pdf" is used.
            if (os::FILE(hilfenpfad + wnr + ".pdf"))
                dokument = rt::ALLTRIM(db::fget("PDF").text()) + ".pdf";
            else
                dokument = "S9999.pdf";
        } else {
            dokument = "S9999.pdf";
        }
    } catch (const rt::Error& e) {
        // A damaged or foreign help table must not end the run.
        db::DBSELECTAREA(sel);
        // The caller's area is already restored here, and the message shows the error's
        // description.
        tell("Hilfe nicht verfügbar: "_cp + e.description());
        return true;
    }
    db::DBSELECTAREA(sel);
    // The file's existence is checked before the viewer is called, so each failure gets its own
    // message.
    if (!os::FILE(hilfenpfad + dokument))
        tell({"Hilfedokument "_cp + dokument + " nicht vorhanden", "Gesucht im Ordner " + folder_text(hilfenpfad)});
    else if (!viewer()(os::resolve(hilfenpfad + dokument)))
        tell({"Hilfedokument "_cp + dokument + " kann nicht angezeigt werden:",
              "kein Programm zum Anzeigen von PDF-Dateien gefunden.",
              "Das Dokument liegt im Ordner " + folder_text(hilfenpfad)});
    return true;
}

}  // namespace frame
