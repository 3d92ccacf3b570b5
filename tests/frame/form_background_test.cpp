// CBITMAP with and without the picture file.
#include <gtest/gtest.h>

#include "frame/form_background.h"
#include "frame/installation.h"
#include "kit/form_runner.h"
#include "os/drives.h"

namespace {

class FormBackground : public test::Installation {};

// With no picture file, CBITMAP leaves the Bitmap option nil. After the file is created under the
// root's d/qor folder, init_drives is run again so drive D exists, and the option becomes an
// object.
TEST_F(FormBackground, CbitmapSetsTheBackgroundPictureWhenTheFileExists) {
    rt::Frame caller("CALLER");
    rt::PRIVATE("GetOptions", rt::array_of(kit::option::Count));
    EXPECT_TRUE(frame::CBITMAP());
    EXPECT_TRUE(kit::option_at(rt::mvar("GetOptions").array(), kit::option::Bitmap).is_nil());
    touch(root / "d" / "qor" / "hintergrund.jpg");
    os::init_drives(root);
    EXPECT_TRUE(frame::CBITMAP());
    EXPECT_TRUE(kit::option_at(rt::mvar("GetOptions").array(), kit::option::Bitmap).is_object());
}

}  // namespace
