// VORNALIX: the object dialog loop, run once by MAIN after the start screen.
#pragma once

namespace capture {

void VORNALIX();

}  // namespace capture
