/*
 * Runs the program's start-up: MAIN declares its public settings, initialises variables and the
 * main window, applies run-wide platform settings, binds F1 to help, shows the start screen and
 * then calls VORNALIX. Every value passes through named variables in the rt store, so order
 * matters: a value assigned here becomes a private of MAIN's frame unless a visible variable
 * already has that name. It then stays visible to everything MAIN calls until MAIN returns.
 */
#include "program/appsys_main.h"

#include "capture/vornalix.h"
#include "dbf/xbase.h"
#include "forms/form_entries.h"
#include "forms/form_loops.h"
#include "frame/global_settings.h"
#include "frame/help.h"
#include "frame/setres.h"
#include "kit/app_window.h"
#include "kit/entry.h"
#include "kit/gui_settings.h"
#include "kit/key_bindings.h"
#include "kit/keys.h"
#include "kit/lang_texts.h"
#include "os/error_handler.h"
#include "os/files.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace program {

void APPSYS() {}

std::string main_window_title() {
    // Version and stand are read through rt::get, so a field of that name in the selected table
    // would be taken before the variable.
    return rt::SPACE(63) + "QOR Anlagenerfassung" + rt::SPACE(40) + "Version " + rt::get("version").text() +
           rt::SPACE(7) + rt::get("stand").text() + rt::SPACE(4);
}

namespace {
void open_main_window() {
    auto oDialog = std::make_shared<kit::Dialog>();
    // Window size comes from the winx and winy variables, truncated to int; get throws if either
    // is unknown by now.
    oDialog->set_size(static_cast<int>(rt::get_num("winx")), static_cast<int>(rt::get_num("winy")));
    oDialog->border = 1;
    oDialog->icon = 2;
    oDialog->titlebar = true;
    oDialog->tasklist = true;
    oDialog->sys_menu = true;
    oDialog->max_button = true;
    oDialog->min_button = true;
    oDialog->set_title(main_window_title());
    // The font is set only after create, and the window is made the application window before it
    // is shown and centred.
    oDialog->create();
    oDialog->set_font_compound_name(rt::get("textfont").text());
    kit::SETAPPWINDOW(oDialog);
    kit::SETAPPFOCUS(oDialog);
    oDialog->show();
    kit::CENTERCONTROL(*kit::SETAPPWINDOW());
    kit::CENTERCONTROL(*oDialog);
}

rt::Value pair(const rt::Value& a, const rt::Value& b) { return rt::array({a, b}); }

namespace setting = kit::setting;

rt::Array start_screen() {
    rt::Array GetList = rt::array();
    double wrow = rt::get_num("wrow"), wx = rt::get_num("wx"), hz = rt::get_num("hz");
    // Three hard blanks pad the disk figure and the MB label.
    std::string ff3(3, rt::kHardBlank);

    forms::add_frame(GetList, rt::Value());

    kit::add_text_entry(GetList, rt::get("starttext"), 14, 14);
    kit::DC_GETLISTSET(GetList, setting::Width, 210);
    kit::DC_GETLISTSET(GetList, setting::Height, 100);
    kit::DC_GETLISTSET(GetList, setting::Font, rt::get("bsfont"));
    kit::DC_GETLISTSET(GetList, setting::Colors, pair(rt::get("bsfarbe"), {}));

    // The lower lines sit six rows above wrow: wrow 25 puts them on row 19 and the date input on
    // 18.85, since hz is -0.15.
    kit::add_text_entry(GetList, "Freier Speicher: ", wrow - 6, 12);
    kit::DC_GETLISTSET(GetList, setting::Colors, pair(rt::get("color1"), rt::get("color2")));
    kit::add_text_entry(GetList, rt::STR(rt::get_num("platte"), 7) + ff3, wrow - 6, 26 + wx);
    kit::DC_GETLISTSET(GetList, setting::Colors, pair(rt::get("color1"), rt::get("color2")));
    kit::add_text_entry(GetList, "MB" + ff3, wrow - 6, 34);
    kit::DC_GETLISTSET(GetList, setting::Colors, pair(rt::get("color1"), rt::get("color2")));
    kit::add_text_entry(GetList, "Bearbeitungsdatum   ", wrow - 6, 47 + wx);

    forms::add_input(GetList, "arbdatum", wrow - 6 + hz, 67, "@D");
    return GetList;
}
}  // namespace

void MAIN() {
    // Privates made by assign below belong to this frame and end when MAIN returns, including the
    // early return after the resolution tool.
    rt::Frame f("MAIN");
    // 1. MAIN's own global settings.
    for (const char* n : {"textfont", "textfont1", "tabfont", "feldfont", "memofont", "mapp", "plwdf"})
        rt::PUBLIC(n);
    // hz is the vertical offset of an input against its label; start_screen reads it.
    rt::PUBLIC("hz", -0.15);
    // 2.-4.
    kit::DC_GUI(true);
    rt::SET(rt::SET_DELETED, "ON");
    rt::assign("plwdf", rt::UPPER(os::CURDRIVE()));
    // 5.
    frame::VARINIT();
    // 6.
    open_main_window();
    // 7. Screen-resolution tool; a user table that cannot be opened ends the run.
    if (os::FILE("c:\\qor\\setres.exe")) {
        if (!frame::SETRES_BLOCK()) return;
    }
    // 8. Platform settings for the run.
    kit::DC_LANGSET(101);
    // The date format follows the century setting as it stands here, before it is switched off
    // below.
    rt::SET(rt::SET_DATEFORMAT, rt::SET(rt::SET_CENTURY).truthy() ? "dd.mm.yyyy" : "dd.mm.yy");
    rt::SET(rt::SET_EXCLUSIVE, "OFF");
    rt::SET(rt::SET_EPOCH, 1950);
    rt::SET(rt::SET_CENTURY, "OFF");
    // 9.
    rt::assign("wnr", "S9999   ");
    rt::assign("clv", true);
    // 10. F1 opens the help of the form on screen, by key code and by window event.
    kit::DC_SETKEYACTIVE(true);
    kit::SETKEY(kit::kInkeyF1, rt::block([](std::span<rt::Value>) -> rt::Value { return frame::HELPME(); }));
    kit::SETAPPEVENT(kit::kKeyF1, rt::block([](std::span<rt::Value>) -> rt::Value { return frame::HELPME(); }));
    kit::DC_SETCOLOR("N/W+");
    // 11.
    rt::assign("titelzeile", "QOR Service - Anlagenerfassung  ");
    // 12. The start screen.
    rt::assign("bsfarbe", 2);
    rt::assign("bsfont", rt::get("bs1280").truthy() ? "64.Arial" : "72.Arial.bold");
    rt::assign("starttext", "Q O R    Anlagenerfassung");
    // Bytes become whole megabytes: 5368709120 bytes gives 5120.
    rt::assign("platte", rt::INT(os::DISKSPACE() / 1024 / 1024));
    rt::Array GetList = start_screen();
    // 13. Cancelling the start screen ends the run.
    rt::assign("lStatus", forms::READGUI0(GetList, rt::get("titelzeile")));
    if (!rt::get("lStatus").truthy()) os::QUIT();
    // 14.
    capture::VORNALIX();
}

}  // namespace program
