// Layouts of the one-record company-constant tables kdfiko1, kdfiko2 and kdfiko3.
// Each appends its fields, in layout order, to the selected structure table and returns true.
#pragma once

namespace tables {

bool KD3();  // kdfiko1: 20 fields, record length 120
bool KD4();  // kdfiko2: 51 fields, record length 240
bool KD5();  // kdfiko3: 9 fields, record length 961

}  // namespace tables
