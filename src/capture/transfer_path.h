// The transfer path: the drive letter translw, then ":" when the trimmed folder transpfad
// begins with "\" or ":\" otherwise, then the folder, ending in "\". A blank folder means
// the drive's root. Neither drive nor folder is tested; no folder is made.
#pragma once

#include <string>

namespace capture {

// Builds the path from the object loop's variables translw and transpfad; transpfad is
// trimmed in place, as every builder of the path does.
std::string transfer_path();

}  // namespace capture
