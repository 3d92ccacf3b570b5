/*
 * Appends the field lists of the three company-constant tables to the selected structure table,
 * one fixed layout per procedure. A record's length is the sum of its widths plus one
 * deletion-flag byte.
 */
#include "tables/company_layouts.h"

#include "tables/satz.h"

namespace tables {

// The widths sum to 119: ten 1-character fields, FITEXT with 96, six more 1-character fields, then
// 2 + 2 + 3. That gives the record length of 120.
bool KD3() {
    SATZ("HILFTEXT", "C", 1, 0);
    SATZ("LQ", "C", 1, 0);
    SATZ("SKONTO", "C", 1, 0);
    SATZ("RN", "C", 1, 0);
    SATZ("KN", "C", 1, 0);
    SATZ("EINGABE", "C", 1, 0);
    SATZ("CU", "C", 1, 0);
    SATZ("FDRUCK", "C", 1, 0);
    SATZ("AKOPF", "C", 1, 0);
    SATZ("SUMTEXT", "C", 1, 0);
    SATZ("FITEXT", "C", 96, 0);
    SATZ("ARTAUF", "C", 1, 0);
    SATZ("ARTDAT", "C", 1, 0);
    SATZ("BPREISART", "C", 1, 0);
    SATZ("MUSTLESE", "C", 1, 0);
    SATZ("MUSTER", "C", 1, 0);
    SATZ("RUND", "C", 1, 0);
    SATZ("FFZ", "N", 2, 0);
    SATZ("SZ1", "N", 2, 0);
    // Width 3 with 1 decimal holds at most 9.9.
    SATZ("SK1", "N", 3, 1);
    return true;
}

// The 51 fields are eleven up to R5, nine up to WARTBETRAG, six 10- and 30-character fields, the
// twenty 1-character FIKO fields and five more. The widths sum to 239, for a record length of 240.
bool KD4() {
    SATZ("DLW", "C", 1, 0);
    SATZ("PLW", "C", 1, 0);
    SATZ("DRUCKER", "C", 8, 0);
    SATZ("LRAND", "N", 2, 0);
    SATZ("ZPZ", "C", 2, 0);
    SATZ("DZAHL", "N", 2, 0);
    SATZ("R1", "N", 2, 0);
    SATZ("R2", "N", 8, 2);
    SATZ("R3", "N", 2, 0);
    SATZ("R4", "N", 2, 0);
    SATZ("R5", "N", 2, 0);
    SATZ("KDNUMMER", "C", 10, 0);
    SATZ("KDAUFTRAG", "C", 12, 0);
    SATZ("SCHNITT", "C", 8, 0);
    SATZ("FLOSKDAT", "C", 8, 0);
    SATZ("LPZ", "C", 1, 0);
    // Width 4 with 2 decimals holds at most 9.99.
    SATZ("KMKOST", "N", 4, 2);
    SATZ("MONTNAME", "C", 5, 0);
    SATZ("VERTVERW", "N", 6, 2);
    SATZ("WARTBETRAG", "N", 7, 2);
    SATZ("REPMUST", "C", 10, 0);
    SATZ("WARTMUST", "C", 10, 0);
    SATZ("RECHFORM", "C", 10, 0);
    SATZ("WFORM", "C", 10, 0);
    SATZ("WRECHFORM", "C", 30, 0);
    SATZ("SRECHFORM", "C", 30, 0);
    SATZ("FIKO1", "C", 1, 0);
    SATZ("FIKO2", "C", 1, 0);
    SATZ("FIKO3", "C", 1, 0);
    SATZ("FIKO4", "C", 1, 0);
    SATZ("FIKO5", "C", 1, 0);
    SATZ("FIKO6", "C", 1, 0);
    SATZ("FIKO7", "C", 1, 0);
    SATZ("FIKO8", "C", 1, 0);
    SATZ("FIKO9", "C", 1, 0);
    SATZ("FIKO10", "C", 1, 0);
    SATZ("FIKO11", "C", 1, 0);
    SATZ("FIKO12", "C", 1, 0);
    SATZ("FIKO13", "C", 1, 0);
    SATZ("FIKO14", "C", 1, 0);
    SATZ("FIKO15", "C", 1, 0);
    SATZ("FIKO16", "C", 1, 0);
    SATZ("FIKO17", "C", 1, 0);
    SATZ("FIKO18", "C", 1, 0);
    SATZ("FIKO19", "C", 1, 0);
    SATZ("FIKO20", "C", 1, 0);
    SATZ("ETIZEIL", "N", 2, 0);
    SATZ("ETIZAHL", "N", 2, 0);
    SATZ("LMUST", "C", 10, 0);
    SATZ("MMUST", "C", 10, 0);
    SATZ("ZZIEL", "N", 2, 0);
    return true;
}

// Five fields of 96 and four of 120 make 960 characters, for a record length of 961.
bool KD5() {
    SATZ("NT1", "C", 96, 0);
    SATZ("NT2", "C", 96, 0);
    SATZ("NT3", "C", 96, 0);
    SATZ("NT4", "C", 96, 0);
    SATZ("NT5", "C", 96, 0);
    SATZ("BL1", "C", 120, 0);
    SATZ("BL2", "C", 120, 0);
    SATZ("BL3", "C", 120, 0);
    SATZ("BL4", "C", 120, 0);
    return true;
}

}  // namespace tables
