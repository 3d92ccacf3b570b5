/*
 * Key handlers for form loops. Each one turns a keyboard event's key code, read through key_of,
 * into a kit::action. Any other key, and any non-keyboard event, gives Default. Several handlers
 * also write runtime variables by name before returning: esca on Esc, auswahl1 for a chosen
 * option, and persnrsuch, artsuchdf and auswahl. The outcome therefore lies in those variables as
 * well as in the returned action. Every handler that touches variables first opens an rt::Frame
 * named after itself.
 */
#include "forms/key_handlers.h"

#include "dbf/xbase.h"
#include "kit/event.h"
#include "kit/form_runner.h"
#include "kit/keys.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace forms {

namespace {
using namespace kit::action;
using kit::kKeyDown, kit::kKeyEnter, kit::kKeyEsc, kit::kKeyPgDn, kit::kKeyPgUp, kit::kKeyShiftTab, kit::kKeyTab,
    kit::kKeyUp;
constexpr int kKeyCtrlC = kit::key_ctrl('C'), kKeyCtrlX = kit::key_ctrl('X');

// The key code of a keyboard event, or -1 for any other event.
int key_of(const rt::Value& nEvent, const rt::Value& mp1) {
    // Returning -1 matches no key constant and no letter, so a non-keyboard event or a non-numeric
    // mp1 falls through to Default in every handler.
    if (!nEvent.is_number() || nEvent.num() != kit::kEvKeyboard || !mp1.is_number()) return -1;
    return static_cast<int>(mp1.num());
}

// The letter test compares the upper-case character of the key code; codes above 255
// (navigation keys) are no character and match no letter.
bool is_letter(int key, const char* letter) {
    if (key < 0 || key > 255) return false;
    // Case is ignored: key 97 gives CHR "a", and UPPER makes it "A", which equals the letter "A".
    // Digit keys such as '1' pass through UPPER unchanged.
    return rt::eq(rt::UPPER(rt::CHR(key)), letter);
}

double num_of(std::string_view name) {
    // A missing or non-numeric variable counts as 0, so the first increment of such a counter
    // yields 1.
    rt::Value v = rt::get(name);
    return v.is_number() ? v.num() : 0;
}
}  // namespace

int MYHANDLERPGDN(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                  const rt::Value&, const rt::Value&, rt::Value&) {
    int k = key_of(nEvent, mp1);
    if (k == kKeyPgDn) return Accept;
    if (k == kKeyTab) return Next;
    if (k == kKeyShiftTab) return Previous;
    if (k == kKeyDown) return Next;
    if (k == kKeyUp) return Previous;
    return Default;
}

int MYHANDLERTAB(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                 const rt::Value&, const rt::Value&, rt::Value&) {
    int k = key_of(nEvent, mp1);
    // Unlike MYHANDLERPGDN, Page Up and Ctrl+C also accept here and Esc cancels.
    if (k == kKeyPgDn) return Accept;
    if (k == kKeyPgUp) return Accept;
    if (k == kKeyTab) return Next;
    if (k == kKeyShiftTab) return Previous;
    if (k == kKeyDown) return Next;
    if (k == kKeyUp) return Previous;
    if (k == kKeyEsc) return Cancel;
    if (k == kKeyCtrlC) return Accept;
    return Default;
}

int MYHANDLEROK(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                const rt::Value&, const rt::Value&, rt::Value&) {
    rt::Frame f("MYHANDLEROK");
    int k = key_of(nEvent, mp1);
    if (k == kKeyEsc) {
        // esca records that the form was left with Esc; it is set before Cancel is returned.
        rt::assign("esca", true);
        return Cancel;
    }
    if (k == kKeyEnter) return Accept;
    if (is_letter(k, "O")) {
        // Letter O copies the current auswahl into auswahl1 before accepting, while Enter and Page
        // Down accept without touching auswahl1.
        rt::assign("auswahl1", rt::get("auswahl"));
        return Accept;
    }
    if (k == kKeyPgDn) return Accept;
    return Default;
}

int MYHANDLER3(const rt::Value&, const rt::Value&, const rt::Value&, const rt::Value&, const rt::Value&,
               const rt::Value&, rt::Value&) {
    return Default;
}

int MYHANDLER4(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
               const rt::Value&, const rt::Value&, rt::Value&) {
    rt::Frame f("MYHANDLER4");
    int k = key_of(nEvent, mp1);
    if (k == kKeyEsc) {
        rt::assign("esca", true);
        // On Esc, persnr is copied into persnrsuch before cancelling, as on every other path
        // through this handler.
        rt::assign("persnrsuch", rt::get("persnr"));
        return Cancel;
    }
    // The customer number is copied on every call, other events included.
    rt::assign("persnrsuch", rt::get("persnr"));
    if (k == kKeyEnter) return Accept;
    return Default;
}

int MYHANDLERE(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
               const rt::Value&, const rt::Value&, rt::Value&) {
    int k = key_of(nEvent, mp1);
    // Enter and Tab both yield Confirm rather than Accept; every other key is left to default
    // handling.
    if (k == kKeyEnter) return Confirm;
    if (k == kKeyTab) return Confirm;
    return Default;
}

int MYHANDLEREPFU(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                  const rt::Value&, const rt::Value&, rt::Value&) {
    rt::Frame f("MYHANDLEREPFU");
    int k = key_of(nEvent, mp1);
    if (k == kKeyEnter) {
        // On Enter, artsuchdf takes the ARTSCH value from db::fget with argument 1. On Esc it
        // takes the artsch variable instead.
        rt::assign("artsuchdf", db::fget(rt::Value(1), "ARTSCH"));
        return Accept;
    }
    if (k == kKeyEsc) {
        rt::assign("artsuchdf", rt::get("artsch"));
        rt::assign("esca", true);
        return Cancel;
    }
    if (k == kKeyCtrlX) {
        // Ctrl+X counts auswahl up by one, so a missing value gives 1. The key still gets default
        // handling.
        rt::assign("auswahl", num_of("auswahl") + 1);
        return Default;
    }
    if (is_letter(k, "E")) {
        // The browse object of oVBrowse redraws its rows; the program has no browse
        // form, so the variable is only read here (it must exist, as for the caller).
        (void)rt::get("oVBrowse");
        return Default;
    }
    return Default;
}

int MYHANDLERRADIO(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                   const rt::Value&, const rt::Value&, rt::Value&) {
    rt::Frame f("MYHANDLERRADIO");
    int k = key_of(nEvent, mp1);
    // Every selecting key goes through choose: it stores the option in auswahl1 and accepts the
    // form.
    auto choose = [](rt::Value v) {
        rt::assign("auswahl1", std::move(v));
        return Accept;
    };
    if (k == kKeyEnter) return choose(rt::get("auswahl"));
    if (k == kKeyEsc) {
        rt::assign("esca", true);
        return Cancel;
    }
    // Letters map to fixed option numbers regardless of case; for example, 'a' or 'A' stores 3 and
    // 'b' stores 8.
    if (is_letter(k, "A")) return choose(3);
    if (is_letter(k, "L")) return choose(5);
    if (is_letter(k, "1")) return choose(1);
    if (is_letter(k, "2")) return choose(2);
    if (is_letter(k, "V")) return choose(4);
    if (is_letter(k, "M")) return choose(6);
    if (is_letter(k, "S")) return choose(7);
    if (is_letter(k, "B")) return choose(8);
    if (is_letter(k, "O")) return choose(rt::get("auswahl"));
    if (k == kKeyPgDn) return choose(rt::get("auswahl"));
    if (k == kKeyTab || k == kKeyDown) {
        // auswahl1 follows the focus move by one step. For example, a non-numeric auswahl1 becomes
        // 1 on Down and -1 on Up.
        rt::assign("auswahl1", num_of("auswahl1") + 1);
        return Next;
    }
    if (k == kKeyShiftTab || k == kKeyUp) {
        rt::assign("auswahl1", num_of("auswahl1") - 1);
        return Previous;
    }
    // The further addition of an undeclared variable "a" is left out: nothing defines it.
    return Default;
}

int MYHANDLERVT1(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                 const rt::Value&, const rt::Value&, rt::Value&) {
    int k = key_of(nEvent, mp1);
    // Enter accepts and Esc cancels; no variables are written.
    if (k == kKeyEnter) return Accept;
    if (k == kKeyEsc) return Cancel;
    return Default;
}

}  // namespace forms
