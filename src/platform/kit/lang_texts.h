// The kit's own texts by number, in the language chosen with DC_LANGSET (101 German, the
// only language the kit carries; any other number keeps German).
#pragma once

#include <string>

namespace kit {

void DC_LANGSET(int language);
int DC_LANGGET();
// DC_LANGMSG(n): the text of number n (code page 850); "" for a number the kit lacks.
std::string DC_LANGMSG(int n);

}  // namespace kit
