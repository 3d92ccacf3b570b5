#include "lang_texts.h"

#include "runtime/cp850.h"

namespace kit {

namespace {
int& language() {
    static int l = 101;
    return l;
}
}  // namespace

void DC_LANGSET(int l) { language() = l; }
int DC_LANGGET() { return language(); }

std::string DC_LANGMSG(int n) {
    switch (n) {
        case 1001: return "&OK";
        case 1002: return "&Abbrechen";
        case 1003: return "&Ja";
        case 1004: return "&Hilfe";
        case 1005: return "&Nein";
        case 1011: return "&Beenden";
        case 3008: return "&Speichern";
        case 4017: return "Zeilen";
        case 4018: return "Spalten";
        case 4019: return "Zeile";
        case 4020: return "Spalte";
        case 5001: return "Wiederholen";
        case 5002: return "Fehler";
        default: return "";
    }
}

}  // namespace kit
