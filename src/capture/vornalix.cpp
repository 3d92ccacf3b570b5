#include "capture/vornalix.h"

namespace capture {

// STUB: returns at once. It is replaced by the object dialog loop (object form, device
// capture form, import, export) when subsystem 4 is built.
void VORNALIX() {}

}  // namespace capture
