#include "frame/netmelde.h"

#include "forms/form_loops.h"
#include "kit/data_link.h"
#include "kit/entry.h"
#include "kit/key_bindings.h"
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

    rt::AADD(GetList, kit::DC_GETTEMPLATE(2, 0));
    kit::DC_GETLISTSET(GetList, 4,
                       kit::DC_GETANCHORCB("zugriff", {}, rt::mvar("zugriff"), "!", {}, {}, {}, "zugriff"));
    kit::DC_GETLISTSET(GetList, 5, 6 + rt::get("hz").num());
    kit::DC_GETLISTSET(GetList, 6, 35);
    kit::DC_GETLISTSET(GetList, 12, "!");
    kit::DC_GETLISTSET(GetList, 14, rt::block([](std::span<rt::Value>) -> rt::Value {
                           return rt::IN(rt::mvar("zugriff").text(), "JN");
                       }));
    kit::DC_GETLISTSET(GetList, 25, rt::array({"zugriff", rt::Value()}));
    kit::DC_GETLISTSET(GetList, 31, kit::DC_GETANCHORCB("zugriff", {}, rt::mvar("zugriff")));
    kit::DC_GETLISTSET(GetList, 49, kit::DC_GETIDDEFAULT({}, "zugriff", "GET_"));

    rt::assign("lStatus", forms::READGUI(GetList, rt::get("titelzeile")));

    if (rt::eq(rt::mvar("zugriff"), "N") || kit::LASTKEY() == 27) {
        rt::assign("esca", true);
        return false;
    }
    rt::assign("esca", false);
    return true;
}

}  // namespace frame
