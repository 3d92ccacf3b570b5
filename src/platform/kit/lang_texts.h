// The kit's own texts by number, in the language chosen with DC_LANGSET (101 German, the
// only language the kit carries; any other number keeps German).
#pragma once

#include <string>

namespace kit {

// The numbers of the kit's texts that DC_LANGMSG gives, with their German text.
namespace langmsg {
inline constexpr int Ok = 1001;       // "&OK"
inline constexpr int Cancel = 1002;   // "&Abbrechen"
inline constexpr int Yes = 1003;      // "&Ja"
inline constexpr int Help = 1004;     // "&Hilfe"
inline constexpr int No = 1005;       // "&Nein"
inline constexpr int Quit = 1011;     // "&Beenden"
inline constexpr int Save = 3008;     // "&Speichern"
inline constexpr int Lines = 4017;    // "Zeilen"
inline constexpr int Columns = 4018;  // "Spalten"
inline constexpr int Line = 4019;     // "Zeile"
inline constexpr int Column = 4020;   // "Spalte"
inline constexpr int Retry = 5001;    // "Wiederholen"
inline constexpr int Error = 5002;    // "Fehler"
}  // namespace langmsg

void DC_LANGSET(int language);
int DC_LANGGET();
// DC_LANGMSG(n): the text of number n (code page 850); "" for a number the kit lacks.
std::string DC_LANGMSG(int n);

}  // namespace kit
