// Procedures that give a fixed answer: BEEP (no sound) and ISPRUEF.
#pragma once

namespace frame {

bool BEEP();
bool ISPRUEF();

}  // namespace frame
