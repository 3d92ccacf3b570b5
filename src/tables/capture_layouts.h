// Layouts of the tables on the road of every run: the capture record (capture table
// exkdobjekt and transfer table xkdobjekt) and the device table record (geraete).
// Each appends its fields, in layout order, to the selected structure table and returns true.
#pragma once

#include <array>
#include <cstddef>

namespace tables {

// The device groups of the capture record, in the order of the device columns "1" to "6"
// (boiler, burner, hot-water tank, pump, first and second solid-fuel unit), each with its
// inputs in input order: name, type, maker, year of build, number, output. The one list of
// them: the layouts (KD7 here, KD28 with its own widths), the device capture form and the
// import read it, so an input added to a device is added here.
inline constexpr std::size_t kDeviceInputs = 6;
using DeviceGroup = std::array<const char*, kDeviceInputs>;
inline constexpr std::array<DeviceGroup, 6> kDeviceGroups = {{
    {"KESSEL", "KETYP", "KEFABR", "KEBJ", "KENR", "KEKW"},
    {"BRENNER", "BRTYP", "BRFABR", "BRBJ", "BRNR", "BRKW"},
    {"BOILER", "BOTYP", "BOFABR", "BOBJ", "BONR", "BOKW"},
    {"PUMPE", "PUTYP", "PUFABR", "PUBJ", "PUNR", "PUKW"},
    {"FEST", "FESTTYP", "FESTFABR", "FESTBJ", "FESTNR", "FESTKW"},
    {"FEST2", "FEST2TYP", "FEST2FABR", "FEST2BJ", "FEST2NR", "FEST2KW"},
}};
// The place of the year of build in a group.
inline constexpr std::size_t kYearInput = 3;
// Appends the six device groups, group after group, each input a character field of the
// width given for its place.
void add_device_groups(const std::array<int, kDeviceInputs>& widths);

bool KD7();   // capture record: 73 fields, record length 1,215, memo INFO
bool KD23();  // device table: column key GERAET, title and six input labels

}  // namespace tables
