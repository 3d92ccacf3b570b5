// The program. It reads no command line and no environment variable but the data root
// ($QOR_DATA), which maps the drive letters.
#include "os/drives.h"
#include "os/error_handler.h"

int main() {
    os::init_drives(os::default_data_root());
    return os::run_program([] {});
}
