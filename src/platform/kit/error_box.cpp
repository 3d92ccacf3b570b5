#include "kit/error_box.h"

#include <iostream>

#include "kit/message_box.h"
#include "runtime/cp850.h"

namespace kit {

os::ErrorChoice error_box(const rt::Error& e, bool retry_possible) {
    if (!has_view()) {
        std::cerr << "Fehler: " << rt::to_utf8(e.description()) << "\n";
        return os::ErrorChoice::Cancel;
    }
    BoxState box;
    box.title = "Fehler";
    box.lines.push_back(e.description());
    if (!e.operation().empty()) box.lines.push_back("Operation: " + e.operation());
    if (!e.filename().empty()) box.lines.push_back("Datei: " + e.filename());
    if (e.os_code()) box.lines.push_back("Betriebssystem-Code: " + std::to_string(e.os_code()));
    if (retry_possible)
        box.buttons = {"&Wiederholen", "&Abbrechen"};
    else
        box.buttons = {"&Abbrechen"};
    int r = show_box(box);
    return retry_possible && r == 1 ? os::ErrorChoice::Retry : os::ErrorChoice::Cancel;
}

void install_error_presenter() { os::set_error_presenter(error_box); }

}  // namespace kit
