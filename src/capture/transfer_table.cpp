#include "capture/transfer_table.h"

#include "capture/transfer_path.h"
#include "dbf/xbase.h"
#include "forms/message_box.h"
#include "frame/netopen.h"
#include "os/error_handler.h"
#include "os/files.h"
#include "runtime/error.h"
#include "runtime/variables.h"

namespace capture {

namespace {
void meldung(const std::string& text) { forms::NBOX(rt::mvar("wz"), rt::mvar("wnr"), 1, {text}); }
}  // namespace

bool open_transfer_table(const std::string& kimpfad) {
    const std::string datei = kimpfad + "xkdobjekt.dbf";
    try {
        // The folder check, the test for the file and the opening take one resolution of
        // its name, so all three see the same file; its index is looked up in that folder.
        const os::ResolvedPath tabelle = os::retrying([&] { return check_transfer_folder(datei, "DBUSEAREA"); });
        if (!os::FILE(tabelle)) {
            meldung("Transferdatei " + datei + " nicht vorhanden    ");
            return false;
        }
        rt::assign("netstatus", frame::NETOPEN(tabelle, "xkdobjekt", "E", 1, static_cast<int>(rt::mvar("netdf").num()),
                                               {"xkdobjekt"}));
        return true;
    } catch (const rt::Error& e) {
        db::DBCLOSEAREA();
        if (!e.presented) meldung("Transferdatei " + datei + ": " + e.description());
        return false;
    }
}

}  // namespace capture
