/*
 * Shows a one-line notice, either the given text or the default, in the timed box after setting
 * wnr to "S9014   ".
 */
#include "frame/module_notice.h"

#include "forms/message_box.h"
#include "runtime/cp850.h"
#include "runtime/variables.h"

namespace frame {

bool MODULSPERRE(std::optional<rt::Value> msg) {
    rt::Frame f("MODULSPERRE");
    rt::Value text = msg ? *msg : rt::Value("Modul wird überarbeitet "_cp);
    rt::assign("wnr", "S9014   ");
    forms::NBOX(6, rt::get("wnr"), 1, {text});
    return true;
}

}  // namespace frame
