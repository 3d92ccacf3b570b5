/*
 * Shows a one-month kit calendar that opens on a given date. POPCAL sets the calendar's texts,
 * fonts and sizes, then installs three blocks the calendar calls later: weekday tooltips through
 * DAYOFWEEK, month tooltips through the kit's month names, and a form-list hook that lets
 * ADDBUTTONS append its two buttons. Each button's action posts its kit action code as a GUI event
 * to the list it was added to.
 */
#include "forms/memo/popcal.h"

#include "kit/calendar.h"
#include "kit/entry.h"
#include "kit/form_runner.h"
#include "kit/gui_settings.h"
#include "runtime/dates.h"

namespace forms {

bool POPCAL(const rt::Value& dDate) {
    // A NIL or any other non-date argument opens the calendar on today's date.
    rt::Date start = dDate.is_date() ? dDate.date() : rt::DATE();
    // The icon stays the default of every later dialog of the kit.
    kit::DC_ICONDEFAULT(7621);
    auto cal = kit::DC_CALENDAR();
    cal->title = "Kalender";
    cal->months = 1;
    cal->button_size = 30;
    cal->button_space = 10;
    cal->year_font = "12.Arial Bold";
    cal->year_height = 50;
    cal->month_font = "12.Arial Bold";
    cal->month_height = 50;
    cal->header_space = 20;
    cal->date_font = "10.Arial";
    cal->selected_font = "18.Arial Bold";
    cal->button_font = "10.Arial";
    cal->header_font = "10.Arial";
    cal->current = start;
    // A missing or non-numeric argument becomes 0, which DAYOFWEEK turns into an empty tooltip; a
    // numeric argument such as 4.0 is truncated to 4.
    cal->weekday_tooltip = rt::block([](std::span<rt::Value> a) {
        return rt::Value(DAYOFWEEK(!a.empty() && a[0].is_number() ? static_cast<int>(a[0].num()) : 0));
    });
    cal->month_tooltip = rt::block([](std::span<rt::Value> a) {
        // A missing or non-date argument gives an empty tooltip.
        return rt::Value(!a.empty() && a[0].is_date() ? kit::month_name(rt::MONTH(a[0].date())) : std::string());
    });
    cal->resize = true;
    // The hook receives the form's entry list; anything that is not an array gets no buttons.
    cal->form_list_hook = rt::block([](std::span<rt::Value> a) {
        if (!a.empty() && a[0].is_array()) ADDBUTTONS(a[0].array());
        return rt::Value();
    });
    cal->show();
    // The result of show() is not examined, so the answer is true whatever the user does.
    return true;
}

void ADDBUTTONS(const rt::Array& GetList) {
    // The setting calls name only the list, not an entry; in this code they always run right after
    // the AADD of the new button.
    auto add = [&GetList](const char* caption, double row, double col, int code) {
        rt::AADD(GetList, kit::DC_GETTEMPLATE(kit::EntryKind::Button));
        kit::DC_GETLISTSET(GetList, kit::setting::Caption, caption);
        kit::DC_GETLISTSET(GetList, kit::setting::Row, row);
        kit::DC_GETLISTSET(GetList, kit::setting::Col, col);
        kit::DC_GETLISTSET(GetList, kit::setting::Width, 80);
        kit::DC_GETLISTSET(GetList, kit::setting::Height, 40);
        kit::DC_GETLISTSET(GetList, kit::setting::Font, "11.Arial");
        kit::DC_GETLISTSET(GetList, kit::setting::Action,
                           rt::block([own = kit::ListRef(GetList), code](std::span<rt::Value>) {
                               kit::DC_READGUIEVENT(code, own);
                               return rt::Value();
                           }));
        kit::DC_GETLISTSET(GetList, kit::setting::ButtonFlags,
                           rt::array({{}, {}, {}, false, false, false, false, false}));
    };
    add("Ok", 460, 120, kit::action::Accept);
    // Far outside the visible area: the user does not see it.
    add("Abbrechen", -10000, -9990, kit::action::Cancel);
}

// Returns entry nDay - 1 of the table: 1 gives "Sonntag" and 7 gives "Samstag".
std::string DAYOFWEEK(int nDay) {
    // "Mitttwoch" with three t, as the suite's other programs write it.
    static const char* const kNames[] = {"Sonntag", "Montag",  "Dienstag", "Mitttwoch",
                                         "Donnerstag", "Freitag", "Samstag"};
    // Defined for 1 to 7; any other number gives an empty name.
    return nDay >= 1 && nDay <= 7 ? kNames[nDay - 1] : "";
}

}  // namespace forms
