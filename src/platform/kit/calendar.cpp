/*
 * Builds a form list for a month calendar and runs it with DC_READGUI. The year, month, day and
 * selected-date captions are code blocks that read `current`, so they show the new values whenever
 * the form is refreshed. The month buttons and day buttons change `current` and then refresh their
 * own list through `own`. The window is sized from the button size and spacing.
 */
#include "kit/calendar.h"

#include "kit/entry.h"
#include "kit/form_runner.h"
#include "runtime/dates.h"
#include "runtime/text.h"

namespace kit {

namespace {
// Appends one entry from the kind's template and sets its caption, position and size; the font is
// set only when one is given.
void add(const rt::Array& l, EntryKind kind, const rt::Value& caption, int row, int col, int w, int h,
         const std::string& font) {
    rt::AADD(l, DC_GETTEMPLATE(kind));
    DC_GETLISTSET(l, setting::Caption, caption);
    DC_GETLISTSET(l, setting::Row, row);
    DC_GETLISTSET(l, setting::Col, col);
    DC_GETLISTSET(l, setting::Width, w);
    DC_GETLISTSET(l, setting::Height, h);
    if (!font.empty()) DC_GETLISTSET(l, setting::Font, font);
}

// First of the month of d, moved by n months.
rt::Date month_start(rt::Date d, int n) {
    int y, m, day;
    rt::split_date(d, y, m, day);
    // Months are counted from year 0 so that carries fall out of the division: year 10, month 1, n
    // = -1 gives idx 119, which is year 9, month 12.
    int idx = y * 12 + (m - 1) + n;
    return rt::make_date(idx / 12, idx % 12 + 1, 1);
}
}  // namespace

std::string month_name(int m) {
    static const char* kNames[] = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
                                   "August", "September", "Oktober", "November", "Dezember"};
    // A month outside 1 to 12 gives an empty name.
    if (m < 1 || m > 12) return "";
    return rt::from_utf8(kNames[m - 1]);
}

std::shared_ptr<Calendar> DC_CALENDAR() { return std::make_shared<Calendar>(); }

// Seven columns of button plus spacing, with 20 pixels of margin on each side to match the
// entries' column 20.
int Calendar::window_width() const { return 7 * (button_size + button_space) + 40; }
int Calendar::window_height() const { return std::max(520, year_height + month_height + header_space + 7 * (button_size + button_space) + 100); }

bool Calendar::show() {
    // An empty date starts the calendar at today.
    if (current.empty()) current = rt::DATE();
    rt::Array l = rt::array();
    ListRef own = l;
    int w = window_width(), h = window_height();
    // The frame spans the window, so a unit of the form grid is one pixel.
    add(l, EntryKind::Frame, {}, 0, 0, w, h, "");
    add(l, EntryKind::Text,
        rt::block([this](std::span<rt::Value>) { return rt::Value(std::to_string(rt::YEAR(current))); }), 10, 20,
        w - 40, year_height, year_font);
    int row = 10 + year_height;
    add(l, EntryKind::Button, "<", row, 20, button_size, button_size, button_font);
    DC_GETLISTSET(l, setting::Action, rt::block([this, own](std::span<rt::Value>) {
        current = month_start(current, -1);
        DC_GETREFRESH(own);
        return rt::Value();
    }));
    add(l, EntryKind::Text,
        rt::block([this](std::span<rt::Value>) { return rt::Value(month_name(rt::MONTH(current))); }), row,
        20 + button_size + button_space, w - 2 * (40 + button_size + button_space), month_height, month_font);
    // The tooltip block receives the first of the month being shown, read anew each time.
    if (month_tooltip.is_block()) {
        rt::Value tip = month_tooltip;
        DC_GETLISTSET(l, setting::ToolTip, rt::block([this, tip](std::span<rt::Value>) {
            return rt::EVAL(tip, {rt::Value(month_start(current, 0))});
        }));
    }
    add(l, EntryKind::Button, ">", row, w - 20 - button_size, button_size, button_size, button_font);
    DC_GETLISTSET(l, setting::Action, rt::block([this, own](std::span<rt::Value>) {
        current = month_start(current, 1);
        DC_GETREFRESH(own);
        return rt::Value();
    }));
    row += month_height + header_space;
    static const char* kShort[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    int step = button_size + button_space;
    // Weeks start on Monday.
    for (int c = 0; c < 7; ++c) {
        // c = 0 gives 2 (Monday), c = 5 gives 7 (Saturday), and c = 6 wraps to 1 (Sunday).
        int weekday = (c + 1) % 7 + 1;  // 1 = Sunday
        add(l, EntryKind::Text, kShort[weekday - 1], row, 20 + c * step, button_size, button_size, header_font);
        // The weekday tooltip is evaluated once while the form is built, not on each refresh like
        // the month tooltip.
        if (weekday_tooltip.is_block()) DC_GETLISTSET(l, setting::ToolTip, rt::EVAL(weekday_tooltip, {weekday}));
    }
    row += step;
    // 42 cells make six weeks, enough for a 31-day month that starts on a Sunday (offset 6, last
    // day in cell 36).
    for (int cell = 0; cell < 42; ++cell) {
        // The day of this cell in the shown month, 0 when the cell lies outside it.
        auto day_of = [this, cell]() {
            rt::Date first = month_start(current, 0);
            // With 1 = Sunday, Monday (2) gives offset 0 and Sunday (1) gives 6; a month starting
            // on a Wednesday puts day 1 in cell 2.
            int offset = (rt::DOW(first) + 5) % 7;  // Monday = 0
            int d = cell - offset + 1;
            // The number of days is the gap between the first of the next month and the first of
            // this one.
            int days = static_cast<int>(month_start(current, 1).day - first.day);
            return d >= 1 && d <= days ? d : 0;
        };
        add(l, EntryKind::Button, rt::block([day_of](std::span<rt::Value>) {
                int d = day_of();
                return rt::Value(d ? std::to_string(d) : std::string());
            }),
            row + (cell / 7) * step, 20 + (cell % 7) * step, button_size, button_size, date_font);
        DC_GETLISTSET(l, setting::Action, rt::block([this, day_of, own](std::span<rt::Value>) {
            // A click on an empty cell leaves the date alone and only refreshes.
            if (int d = day_of()) current = rt::make_date(rt::YEAR(current), rt::MONTH(current), d);
            DC_GETREFRESH(own);
            return rt::Value();
        }));
    }
    row += 6 * step;
    add(l, EntryKind::Text, rt::block([this](std::span<rt::Value>) { return rt::Value(rt::DTOC(current)); }), row,
        20, w - 40, 30, selected_font);
    // The hook gets the finished list and can change it before the form runs.
    if (form_list_hook.is_block()) rt::EVAL(form_list_hook, {rt::Value(l)});
    rt::Array options = rt::array_of(option::Count);
    option_at(options, option::Height) = h;
    option_at(options, option::Width) = w;
    return DC_READGUI({l, title, options, {}, {}, {}, {}, false});
}

}  // namespace kit
