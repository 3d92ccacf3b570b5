// CBITMAP: the background picture of a form, in the form options of the caller.
#pragma once

namespace frame {

// Sets the background picture option of the options list visible as GetOptions: the
// bitmap of "d:\qor\hintergrund.jpg" when that file exists, else NIL.
bool CBITMAP();

}  // namespace frame
