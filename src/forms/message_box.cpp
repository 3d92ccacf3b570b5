/*
 * Builds the lines of a timed message box and hands them to the kit. nbox_lines gives the
 * form-number line followed by the message lines. NBOX copies those lines into an array and fills
 * the kit's argument vector slot by slot. MEMZEIGE sets wnr and uses NBOX to show the free memory.
 */
#include "forms/message_box.h"

#include "kit/message_box.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace forms {

std::vector<rt::Value> nbox_lines(const rt::Value& p_wnr, const rt::Value& nzahl,
                                  const std::vector<rt::Value>& nachrichten) {
    std::vector<rt::Value> lines;
    // Only a whole number from 1 to 8 matches one of the loop values. For example, nzahl 3 gives
    // one header line plus three message lines, while 2.5 or 9 gives no lines at all.
    for (int n = 1; n <= 8; ++n) {
        if (!nzahl.is_number() || !rt::eq(nzahl, n)) continue;
        lines.push_back(rt::SPACE(80) + (p_wnr.is_text() ? p_wnr.text() : std::string()) + rt::SPACE(3));
        for (int i = 0; i < n; ++i)
            lines.push_back(i < static_cast<int>(nachrichten.size()) ? nachrichten[i] : rt::Value());
        break;
    }
    return lines;
}

bool NBOX(const rt::Value& p_wartezeit, const rt::Value& p_wnr, const rt::Value& nzahl,
          const std::vector<rt::Value>& nachrichten) {
    rt::Frame f("NBOX");
    std::vector<rt::Value> lines = nbox_lines(p_wnr, nzahl, nachrichten);
    if (lines.empty()) return true;
    rt::Array list = rt::array();
    for (auto& l : lines) rt::AADD(list, l);
    namespace arg = kit::msgbox_arg;
    std::vector<rt::Value> args(arg::Count);
    // The kit numbers its argument slots from 1, so slot n is stored at args[n - 1]; every slot
    // not set here stays NIL.
    auto at = [&args](int n) -> rt::Value& { return args[n - 1]; };
    at(arg::Lines) = list;
    at(arg::Wait) = p_wartezeit;
    at(arg::Question) = false;
    // The font slot is filled only when textfont1 exists, so a run without VARINIT still works.
    at(arg::Font) = rt::is_var("textfont1") ? rt::mvar("textfont1") : rt::Value();
    for (int n : {arg::Flag16, arg::Flag17, arg::Flag20}) at(n) = false;
    kit::DC_MSGBOX(std::span<const rt::Value>(args));
    return true;
}

bool MEMZEIGE() {
    rt::Frame f("MEMZEIGE");
    double mem = rt::MEMORY(0);
    rt::assign("wnr", "S9003   ");
    // The memory value is truncated and trimmed, so 123456.7 is shown as "123456".
    NBOX(rt::get("wz"), rt::get("wnr"), 1, {"Hauptspeicher: " + rt::ALLTRIM(rt::STR(rt::INT(mem)))});
    return true;
}

}  // namespace forms
