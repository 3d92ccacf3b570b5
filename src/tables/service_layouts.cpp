/*
 * Appends the field lists of the service tables to the selected structure table, one fixed layout
 * per procedure. Each field is one SATZ call in record order, and each procedure returns true.
 * Most widths are constants. KD12 takes two text widths from the runtime variable kdartlaenge at
 * the moment it is called. KD28 reuses the capture record's device groups with widths of its own.
 * Fields of type M are 10 wide.
 */
#include "tables/service_layouts.h"

#include "runtime/variables.h"
#include "tables/capture_layouts.h"
#include "tables/satz.h"

namespace tables {

// A 15-character key, a 40-character text and a memo give a record length of 15 + 40 + 10 + 1 =
// 66.
bool KD1() {
    SATZ("ARTSCH", "C", 15, 0);
    SATZ("ARTTEXT1", "C", 40, 0);
    SATZ("BAUSTEIN", "M", 10, 0);
    return true;
}

// Field for field the same as KD1, so a change to one layout does not reach the other.
bool KD10() {
    SATZ("ARTSCH", "C", 15, 0);
    SATZ("ARTTEXT1", "C", 40, 0);
    SATZ("BAUSTEIN", "M", 10, 0);
    return true;
}

// Has 17 fields. PREIS1 to PREIS3 are three fields of width 7 with 2 decimals, each at most
// 9999.99.
bool KD2() {
    SATZ("ARTSCH", "C", 15, 0);
    SATZ("PE", "N", 4, 0);
    SATZ("ME", "C", 4, 0);
    SATZ("RG", "C", 6, 0);
    SATZ("KG", "C", 6, 0);
    SATZ("ARTTEXT1", "C", 40, 0);
    SATZ("ARTTEXT2", "C", 40, 0);
    SATZ("PREIS1", "N", 7, 2);
    SATZ("PREIS2", "N", 7, 2);
    SATZ("PREIS3", "N", 7, 2);
    SATZ("PREISDAT", "D", 8, 0);
    SATZ("FORMULAR", "C", 1, 0);
    SATZ("LOHN", "N", 7, 2);
    // Width 8 with 3 decimals holds at most 9999.999.
    SATZ("MIN", "N", 8, 3);
    SATZ("LIEFERER", "C", 2, 0);
    SATZ("TKZ1", "C", 1, 0);
    SATZ("BESTAND", "N", 7, 2);
    return true;
}

bool KD12() {
    // The text lines take their width from the service defaults.
    const int kdartlaenge = static_cast<int>(rt::get("kdartlaenge").num());
    SATZ("M", "C", 1, 0);
    SATZ("APOS", "N", 6, 0);
    SATZ("EPOS", "C", 7, 0);
    SATZ("TEIL", "C", 3, 0);
    SATZ("ARTSCH", "C", 15, 0);
    // Both text lines take the width read above, so a different kdartlaenge gives a different
    // layout, whereas KD2's texts stay fixed at 40.
    SATZ("ARTTEXT1", "C", kdartlaenge, 0);
    SATZ("ARTTEXT2", "C", kdartlaenge, 0);
    SATZ("LIEFERER", "C", 2, 0);
    SATZ("GA", "C", 1, 0);
    SATZ("MENGE", "N", 7, 2);
    SATZ("ME", "C", 4, 0);
    SATZ("MIN", "N", 6, 1);
    SATZ("MIN2", "N", 3, 0);
    // Width 6 with 4 decimals leaves one digit before the point, so at most 9.9999.
    SATZ("PMIN", "N", 6, 4);
    SATZ("LOHN", "N", 9, 2);
    SATZ("BPREIS", "N", 10, 2);
    SATZ("ARTDAT", "C", 1, 0);
    return true;
}

// A 20-character key SCHL, the memo INFO and three character fields give a record length of 20 +
// 10 + 30 + 15 + 15 + 1 = 91.
bool KD11() {
    SATZ("SCHL", "C", 20, 0);
    SATZ("INFO", "M", 10, 0);
    SATZ("HILFTEXT", "C", 30, 0);
    SATZ("BEREICH", "C", 15, 0);
    SATZ("ABT", "C", 15, 0);
    return true;
}

// Has 18 fields. PERSNR is 5 characters wide, as in the capture record.
bool KD8() {
    SATZ("PERSNR", "C", 5, 0);
    SATZ("VORGANG", "C", 5, 0);
    SATZ("PREISKZ", "C", 1, 0);
    // Width 5 with 3 decimals holds at most 9.999.
    SATZ("KDRABATT", "N", 5, 3);
    SATZ("OBNR", "C", 3, 0);
    SATZ("WARTBETRAG", "N", 7, 2);
    SATZ("WARTMONAT", "C", 2, 0);
    SATZ("WARTMUST", "C", 10, 0);
    SATZ("REPMUST", "C", 10, 0);
    SATZ("RECHFORM", "C", 10, 0);
    SATZ("WFORM", "C", 10, 0);
    SATZ("USTZ", "N", 4, 1);
    SATZ("LOHN", "N", 7, 2);
    // FFZ, SZ1 and SK1 repeat the types and widths of the fields of the same names in KD3.
    SATZ("FFZ", "N", 2, 0);
    SATZ("SZ1", "N", 2, 0);
    SATZ("SK1", "N", 3, 1);
    SATZ("SK", "C", 1, 0);
    SATZ("SKVORGAB", "C", 1, 0);
    return true;
}

bool KD9() {
    SATZ("MUSTNR", "C", 12, 0);
    SATZ("MUSTTEXT", "C", 30, 0);
    SATZ("OBJEKT", "C", 30, 0);
    SATZ("PERSNR", "C", 5, 0);
    SATZ("DATEIEX", "C", 1, 0);
    return true;
}

// A 5-character PERSNR, as in the capture record, with one memo PAPER gives a record length of 16.
bool KD20() {
    SATZ("PERSNR", "C", 5, 0);
    SATZ("PAPER", "M", 10, 0);
    return true;
}

// The same memo, keyed by an 8-character OBNR of the capture record's width, gives a record length
// of 19.
bool KD21() {
    SATZ("OBNR", "C", 8, 0);
    SATZ("PAPER", "M", 10, 0);
    return true;
}

// The widths sum to 529, of which the four 100-character remark fields take 400, so the record
// length is 530.
bool KD22() {
    SATZ("OBAUF", "C", 12, 0);
    SATZ("OBAUFNAM", "C", 25, 0);
    SATZ("OBAUFOB", "C", 30, 0);
    SATZ("DATUM", "D", 8, 0);
    SATZ("AUFBEMERK", "C", 100, 0);
    SATZ("KDBEMERK1", "C", 100, 0);
    SATZ("KDBEMERK2", "C", 100, 0);
    SATZ("KDBEMERK3", "C", 100, 0);
    SATZ("TERMIN", "D", 8, 0);
    SATZ("MK", "C", 5, 0);
    SATZ("ERL", "L", 1, 0);
    SATZ("WARTMUST", "C", 10, 0);
    SATZ("REPMUST", "C", 10, 0);
    SATZ("RECHFORM", "C", 10, 0);
    SATZ("HART", "C", 1, 0);
    SATZ("RECHDAT", "D", 8, 0);
    SATZ("VH", "C", 1, 0);
    return true;
}

// KD13 and KD14 give PERSOBDAT, OBNR and KDAUFTRAG the same widths (15, 8, 10). FEHLER1 and
// FEHLER2, however, are 70 characters here and 60 in KD14.
bool KD13() {
    SATZ("PERSOBDAT", "C", 15, 0);
    SATZ("OBNR", "C", 8, 0);
    SATZ("SART", "C", 1, 0);
    SATZ("KDAUFTRAG", "C", 10, 0);
    // Width 3 with no decimals holds 0 to 999.
    SATZ("ZEIT", "N", 3, 0);
    SATZ("KM", "N", 3, 0);
    SATZ("KOSTEN", "N", 7, 2);
    SATZ("FEHLER1", "C", 70, 0);
    SATZ("FEHLER2", "C", 70, 0);
    SATZ("MONTNAME", "C", 5, 0);
    SATZ("MONTEUR", "C", 15, 0);
    SATZ("MATERIAL1", "N", 7, 2);
    SATZ("MATERIAL2", "N", 7, 2);
    SATZ("LOHN2", "N", 7, 2);
    SATZ("DATUM", "D", 8, 0);
    return true;
}

bool KD14() {
    SATZ("PERSOBDAT", "C", 15, 0);
    SATZ("OBNR", "C", 8, 0);
    SATZ("KDAUFTRAG", "C", 10, 0);
    SATZ("MONTNAME", "C", 5, 0);
    SATZ("INFO", "M", 10, 0);
    SATZ("FEHLER1", "C", 60, 0);
    SATZ("FEHLER2", "C", 60, 0);
    SATZ("DATUM", "D", 8, 0);
    SATZ("TERMIN", "D", 8, 0);
    SATZ("ERL", "L", 1, 0);
    return true;
}

bool KD27() {
    // Width 6 with no decimals holds at most 999999.
    SATZ("LFD", "N", 6, 0);
    SATZ("DATUM", "D", 8, 0);
    SATZ("WARTDAT", "D", 8, 0);
    SATZ("OBAUF", "C", 12, 0);
    SATZ("HART", "C", 1, 0);
    SATZ("OBADR1", "C", 30, 0);
    SATZ("OBADR3", "C", 30, 0);
    SATZ("OBPLZ", "C", 8, 0);
    SATZ("OBORT", "C", 30, 0);
    SATZ("OBTEL", "C", 20, 0);
    SATZ("MONTNAME", "C", 5, 0);
    SATZ("APOS", "N", 3, 0);
    SATZ("PLAN", "C", 5, 0);
    SATZ("MIN", "N", 3, 0);
    SATZ("T1", "C", 5, 0);
    SATZ("T2", "C", 5, 0);
    SATZ("KURZBEM", "C", 30, 0);
    SATZ("BEM", "M", 10, 0);
    SATZ("STATUS", "C", 1, 0);
    return true;
}

// 21 fields, then the 36 device inputs, then WARTBETRAG: 58 fields in all.
bool KD28() {
    SATZ("M", "C", 1, 0);
    SATZ("LINK", "C", 1, 0);
    SATZ("INTERVALL", "N", 2, 0);
    SATZ("HART", "C", 1, 0);
    SATZ("WARTNEUDAT", "D", 8, 0);
    SATZ("WARTDAT", "D", 8, 0);
    SATZ("KURZNAME", "C", 30, 0);
    SATZ("MK", "C", 5, 0);
    SATZ("KDTEL", "C", 16, 0);
    SATZ("KDFAX", "C", 16, 0);
    SATZ("OBNR", "C", 8, 0);
    SATZ("OBADR1", "C", 30, 0);
    SATZ("OBADR2", "C", 30, 0);
    SATZ("OBADR3", "C", 30, 0);
    SATZ("OBPLZ", "C", 8, 0);
    SATZ("OBORT", "C", 20, 0);
    SATZ("OBORT2", "C", 20, 0);
    SATZ("OBKFZ", "C", 3, 0);
    SATZ("OBTEL", "C", 16, 0);
    SATZ("OBFAX", "C", 16, 0);
    SATZ("OBFUNK", "C", 16, 0);
    // The capture record's device groups under the same names, with widths of their own.
    add_device_groups({15, 15, 15, 4, 15, 7});
    SATZ("WARTBETRAG", "N", 7, 2);
    return true;
}

// Six 14-character titles and two 40-character texts give a record length of 84 + 80 + 1 = 165.
bool KD6() {
    SATZ("TITEL1", "C", 14, 0);
    SATZ("TITEL2", "C", 14, 0);
    SATZ("TITEL3", "C", 14, 0);
    SATZ("TITEL4", "C", 14, 0);
    SATZ("TITEL5", "C", 14, 0);
    SATZ("TITEL6", "C", 14, 0);
    SATZ("MASKTEXT", "C", 40, 0);
    SATZ("V723", "C", 40, 0);
    return true;
}

bool KD18() {
    SATZ("formname", "C", 10, 0);
    SATZ("nr", "N", 2, 0);
    SATZ("zeile", "N", 2, 0);
    SATZ("spalte", "N", 3, 0);
    SATZ("var", "C", 40, 0);
    SATZ("typ", "C", 1, 0);
    SATZ("vtyp", "C", 1, 0);
    return true;
}

// drucker, vorschau and dauswahl each come three times. FIKO21 to FIKO40 continue the numbering of
// KD4's FIKO1 to FIKO20, but are 10 characters wide, not 1.
bool KD19() {
    SATZ("drucker1", "C", 8, 0);
    SATZ("drucker2", "C", 8, 0);
    SATZ("drucker3", "C", 8, 0);
    SATZ("schacht", "C", 1, 0);
    SATZ("vorschau1", "C", 1, 0);
    SATZ("vorschau2", "C", 1, 0);
    SATZ("vorschau3", "C", 1, 0);
    // Width 1 with no decimals holds 0 to 9.
    SATZ("kopiezahl", "N", 1, 0);
    SATZ("dauswahl", "C", 1, 0);
    SATZ("dauswahl2", "C", 1, 0);
    SATZ("dauswahl3", "C", 1, 0);
    SATZ("pdfdruck", "C", 1, 0);
    SATZ("meldung", "N", 2, 0);
    SATZ("FIKO21", "C", 10, 0);
    SATZ("FIKO22", "C", 10, 0);
    SATZ("FIKO23", "C", 10, 0);
    SATZ("FIKO24", "C", 10, 0);
    SATZ("FIKO25", "C", 10, 0);
    SATZ("FIKO26", "C", 10, 0);
    SATZ("FIKO27", "C", 10, 0);
    SATZ("FIKO28", "C", 10, 0);
    SATZ("FIKO29", "C", 10, 0);
    SATZ("FIKO30", "C", 10, 0);
    SATZ("FIKO31", "C", 10, 0);
    SATZ("FIKO32", "C", 10, 0);
    SATZ("FIKO33", "C", 10, 0);
    SATZ("FIKO34", "C", 10, 0);
    SATZ("FIKO35", "C", 10, 0);
    SATZ("FIKO36", "C", 10, 0);
    SATZ("FIKO37", "C", 10, 0);
    SATZ("FIKO38", "C", 10, 0);
    SATZ("FIKO39", "C", 10, 0);
    SATZ("FIKO40", "C", 10, 0);
    return true;
}

// After AUFTRAG, HART and DATUM, every field but TYPE comes as a TEIL field followed by a VOLL
// field of the same type and width.
bool KD24() {
    SATZ("AUFTRAG", "C", 12, 0);
    SATZ("HART", "C", 1, 0);
    SATZ("DATUM", "D", 8, 0);
    SATZ("DUESETEIL", "C", 20, 0);
    SATZ("DUESEVOLL", "C", 20, 0);
    SATZ("GALLTEIL", "N", 6, 2);
    SATZ("GALLVOLL", "N", 6, 2);
    SATZ("TYPE", "C", 3, 0);
    SATZ("WINKELTEIL", "N", 2, 0);
    SATZ("WINKELVOLL", "N", 2, 0);
    SATZ("DRUCKTEIL", "N", 5, 1);
    SATZ("DRUCKVOLL", "N", 5, 1);
    SATZ("NO2TEIL", "N", 6, 2);
    SATZ("NO2VOLL", "N", 6, 2);
    SATZ("CO2TEIL", "N", 6, 2);
    SATZ("CO2VOLL", "N", 6, 2);
    SATZ("ABGASTEIL", "N", 3, 0);
    SATZ("ABGASVOLL", "N", 3, 0);
    SATZ("KESSELTEIL", "N", 3, 0);
    SATZ("KESSELVOLL", "N", 3, 0);
    SATZ("RUSSTEIL", "C", 3, 0);
    SATZ("RUSSVOLL", "C", 3, 0);
    SATZ("ZUGTEIL", "N", 5, 2);
    SATZ("ZUGVOLL", "N", 5, 2);
    SATZ("MBARTEIL", "N", 5, 2);
    SATZ("MBARVOLL", "N", 5, 2);
    SATZ("ABVERLTEIL", "N", 5, 2);
    SATZ("ABVERLVOLL", "N", 5, 2);
    return true;
}

// Same three leading fields as KD24, then only pairs, each ending in TL or TEIL before VO or VOLL,
// both of one width.
bool KD25() {
    SATZ("AUFTRAG", "C", 12, 0);
    SATZ("HART", "C", 1, 0);
    SATZ("DATUM", "D", 8, 0);
    SATZ("DUESETEIL", "C", 20, 0);
    SATZ("DUESEVOLL", "C", 20, 0);
    SATZ("GDURCHSTL", "N", 5, 1);
    SATZ("GDURCHSVO", "N", 5, 1);
    SATZ("GFLVORTL", "N", 4, 1);
    SATZ("GFLVORVO", "N", 4, 1);
    SATZ("GFLNACHTL", "N", 4, 1);
    SATZ("GFLNACHVO", "N", 4, 1);
    SATZ("GCO2TEIL", "N", 5, 2);
    SATZ("GCO2VOLL", "N", 5, 2);
    SATZ("GCOTEIL", "N", 5, 2);
    SATZ("GCOVOLL", "N", 5, 2);
    SATZ("GABGASTL", "N", 3, 0);
    SATZ("GABGASVO", "N", 3, 0);
    SATZ("GZUGTEIL", "N", 5, 2);
    SATZ("GZUGVOLL", "N", 5, 2);
    SATZ("GMBARTL", "N", 5, 2);
    SATZ("GMBARVO", "N", 5, 2);
    SATZ("DMBARTL", "N", 4, 1);
    SATZ("DMBARVO", "N", 4, 1);
    SATZ("UESTRTL", "N", 4, 1);
    SATZ("UESTRVO", "N", 4, 1);
    return true;
}

// Same three leading fields as KD24 and KD25, then eight numeric fields that do not come in pairs.
bool KD26() {
    SATZ("AUFTRAG", "C", 12, 0);
    SATZ("HART", "C", 1, 0);
    SATZ("DATUM", "D", 8, 0);
    SATZ("FSTAUBAB", "N", 5, 1);
    SATZ("FCOAB", "N", 6, 1);
    SATZ("FOAB", "N", 4, 1);
    SATZ("FTKESSEL", "N", 3, 0);
    SATZ("FTABGAS", "N", 3, 0);
    SATZ("FPROZSTO", "N", 5, 1);
    SATZ("FPROZABG", "N", 5, 1);
    SATZ("FDIFFHPA", "N", 5, 1);
    return true;
}

}  // namespace tables
