#include "frame/global_settings.h"

#include <initializer_list>
#include <string_view>

#include "dbf/xbase.h"
#include "frame/netopen.h"
#include "frame/table_areas.h"
#include "os/files.h"
#include "runtime/dates.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace frame {

// The start-up also declares the settings that no procedure of this program reads: they
// belong to the suite's shared set of names, and declaring them keeps later code that
// assigns one of them working on the global setting (as in the suite's other programs)
// rather than on a private that vanishes. They hold false until assigned.
namespace {
void declare(std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) rt::PUBLIC(n);
}
}  // namespace

void VARINIT() {
    rt::Frame f("VARINIT");
    // First block: the settings read later and the suite's unread names.
    declare({"wlang", "srechformdf", "wrechformdf", "obauswahl", "version", "stand", "netz", "esca",
             "auswahl", "wnr", "lStatus", "oBrowse", "wz", "lpzdf", "lqdf", "ustzdf", "sk", "mustlese",
             "titelzeile"});
    declare({"auszeit", "hzeile", "suchstring", "poana", "sksumme", "zeilentext", "pmindf", "pmin1df",
             "suchart", "helpvar", "cases", "lsnummer", "clver", "clversion", "laser", "r3", "aufende",
             "escdel", "ersttext", "erstzeile", "programm", "persnrdf", "ausgabe", "art", "druckseite",
             "druckseit2", "drsatz", "f1", "zeile", "memdat", "geraet", "druckname", "test", "vorproc",
             "anproc", "rechproc", "bvt", "sof", "lwdf", "neuein", "vor", "num", "posana", "mark2",
             "vdaterf", "titzeile", "titseite", "kurz", "drzahl", "f8ok", "aposmax", "usteuer", "liefer",
             "w_titel", "bridge", "bridge2", "leertext", "text1", "neusatz", "xfleer", "ancop", "rechcop",
             "lvzcop", "adruck", "dateialt", "meldung", "vortorech", "antorech", "dimtextja", "al_artsch",
             "hzeil", "rzahlung", "rkopie", "must", "nummer2df", "vorcopyja", "schacht", "vorschau1",
             "vorschau2", "drucker1", "drucker2", "kopiezahl", "rrkopie", "hvar", "xdoppel", "vordftrue",
             "wdh", "wdh2", "pdfdrucken", "wahlarr", "wahlmenge"});
    rt::assign("wlang", 8);
    rt::assign("srechformdf", rt::SPACE(10));
    rt::assign("wrechformdf", rt::SPACE(10));
    rt::assign("obauswahl", "");
    rt::assign("version", "8.0.001");
    rt::assign("stand", "25.01.22");
    rt::assign("netz", true);
    rt::SET(rt::SET_EXCLUSIVE, "OFF");
    rt::SET(rt::SET_EPOCH, 1950);

    KDVOR();

    // Second block: form texts, layout, colour slots and wait times.
    declare({"wcol", "wrow", "wx", "wy", "wx1", "wy1", "color1", "color2", "color3", "color5", "color6",
             "winx", "winy", "vv", "w_rahmtext1", "w_rahmtext2", "arbdatum", "w_text1", "w_tet2",
             "w_text3", "left", "pdatum"});
    rt::assign("wcol", 200);
    rt::assign("wrow", 40);
    rt::assign("wx", 1);
    rt::assign("wy", 1);
    rt::assign("wx1", 0);
    rt::assign("wy1", 0);
    rt::assign("color1", 1);
    rt::assign("color2", -2);
    rt::assign("color3", 2);
    rt::assign("color5", 6);
    rt::assign("color6", 0);
    rt::assign("winx", 1400);
    rt::assign("winy", 800);
    rt::assign("vv", 2);
    rt::assign("textfont", "10.Verdeana");  // the face spelt so, as in the suite's other programs
    rt::assign("textfont1", "10.Verdana.bold");
    rt::assign("feldfont", "10.Verdana");
    rt::assign("memofont", "10.Verdana");
    rt::assign("titelzeile", "");
    rt::assign("w_rahmtext1", "");
    rt::assign("w_rahmtext2", "");
    rt::assign("arbdatum", rt::DATE());

    // A refused or index-less device table leaves the rest unset (auswahl stays false).
    if (rt::mvar("esca").truthy()) return;

    rt::assign("auswahl", 1);
    rt::assign("esca", false);
}

void KDVOR() {
    rt::Frame f("KDVOR");
    // Declarations with their values; a name declared before (version) keeps its value.
    rt::PUBLIC("persnrsuch", rt::SPACE(5));
    rt::PUBLIC("uverz", "");
    rt::PUBLIC("bs1280", false);
    rt::PUBLIC("aufneu", "J");
    rt::PUBLIC("indpruef", true);
    rt::PUBLIC("expfad", "\\qor\\");
    rt::PUBLIC("skvorgabexe", false);
    rt::PUBLIC("fa1", 1);
    rt::PUBLIC("button1", 16);
    rt::PUBLIC("button2", 20);
    rt::PUBLIC("version", "8.0.001");
    declare({"kdartlaenge", "locktime", "obnrdf", "netdf", "plwdf"});
    declare({"indexfeld", "cname", "kunde", "s1", "s2", "rand", "rand2", "meldezeile", "dlwdf", "insdf", "res",
             "fiko11df", "df", "xbestand", "sp", "kgfiko", "zufiko", "pminfiko", "bsp", "firma", "firmtext",
             "zpzdf", "bs", "ansi", "vvar", "mitname", "modul", "eliteein", "picaein", "schattein",
             "schattaus", "schoenein", "schoenaus", "numdf", "per", "pernr", "dwartmust", "drepmust",
             "drechform", "dwform", "dlmust", "nach1", "nach2", "nach3", "nach4", "druck", "hilftext", "r1",
             "r4", "lkfiko", "valuta", "mitbild", "xpersnrdf", "xobnrdf", "rechart", "foart", "dt", "cu",
             "cupreis", "drucker", "drucker3", "match", "rn", "bn", "gn", "papier", "kn", "a_ausgabe", "capp",
             "pdfmaildf", "intime", "puffer", "initzeile", "lockerr", "khkexe", "wandel", "wartexe",
             "adrfont", "dauswahl", "dauswahl2", "dauswahl3", "artlaenge", "nvendor", "neuseite", "pman",
             "wartfiko", "k_oben", "kdmemoex", "obmemoex", "waehrungdf", "artauf", "artdat", "bpreisart",
             "f2ex", "f3ex", "f4ex", "f5ex", "f6ex", "f7ex", "f8ex", "f9ex", "f10ex", "druckport", "var_01",
             "wartdef", "runddf", "baudateidf", "markzeichen", "gtitel", "vorschau3", "drucker1r",
             "schachtdf", "memoadruck", "pmsg", "xftest", "mzeigfeld", "hv", "pwartezeit", "vwartezeit",
             "pwz", "wz1", "kwartezeit", "oende", "ovar", "caufnr", "winsp", "winzl", "musterdf", "apersnr",
             "aobnr", "aobauf", "abridge", "bbridge", "bridge1", "bridge3", "bridge4", "appnr", "f_aktiv",
             "f_inaktiv", "wcolpopup", "wrowpopup", "wcolmsg", "wrowmsg", "i", "frow", "fcol", "left1",
             "left2", "left3", "left4", "left5", "color4", "color7", "color8", "color9", "color10",
             "color11", "color12", "color13", "color14", "color15", "color16", "color17", "color18",
             "color19", "color20", "w_rahmtext3", "multical", "skvorgabdf", "skzeige", "alz", "rlz",
             "amitlang", "rmitlang", "cAnd", "dalias", "isaufcopy", "dz", "progendung", "progansi",
             "progpfad", "faktart", "sh1", "stype", "wnr9"});
    rt::assign("kdartlaenge", 40);
    rt::assign("plwdf", rt::UPPER(os::CURDRIVE()));
    rt::assign("locktime", 10);
    rt::assign("obnrdf", "001");
    rt::assign("netdf", 10);

    rt::SET(rt::SET_EXACT, "OFF");
    rt::assign("bs1280", true);

    // Device table check: opened once and closed again; the result is not tested
    // (a refusal or a missing index leaves esca set).
    db::DBSELECTAREA(kDeviceArea);
    NETOPEN("geraete", "S", 1, static_cast<int>(rt::mvar("netdf").num()), rt::mvar("expfad").text(),
            {"geraete"});
    db::DBCLOSEAREA();
}

}  // namespace frame
