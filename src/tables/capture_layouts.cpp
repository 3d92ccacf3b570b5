/*
 * Appends the fields of the capture record and of the device table to the selected structure
 * table. The capture record's device inputs come from the shared group list through
 * add_device_groups.
 */
#include "tables/capture_layouts.h"

#include "tables/satz.h"

namespace tables {

// Goes group by group, so a record holds all six inputs of the first device before those of the
// second. With KD7's widths each group takes 15 + 15 + 15 + 4 + 20 + 20 = 89 characters, 534 in
// all.
void add_device_groups(const std::array<int, kDeviceInputs>& widths) {
    for (const DeviceGroup& gruppe : kDeviceGroups) {
        for (std::size_t k = 0; k < kDeviceInputs; ++k) SATZ(gruppe[k], "C", widths[k], 0);
    }
}

bool KD7() {
    SATZ("OBNR", "C", 8, 0);
    SATZ("OBBEZ", "C", 30, 0);
    SATZ("PERSNR", "C", 5, 0);
    SATZ("OBAUF", "C", 12, 0);
    SATZ("OBADR1", "C", 30, 0);
    SATZ("OBADR2", "C", 20, 0);
    SATZ("OBADR3", "C", 35, 0);
    SATZ("OBPLZ", "C", 8, 0);
    SATZ("OBORT", "C", 25, 0);
    SATZ("OBORT2", "C", 20, 0);
    SATZ("OBKFZ", "C", 3, 0);
    SATZ("OBTEL", "C", 20, 0);
    SATZ("OBFAX", "C", 16, 0);
    SATZ("OBFUNK", "C", 16, 0);
    SATZ("HART", "C", 1, 0);
    SATZ("WARTEX", "C", 1, 0);
    SATZ("WARTVERT", "C", 1, 0);
    SATZ("INTERVALL", "N", 2, 0);
    SATZ("INTERDAT", "D", 8, 0);
    SATZ("WARTDAT", "D", 8, 0);
    SATZ("STOERDAT", "D", 8, 0);
    // Width 7 with 2 decimals holds at most 9999.99, because the point takes one place.
    SATZ("WARTBETRAG", "N", 7, 2);
    SATZ("WARTMONAT", "C", 2, 0);
    SATZ("WARTJAHR", "N", 2, 0);
    // The six device groups, in the order of the device columns "1" to "6".
    add_device_groups({15, 15, 15, 4, 20, 20});
    SATZ("WARTMUST", "C", 10, 0);
    SATZ("REPMUST", "C", 10, 0);
    SATZ("RECHFORM", "C", 10, 0);
    SATZ("WFORM", "C", 10, 0);
    SATZ("KURZNAME", "C", 15, 0);
    SATZ("KDBEMERK1", "C", 100, 0);
    SATZ("KDBEMERK2", "C", 100, 0);
    SATZ("KDBEMERK3", "C", 100, 0);
    SATZ("MK", "C", 5, 0);
    SATZ("MONTEUR", "C", 20, 0);
    SATZ("ERL", "L", 1, 0);
    SATZ("VH", "C", 1, 0);
    SATZ("INFO", "M", 10, 0);
    return true;
}

bool KD23() {
    // One character holds the column keys "1" to "6" that fill_device_table writes.
    SATZ("GERAET", "C", 1, 0);
    SATZ("TITEL", "C", 20, 0);
    SATZ("FELD1", "C", 20, 0);
    SATZ("FELD2", "C", 20, 0);
    SATZ("FELD3", "C", 20, 0);
    SATZ("FELD4", "C", 20, 0);
    SATZ("FELD5", "C", 20, 0);
    SATZ("FELD6", "C", 20, 0);
    return true;
}

}  // namespace tables
