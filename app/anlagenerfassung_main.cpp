// The program. It reads no environment variable but the data root ($QOR_DATA), which maps
// the drive letters (and Qt's own display settings), and one option: --laufwerke shows the
// form of the drive letters and ends.
// The platform's start-up: drives, the table engine with its exit procedure (commit and
// close every table at the end of every run), the kit's error box, the Qt view; then, once
// drive C holds an installation (the first start helps to one), APPSYS and MAIN under the
// standard error handler.
#include <QApplication>
#include <iostream>
#include <string_view>

#include "dbf/xbase.h"
#include "kit/error_box.h"
#include "kit/qt/qt_german.h"
#include "kit/qt/qt_view.h"
#include "os/drives.h"
#include "os/error_handler.h"
#include "os/quit_signals.h"
#include "program/appsys_main.h"
#include "program/drive_dialog.h"
#include "program/first_start.h"

int main(int argc, char** argv) {
    const std::string_view option = argc > 1 ? argv[1] : "";
    if (argc > 2 || (!option.empty() && option != "--laufwerke")) {
        (option == "--help" ? std::cout : std::cerr)
            << "Aufruf: anlagenerfassung [--laufwerke]   (--laufwerke: die Laufwerksbuchstaben einrichten)\n";
        return option == "--help" && argc == 2 ? 0 : 2;
    }
    // Only the program name reaches Qt: its own options are not taken.
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    kit::qt::install_german();  // Qt's own texts (context menus) in German
    // The menu entry the windows belong to (the desktop's task list finds the icon by it).
    QGuiApplication::setDesktopFileName(QStringLiteral("de.qor.anlagenerfassung"));

    os::init_drives(os::default_data_root());
    db::install();
    kit::install_error_presenter();
    // a logout's SIGTERM or SIGHUP ends the run as a cancel does, tables written and closed
    os::catch_quit_signals();
    kit::qt::QtView view;
    kit::set_view(&view);
    int code = os::run_program([drives_only = option == "--laufwerke"] {
        if (drives_only) {
            program::drive_dialog();
            return;
        }
        if (!program::first_start()) return;
        program::APPSYS();
        program::MAIN();
    });
    kit::set_view(nullptr);
    return code;
}
