// VORNALIX: the object dialog loop, run once by MAIN after the start screen. It opens the
// capture table exkdobjekt (work area 29), asks for customer and object in the object form,
// runs the device capture form for each object and, when the loop ends with "N" to the
// next-object question, exports the capture table to the transfer medium.
//
// The loop's variables (persnrstr, itrans, ctrans, translw, transpfad, antwort2,
// kundenname, objektname, status, c1, c2, GetList, netstatus) are privates of VORNALIX:
// the capture form, the import and the emptying read and change them by name.
#pragma once

namespace capture {

void VORNALIX();

}  // namespace capture
