#include "frame/form_background.h"

#include "kit/form_runner.h"
#include "kit/gui_settings.h"
#include "os/files.h"
#include "runtime/variables.h"

namespace frame {

bool CBITMAP() {
    rt::Frame f("CBITMAP");
    rt::Value opts = rt::get("GetOptions");
    if (!opts.is_array() || opts.array()->size() < static_cast<std::size_t>(kit::option::Bitmap)) return true;
    // The program carries no bitmap of its own: without the picture file the
    // background stays the kit's (NIL).
    kit::option_at(opts.array(), kit::option::Bitmap) = os::FILE("d:\\qor\\hintergrund.jpg")
                                                           ? kit::DC_GETBITMAP("d:\\qor\\hintergrund.jpg")
                                                           : rt::Value();
    return true;
}

}  // namespace frame
