/*
 * BEEP and ISPRUEF do nothing and always return true.
 */
#include "frame/fixed_answers.h"

namespace frame {

bool BEEP() { return true; }
bool ISPRUEF() { return true; }

}  // namespace frame
