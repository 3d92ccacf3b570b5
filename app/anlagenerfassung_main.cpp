// The program. It reads no command line and no environment variable but the data root
// ($QOR_DATA), which maps the drive letters (and Qt's own display settings).
// The platform's start-up: drives, the table engine with its exit procedure (commit and
// close every table at the end of every run), the kit's error box, the Qt view; then
// APPSYS and MAIN under the standard error handler.
#include <QApplication>

#include "dbf/xbase.h"
#include "kit/error_box.h"
#include "kit/qt/qt_german.h"
#include "kit/qt/qt_view.h"
#include "os/drives.h"
#include "os/error_handler.h"
#include "os/quit_signals.h"
#include "program/appsys_main.h"

int main(int, char** argv) {
    // Only the program name reaches Qt: the command line is not read.
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    kit::qt::install_german();  // Qt's own texts (context menus) in German

    os::init_drives(os::default_data_root());
    db::install();
    kit::install_error_presenter();
    // a logout's SIGTERM or SIGHUP ends the run as a cancel does, tables written and closed
    os::catch_quit_signals();
    kit::qt::QtView view;
    kit::set_view(&view);
    int code = os::run_program([] {
        program::APPSYS();
        program::MAIN();
    });
    kit::set_view(nullptr);
    return code;
}
