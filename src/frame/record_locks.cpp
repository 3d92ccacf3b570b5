#include "frame/record_locks.h"

#include <optional>
#include <string>

#include "dbf/xbase.h"
#include "frame/netmelde.h"
#include "kit/key_bindings.h"
#include "kit/wait_notice.h"
#include "runtime/variables.h"

namespace frame {

namespace {
bool netz() { return rt::mvar("netz").truthy(); }
double locktime() {
    rt::Value v = rt::mvar("locktime");
    return v.is_number() ? v.num() : 0;
}

// Tries up to locktime times, waiting between tries; the lock prompt (what, then the alias)
// comes after the ninth failure, whatever locktime says, and a "go on" there starts anew.
template <class Attempt>
bool retry(Attempt attempt, double wait, const std::string& what) {
    int netzahl = 0;
    // From the first refusal the user sees what is waited for, until the prompt or the end.
    std::optional<kit::WaitNotice> notice;
    while (netzahl < locktime()) {
        if (attempt()) return true;
        if (!notice) notice.emplace(lock_wait_line(what + db::ALIAS()));
        kit::INKEY(wait);
        ++netzahl;
        if (netzahl == 9) {
            notice.reset();
            if (!NETMELDE("J", what + db::ALIAS())) return false;
            netzahl = 0;
        }
    }
    return false;
}
}  // namespace

bool RECLOCK() {
    rt::Frame f("RECLOCK");
    if (!netz()) return true;
    return retry([] { return db::RLOCK(); }, 0.5, "Satz in ");
}

bool ADDREC() {
    rt::Frame f("ADDREC");
    if (!netz()) {
        db::DBAPPEND();
        return true;
    }
    return retry(
        [] {
            db::DBAPPEND();
            if (!db::NETERR()) return true;
            RECLOCK();
            return false;
        },
        1, "Neuer Satz in ");
}

bool FILLOCK() {
    rt::Frame f("FILLOCK");
    if (!netz()) return true;
    return retry([] { return db::FLOCK(); }, 1, "Datei ");
}

bool UNLOCKE() {
    db::DBUNLOCK();
    return true;
}

}  // namespace frame
