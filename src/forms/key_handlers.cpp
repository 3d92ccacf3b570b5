#include "forms/key_handlers.h"

#include "dbf/xbase.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace forms {

namespace {
constexpr int kKeyboard = 1048580;
constexpr int kEnter = 13, kEsc = 27, kTab = 9, kShiftTab = 131081;
constexpr int kPgUp = 65569, kPgDn = 65570, kUp = 65574, kDown = 65576;
constexpr int kCtrlC = 3, kCtrlX = 24;

// The key code of a keyboard event, or -1 for any other event.
int key_of(const rt::Value& nEvent, const rt::Value& mp1) {
    if (!nEvent.is_number() || nEvent.num() != kKeyboard || !mp1.is_number()) return -1;
    return static_cast<int>(mp1.num());
}

// The letter test compares the upper-case character of the key code; codes above 255
// (navigation keys) are no character and match no letter.
bool is_letter(int key, const char* letter) {
    if (key < 0 || key > 255) return false;
    return rt::eq(rt::UPPER(rt::CHR(key)), letter);
}

double num_of(std::string_view name) {
    rt::Value v = rt::get(name);
    return v.is_number() ? v.num() : 0;
}
}  // namespace

int MYHANDLERPGDN(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                  const rt::Value&, const rt::Value&, rt::Value&) {
    int k = key_of(nEvent, mp1);
    if (k == kPgDn) return 6;
    if (k == kTab) return 8;
    if (k == kShiftTab) return 7;
    if (k == kDown) return 8;
    if (k == kUp) return 7;
    return 1;
}

int MYHANDLERTAB(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                 const rt::Value&, const rt::Value&, rt::Value&) {
    int k = key_of(nEvent, mp1);
    if (k == kPgDn) return 6;
    if (k == kPgUp) return 6;
    if (k == kTab) return 8;
    if (k == kShiftTab) return 7;
    if (k == kDown) return 8;
    if (k == kUp) return 7;
    if (k == kEsc) return 5;
    if (k == kCtrlC) return 6;
    return 1;
}

int MYHANDLEROK(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                const rt::Value&, const rt::Value&, rt::Value&) {
    rt::Frame f("MYHANDLEROK");
    int k = key_of(nEvent, mp1);
    if (k == kEsc) {
        rt::assign("esca", true);
        return 5;
    }
    if (k == kEnter) return 6;
    if (is_letter(k, "O")) {
        rt::assign("auswahl1", rt::get("auswahl"));
        return 6;
    }
    if (k == kPgDn) return 6;
    return 1;
}

int MYHANDLER3(const rt::Value&, const rt::Value&, const rt::Value&, const rt::Value&, const rt::Value&,
               const rt::Value&, rt::Value&) {
    return 1;
}

int MYHANDLER4(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
               const rt::Value&, const rt::Value&, rt::Value&) {
    rt::Frame f("MYHANDLER4");
    int k = key_of(nEvent, mp1);
    if (k == kEsc) {
        rt::assign("esca", true);
        rt::assign("persnrsuch", rt::get("persnr"));
        return 5;
    }
    // The customer number is copied on every call, other events included.
    rt::assign("persnrsuch", rt::get("persnr"));
    if (k == kEnter) return 6;
    return 1;
}

int MYHANDLERE(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
               const rt::Value&, const rt::Value&, rt::Value&) {
    int k = key_of(nEvent, mp1);
    if (k == kEnter) return 12;
    if (k == kTab) return 12;
    return 1;
}

int MYHANDLEREPFU(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                  const rt::Value&, const rt::Value&, rt::Value&) {
    rt::Frame f("MYHANDLEREPFU");
    int k = key_of(nEvent, mp1);
    if (k == kEnter) {
        rt::assign("artsuchdf", db::fget(rt::Value(1), "ARTSCH"));
        return 6;
    }
    if (k == kEsc) {
        rt::assign("artsuchdf", rt::get("artsch"));
        rt::assign("esca", true);
        return 5;
    }
    if (k == kCtrlX) {
        rt::assign("auswahl", num_of("auswahl") + 1);
        return 1;
    }
    if (is_letter(k, "E")) {
        // The browse object of oVBrowse redraws its rows; the program has no browse
        // form, so the variable is only read here (it must exist, as for the caller).
        (void)rt::get("oVBrowse");
        return 1;
    }
    return 1;
}

int MYHANDLERRADIO(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                   const rt::Value&, const rt::Value&, rt::Value&) {
    rt::Frame f("MYHANDLERRADIO");
    int k = key_of(nEvent, mp1);
    auto choose = [](rt::Value v) {
        rt::assign("auswahl1", std::move(v));
        return 6;
    };
    if (k == kEnter) return choose(rt::get("auswahl"));
    if (k == kEsc) {
        rt::assign("esca", true);
        return 5;
    }
    if (is_letter(k, "A")) return choose(3);
    if (is_letter(k, "L")) return choose(5);
    if (is_letter(k, "1")) return choose(1);
    if (is_letter(k, "2")) return choose(2);
    if (is_letter(k, "V")) return choose(4);
    if (is_letter(k, "M")) return choose(6);
    if (is_letter(k, "S")) return choose(7);
    if (is_letter(k, "B")) return choose(8);
    if (is_letter(k, "O")) return choose(rt::get("auswahl"));
    if (k == kPgDn) return choose(rt::get("auswahl"));
    if (k == kTab || k == kDown) {
        rt::assign("auswahl1", num_of("auswahl1") + 1);
        return 8;
    }
    if (k == kShiftTab || k == kUp) {
        rt::assign("auswahl1", num_of("auswahl1") - 1);
        return 7;
    }
    // The further addition of an undeclared variable "a" is left out: nothing defines it.
    return 1;
}

int MYHANDLERVT1(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value&, const rt::Value&,
                 const rt::Value&, const rt::Value&, rt::Value&) {
    int k = key_of(nEvent, mp1);
    if (k == kEnter) return 6;
    if (k == kEsc) return 5;
    return 1;
}

}  // namespace forms
