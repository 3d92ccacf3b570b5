// The two procedures the platform's start-up runs: APPSYS (empty: no default window) and
// MAIN, which sets the global settings, opens the main window, runs the screen-resolution
// tool when the installation has one, fixes the platform settings of the run, binds F1 to
// the help lookup, shows the start screen and hands the run to the object dialog loop.
#pragma once

#include <string>

namespace program {

void APPSYS();
void MAIN();

// The main window's title: 157 characters with the start values of version and stand.
std::string main_window_title();

}  // namespace program
