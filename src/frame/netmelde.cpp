/*
 * Shows a small modal form that names what another program holds and reads a J/N answer into the
 * procedure's own variable zugriff, then returns whether to try again and sets esca to the
 * opposite. lock_wait_line builds the waiting notice from the same netart text, so the notice and
 * the prompt name the same thing.
 */
#include "frame/netmelde.h"

#include "forms/form_entries.h"
#include "forms/form_loops.h"
#include "kit/entry.h"
#include "kit/key_bindings.h"
#include "kit/keys.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace frame {

bool NETMELDE(std::string zugriff, const std::string& netart) {
    rt::Frame f("NETMELDE");
    // The answer is a variable of this procedure so the form's input can bind it by name.
    rt::PRIVATE("zugriff", zugriff);
    rt::Array GetList = rt::array();

    rt::assign("titelzeile", "Netzwerkmeldung             ");
    rt::assign("wnr", "S9002    ");

    kit::add_text_entry(GetList, rt::get("wnr"), 1, 60);
    kit::add_text_entry(GetList, netart + " von einer anderen Anwendung im Netz gesperrt", 3, 5);
    kit::add_text_entry(GetList, "Bei Abbruch mit ESC wird Aktion nicht durchgeführt  "_cp, 4.5, 5);
    kit::add_text_entry(GetList, "Nochmals Zugriff versuchen J/N  ", 6, 5);

    // The input sits at row 6 moved by the number in hz, column 35, and only accepts what valid_jn
    // allows for zugriff.
    forms::add_input(GetList, "zugriff", 6 + rt::get("hz").num(), 35, "!", forms::valid_jn("zugriff"));

    rt::assign("lStatus", forms::READGUI(GetList, rt::get("titelzeile")));

    // The last key is checked whatever the answer, so leaving the form with Esc gives up even
    // after a J.
    if (rt::eq(rt::mvar("zugriff"), "N") || kit::LASTKEY() == kit::inkey_code(kit::kKeyEsc)) {
        rt::assign("esca", true);
        return false;
    }
    rt::assign("esca", false);
    return true;
}

// For netart "Datei kunden" this gives "Warte auf Datei kunden - von einem anderen Programm belegt
// ...".
std::string lock_wait_line(const std::string& netart) {
    return "Warte auf " + netart + " - von einem anderen Programm belegt ...";
}

}  // namespace frame
