// kit-render-form: shows one of the sample forms in the kit's Qt view and saves what the
// screen shows as a PNG file, so a reviewer can look at a form without running the program.
//   kit-render-form <start|netz|objekt|box|kalender> <file.png>
// Without a display it renders offscreen.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <string>

#include "kit/calendar.h"
#include "kit/data_link.h"
#include "kit/entry.h"
#include "kit/form_runner.h"
#include "kit/message_box.h"
#include "kit/qt/qt_form_window.h"
#include "kit/qt/qt_view.h"
#include "runtime/dates.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace {

void set(const rt::Array& l, int n, const rt::Value& v) { kit::DC_GETLISTSET(l, n, v); }

void frame(const rt::Array& l) {
    rt::AADD(l, kit::DC_GETTEMPLATE(1, 1));
    set(l, 5, 0);
    set(l, 6, 0);
    set(l, 9, 200);
    set(l, 10, 40);
    set(l, 22, rt::array({{}, 15}));
}

void text(const rt::Array& l, const rt::Value& caption, double row, double col, const char* font = nullptr) {
    rt::AADD(l, kit::DC_GETTEMPLATE(12, 1));
    set(l, 3, caption);
    set(l, 5, row);
    set(l, 6, col);
    if (font) set(l, 11, font);
}

void input(const rt::Array& l, const std::string& name, rt::Value value, double row, double col,
           const char* picture = nullptr) {
    rt::PUBLIC(name, value);
    rt::AADD(l, kit::DC_GETTEMPLATE(2, 0));
    set(l, 4, kit::DC_GETANCHORCB(name, {}, value, picture ? rt::Value(picture) : rt::Value(), {}, {}, {}, name));
    set(l, 5, row);
    set(l, 6, col);
    if (picture) set(l, 12, picture);
}

void button(const rt::Array& l, const char* caption, double col) {
    rt::AADD(l, kit::DC_GETTEMPLATE(10));
    set(l, 3, caption);
    set(l, 5, 37);
    set(l, 6, col);
    set(l, 9, 20);
    set(l, 10, 1);
    set(l, 11, "10.Arial");
}

// The form of a name, built as the system builds it with its start values; false when
// the name is unknown. fit: whether the form loop asks the kit to fit the window.
bool build(const std::string& name, const rt::Array& l, std::string& title, bool& fit) {
    const double hz = -0.15;
    fit = true;
    if (name == "start") {
        fit = false;
        title = "QOR Service - Anlagenerfassung  ";
        frame(l);
        text(l, "Q O R    Anlagenerfassung", 14, 14, "64.Arial");
        set(l, 9, 210);
        set(l, 10, 100);
        set(l, 22, rt::array({2, {}}));
        text(l, "Freier Speicher: ", 34, 12);
        text(l, rt::STR(12345, 7) + "\xff\xff\xff", 34, 27);
        text(l, "MB\xff\xff\xff", 34, 34);
        text(l, "Bearbeitungsdatum   ", 34, 48);
        input(l, "arbdatum", rt::DATE(), 34 + hz, 67, "@D");
        return true;
    }
    if (name == "netz") {
        title = "Netzwerkmeldung             ";
        text(l, "S9002    ", 1, 60);
        text(l, "Datei exkdobjekt von einer anderen Anwendung im Netz gesperrt", 3, 5);
        text(l, "Bei Abbruch mit ESC wird Aktion nicht durchgeführt  "_cp, 4.5, 5);
        text(l, "Nochmals Zugriff versuchen J/N  ", 6, 5);
        input(l, "zugriff", "J", 6 + hz, 35, "!");
        return true;
    }
    if (name == "objekt") {
        title = "QOR Service - Anlagenerfassung  ";
        frame(l);
        text(l, "Bearbeitung von Objektstammdaten - Kundendienst   ", 2, 5);
        text(l, "", 3, 5);
        text(l, std::string(198, '_'), 4, 2);
        text(l, "EX021       ", 2, 150);
        text(l, "Kundennummer        ", 8.5, 5);
        input(l, "persnrsuch", "     ", 8.5 + hz, 25, "!!!!!");
        text(l, rt::block([](std::span<rt::Value>) { return rt::Value(std::string(30, ' ')); }), 8.5, 50);
        text(l, "Objektnummer\xff        ", 10, 5);
        input(l, "obnrdf", "   ", 10 + hz, 25, "!!!");
        text(l, "Sollen Erfassungdaten eingelesen werden J/N     ", 11.5, 5);
        input(l, "itrans", "J", 11.5 + hz, 50, "!");
        text(l, "Sollen Erfassungdaten übertragen werden J/N     "_cp, 13, 5);
        input(l, "ctrans", "J", 13 + hz, 50, "!");
        text(l, "Laufwerk    ", 14.5, 5);
        input(l, "translw", "C", 14.5 + hz, 25, "!");
        text(l, "Pfad    ", 16, 5);
        input(l, "transpfad", std::string(30, ' '), 16 + hz, 25);
        button(l, "OK", 0);
        button(l, "Abbruch", 25);
        button(l, "Objekte Leeren", 50);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Aufruf: kit-render-form <start|netz|objekt|box|kalender> <datei.png>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::SET(rt::SET_DATEFORMAT, "dd.mm.yy");
    rt::SET(rt::SET_EPOCH, 1950);
    kit::qt::QtView view;
    kit::set_view(&view);
    std::string form = argv[1];
    QString out = QString::fromLocal8Bit(argv[2]);
    bool saved = false;

    // Once the window is on screen: save it, then close it.
    QTimer::singleShot(300, [&] {
        QWidget* w = form == "box" ? static_cast<QWidget*>(view.top_box()) : view.top_form();
        if (w) saved = w->grab().save(out, "PNG");
        kit::Event e;
        e.code = kit::kEvClose;
        view.push(e);
    });
    if (form == "kalender") {
        auto cal = kit::DC_CALENDAR();
        cal->current = rt::make_date(2021, 12, 24);
        cal->form_list_hook = rt::block([](std::span<rt::Value> a) {
            rt::Array l = a[0].array();
            for (auto [caption, row, col] : {std::tuple{"Ok", 460, 120}, std::tuple{"Abbrechen", -10000, -9990}}) {
                rt::AADD(l, kit::DC_GETTEMPLATE(10));
                set(l, 3, caption);
                set(l, 5, row);
                set(l, 6, col);
                set(l, 9, 80);
                set(l, 10, 40);
                set(l, 11, "11.Arial");
            }
            return rt::Value();
        });
        cal->show();
    } else if (form == "box") {
        rt::Array lines = rt::array({std::string(80, ' ') + "S0311     " + "   ", "Keine gültige Auswahl      "_cp,
                                     std::string(40, ' '), "0           Werte aus den Firmenkonstanten MORU  ",
                                     ">=40    Spezieller Wert für TAVI              "_cp});
        kit::DC_MSGBOX({{}, {}, lines, {}, {}, 0, false, {}, {}, {}, {}, {}, "10.Arial"});
    } else {
        rt::Array l = rt::array();
        std::string title;
        bool fit = true;
        if (!build(form, l, title, fit)) {
            std::fprintf(stderr, "Unbekanntes Formular: %s (start, netz, objekt, box, kalender)\n", form.c_str());
            return 2;
        }
        rt::Array options = rt::array_of(94);
        (*options)[2] = 800;
        (*options)[3] = 1400;
        (*options)[6] = "10.Verdana";
        (*options)[7] = "10.Verdana";
        (*options)[26] = 15;
        kit::DC_READGUI({l, title, options, {}, {}, {}, {}, fit});
    }
    kit::set_view(nullptr);
    if (!saved) {
        std::fprintf(stderr, "Das Bild konnte nicht gespeichert werden: %s\n", argv[2]);
        return 1;
    }
    std::printf("%s\n", argv[2]);
    return 0;
}
