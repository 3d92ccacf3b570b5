// DC_CALENDAR: the kit's one-month calendar, run as a form of the kit (form_runner.h) in
// pixel units (its form grid is its window size). It shows the year and month, weekday
// headings with their tool tips, a push button for each day and the chosen date. The
// form-list hook receives the calendar's form list before the form runs, so a caller can
// append buttons (ending the form with DC_READGUIEVENT 6 or 5).
#pragma once

#include <string>

#include "runtime/value.h"

namespace kit {

class Calendar : public rt::Object {
public:
    std::string class_name() const override { return "DC_Calendar"; }

    std::string title = "Kalender";
    int months = 1;
    int button_size = 30, button_space = 10;
    std::string year_font = "12.Arial Bold", month_font = "12.Arial Bold";
    int year_height = 50, month_height = 50, header_space = 20;
    std::string date_font = "10.Arial", selected_font = "18.Arial Bold", button_font = "10.Arial",
                header_font = "10.Arial";
    rt::Date current;             // the date shown and chosen (today when empty)
    rt::Value weekday_tooltip;    // block(weekday number, 1 = Sunday) -> text
    rt::Value month_tooltip;      // block(a date of the month) -> text
    bool resize = true;
    rt::Value form_list_hook;     // block(form list)

    // Window size in pixels (from the settings).
    int window_width() const;
    int window_height() const;
    // Builds and runs the calendar's form; true when it ended accepted.
    bool show();
};

// DC_CALENDAR(): a new calendar with the kit's defaults.
std::shared_ptr<Calendar> DC_CALENDAR();

// German month name (1..12).
std::string month_name(int month);

}  // namespace kit
