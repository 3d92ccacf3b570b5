// Layouts of the tables on the road of every run: the capture record (capture table
// exkdobjekt and transfer table xkdobjekt) and the device table record (geraete).
// Each appends its fields, in layout order, to the selected structure table and returns true.
#pragma once

namespace tables {

bool KD7();   // capture record: 73 fields, record length 1,215, memo INFO
bool KD23();  // device table: column key GERAET, title and six input labels

}  // namespace tables
