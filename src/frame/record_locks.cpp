#include "frame/record_locks.h"

#include "dbf/xbase.h"
#include "frame/netmelde.h"
#include "kit/key_bindings.h"
#include "runtime/variables.h"

namespace frame {

namespace {
bool netz() { return rt::mvar("netz").truthy(); }
double locktime() {
    rt::Value v = rt::mvar("locktime");
    return v.is_number() ? v.num() : 0;
}
}  // namespace

bool RECLOCK() {
    rt::Frame f("RECLOCK");
    int netzahl = 0;
    if (!netz()) return true;
    while (netzahl < locktime()) {
        if (db::RLOCK()) return true;
        kit::INKEY(0.5);
        ++netzahl;
        // The prompt comes after the ninth failure, whatever locktime says.
        if (netzahl == 9) {
            if (!NETMELDE("J", "Satz in " + db::ALIAS())) return false;
            netzahl = 0;
        }
    }
    return false;
}

bool ADDREC() {
    rt::Frame f("ADDREC");
    int netzahl = 0;
    if (!netz()) {
        db::DBAPPEND();
        return true;
    }
    while (netzahl < locktime()) {
        db::DBAPPEND();
        if (!db::NETERR()) return true;
        RECLOCK();
        kit::INKEY(1);
        ++netzahl;
        if (netzahl == 9) {
            if (!NETMELDE("J", "Neuer Satz in " + db::ALIAS())) return false;
            netzahl = 0;
        }
    }
    return false;
}

bool FILLOCK() {
    rt::Frame f("FILLOCK");
    int netzahl = 0;
    if (!netz()) return true;
    while (netzahl < locktime()) {
        if (db::FLOCK()) return true;
        kit::INKEY(1);
        ++netzahl;
        if (netzahl == 9) {
            if (!NETMELDE("J", "Datei " + db::ALIAS())) return false;
            netzahl = 0;
        }
    }
    return false;
}

bool UNLOCKE() {
    db::DBUNLOCK();
    return true;
}

}  // namespace frame
