#include "forms/memo/memo_help.h"

#include <memory>
#include <string>

#include "kit/app_window.h"
#include "kit/event_queue.h"
#include "kit/keys.h"
#include "kit/multiline_edit.h"
#include "runtime/variables.h"

namespace forms {

namespace {
// The program's field font feldfont; its start value while the program has not set it.
std::string feldfont() {
    const rt::Value v = rt::is_var("feldfont") ? rt::mvar("feldfont") : rt::Value();
    return v.is_text() ? v.text() : std::string("10.Verdana");
}
}  // namespace

std::string memo_help_text() {
    // The lines as the suite's other programs show them, slips included ("aufwaets",
    // "blaetert", "Bild unten" moving a page up, "Zeilenafang", "bist", "Zeilende",
    // "Einf[en", "Zischenspeicher"): keep them so.
    static const char* const kLines[] = {
    " Taste                            Beschreibung",  // 46
    " ------------------              -------------------------------------------",  // 76
    " Pfeil links                     bewegt Cursor ein Zeichen nach links",  // 69
    " Shift+Pfeil links            markiert ein Zeichen links  ",  // 58
    " Shift+Strg+Pfeil links   markiert ein Wort links",  // 49
    " Pfeil rechts                   bewegt Cursor ein Zeichen nach rechts",  // 69
    " Shift+Pfeil rechts         markiert ein Zeichen rechts  ",  // 57
    " Shift+Strg+Pfeil rechts markiert ein Wort rechts",  // 49
    " Pfeil hoch                     bewegt Cursor eine Zeile aufwaets",  // 65
    " Shift+Pfeil hoch            markiert eine Zeile nach oben",  // 58
    " Pfeil ab                         bewegt Cursor eine Zeile abwaerts",  // 67
    " Shift+Pfeil ab               markiert eine Zeile nach unten",  // 60
    " Bild hoch                     blaetert eine Seite hoch",  // 55
    " Bild unten                    bewegt eine Seite hoch",  // 53
    " Pos1                            bewegt zum Beginn der Zeile",  // 60
    " Shift+Pos1                  markiert alle Zeichen bis Zeilenafang",  // 66
    " Strg+Pos1                    bewegt zum Textanfang",  // 51
    " Shift+Strg+Pos1           markiert alle Zeichen bist Textanfang",  // 64
    " End                             bewegt zum Zeilenende",  // 54
    " Shift+End                     markiert alle Zeichen bis Zeilende",  // 65
    " Strg+End                       bewegt zum Textende",  // 51
    " Shift+Strg+Ende           markiert alle Zeichen bis Textende",  // 61
    " Shift+Einf[en             ersetzt markierte Zeichen durch Zwischenspeicher",  // 75
    " Ctrl+Einf[en               kopiert in den Zischenspeicher",  // 58
    };
    std::string s;
    for (const char* l : kLines) s += std::string(l) + "\r\n";
    return s + "\r\n";
}

void DC_GUIMEMOHELP(const std::shared_ptr<kit::Dialog>& over) {
    auto app = kit::SETAPPWINDOW();
    const kit::Widget& parent = app && app->parent ? *app->parent : *kit::AppDesktop();
    std::shared_ptr<kit::Widget> had_focus = kit::focus_widget();

    // 1. Centred with the height 400, although the window is 340 high. Modal over the
    //    window it is called from, which waits for it.
    auto win = std::make_shared<kit::Dialog>();
    win->owner = over;
    win->modal_state = 2;
    win->x = (parent.width - 600) / 2;
    win->y = (parent.height - 400) / 2;
    win->width = 600;
    win->height = 340;
    win->title = "Memo Editing Keys";
    win->background = 15;
    win->font = feldfont();
    win->create();

    // 2. The key list, read only.
    auto mle = win->add(std::make_shared<kit::MultiLineEdit>());
    mle->x = 10;
    mle->y = 40;
    mle->width = 570;
    mle->height = 260;
    mle->editable = false;
    mle->set_text(memo_help_text());
    mle->visible = true;

    // 3. "Ok" closes the window.
    auto ok = win->add(std::make_shared<kit::PushButton>());
    ok->x = 10;
    ok->y = 10;
    ok->width = 50;
    ok->height = 22;
    ok->caption = "Ok";
    std::weak_ptr<kit::Dialog> weak = win;
    ok->action = rt::block([weak](std::span<rt::Value>) {
        kit::PostAppEvent(kit::kEvClose, {}, {}, weak.lock());
        return rt::Value();
    });
    win->show();
    // The keys scroll the list.
    kit::SETAPPFOCUS(mle);

    // 4. Its own loop: every event of the program passes here while it is open.
    for (;;) {
        kit::Event e = kit::AppEvent(-1);
        if (e.code == kit::kEvClose) break;
        if ((e.code == kit::kEvSkip && e.mp1.is_nil()) || !e.target) continue;
        kit::handle_event(e);
        if (e.code == kit::kEvKeyboard && e.mp1.is_number() && static_cast<int>(e.mp1.num()) == kit::kKeyEsc) break;
    }
    // 5. The window it was called from goes on with its focus.
    win->destroy();
    kit::SETAPPFOCUS(had_focus);
}

}  // namespace forms
