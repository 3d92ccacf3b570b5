/*
 * Stores the chosen language number (101 until DC_LANGSET changes it) and maps the kit's text
 * numbers to their texts.
 */
#include "kit/lang_texts.h"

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

// The stored language is not read here, so every language number gets the same texts.
std::string DC_LANGMSG(int n) {
    switch (n) {
        case langmsg::Ok: return "&OK";
        case langmsg::Cancel: return "&Abbrechen";
        case langmsg::Yes: return "&Ja";
        case langmsg::Help: return "&Hilfe";
        case langmsg::No: return "&Nein";
        case langmsg::Quit: return "&Beenden";
        case langmsg::Save: return "&Speichern";
        case langmsg::Lines: return "Zeilen";
        case langmsg::Columns: return "Spalten";
        case langmsg::Line: return "Zeile";
        case langmsg::Column: return "Spalte";
        case langmsg::Retry: return "Wiederholen";
        case langmsg::Error: return "Fehler";
        // Any number outside langmsg gives an empty text.
        default: return "";
    }
}

}  // namespace kit
