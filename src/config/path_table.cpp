#include "config/path_table.h"

#include <utility>

#include "dbf/xbase.h"
#include "frame/folders_and_drives.h"
#include "frame/record_locks.h"
#include "os/drives.h"
#include "os/files.h"
#include "runtime/compare.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace config {

namespace {

// The keys the suite knows, with their default folders, in the order they are ensured.
// "MUSTER" and "KDAUF" come twice; the second call finds them.
const std::pair<const char*, const char*> kKeys[] = {
    {"ADRESSE", "\\QOR\\MERVA"},      {"BOREAL", "\\QOR\\BOREAL"},     {"ARCHIV", "\\QOR\\ARCHIV"},
    {"AUFMASS", "\\QOR\\AUFMASS"},    {"BADPLAN", "\\ZEBO\\MP\\#LISTEN"}, {"BILD", "\\QOR\\BILD"},
    {"COPY", "\\QOR\\COPY"},          {"DATANORM", "\\QOR\\DATANORM"}, {"DURNO", "\\QOR\\NOSK"},
    {"DRUCK", "\\QOR\\DRUCK"},        {"EXEPFAD", "\\QOR"},            {"EXPORT", "\\QOR\\EXPORT"},
    {"FLOSKEL", "\\QOR\\QOR"},        {"GAEB", "\\QOR\\GAEB"},         {"GIS", "\\VUL"},
    {"HILFE", "\\QOR\\HILFE"},        {"HILFEN", "\\QOR\\HILFEN"},     {"QOR", "\\QOR\\QOR"},
    {"QORANG", "\\QOR\\ANG"},         {"QORFAKT", "\\QOR\\FAKT"},      {"QORGUT", "\\QOR\\GUT"},
    {"QORLAGER", "\\QOR\\LAGER"},     {"QORLVZ", "\\QOR\\LVZ"},        {"QORREC", "\\QOR\\REC"},
    {"QORSTAMM", "\\QOR\\STAMM"},     {"QORVOR", "\\QOR\\VOR"},        {"IMPORT", "\\QOR\\IMPORT"},
    {"LOCAL", "C:\\QOR"},             {"MONTEUR", "\\QOR\\MONTEUR"},   {"MUSTER", "\\QOR\\MUSTER"},
    {"OFFICE", "QOR\\OFFICE"},        {"VORLAGEN", "QOR\\VORLAGEN"},   {"PLZ", "\\QOR\\PLZ"},
    {"REPORT", "\\QOR\\REPORT"},      {"SERVICE", "\\QOR\\KD"},        {"KDAUF", "\\QOR\\KDAUF"},
    {"SICHPFAD", "\\QOR\\SICH"},      {"STAMM", "\\QOR\\STAMM"},       {"SUCHWORT", "\\QOR\\STICH"},
    {"KARUN", "\\KARUN\\K001"},       {"PELMA", "\\QOR\\PELMA"},       {"UGLPFAD", "\\QOR\\UGL"},
    {"MUSTER", "\\QOR\\MUSTER"},      {"MAIL", "\\QOR\\MAIL"},         {"SAMO", "\\QOR\\BOREAL"},
    {"KDAUF", "\\QOR\\KDAUF"},        {"PDF", "\\QOR\\PDF"},           {"UPDATE", "\\QOR\\UPDATE"},
    {"UPZIEL", "C:\\QOR\\BOREAL"},    {"EXTERN", "C:\\QOR\\EXTERN"},
};

// A path setting: a global setting that lives to the end of the run.
void setze(std::string_view name, const std::string& value) {
    rt::PUBLIC(name);
    rt::assign(name, value);
}
std::string wert(std::string_view name) { return rt::mvar(name).text(); }

// Writes a fallback folder back into the record the last lookup found; the lock stays
// until the path table is closed. A refused lock leaves the table unchanged.
void zurueckschreiben(const std::string& pfad) {
    if (frame::RECLOCK()) db::fput("PFAD", pfad);
}

// A text setting with a folder in it, or "".
std::string ordner_von(std::string_view name) {
    if (!rt::is_var(name)) return "";
    rt::Value v = rt::mvar(name);
    return v.is_text() ? rt::ALLTRIM(v.text()) : std::string();
}

}  // namespace

bool PFADEINLESE() {
    rt::Frame f("PFADEINLESE");
    for (const auto& [key, folder] : kKeys) PFADSUCH(key, folder);

    // From here on "=" compares whole texts, for the rest of the run.
    rt::SET(rt::SET_EXACT, "ON");

    setze("pfad", PFADE("QOR"));
    setze("adresspfad", PFADE("ADRESSE"));
    if (rt::eq(wert("adresspfad"), "\\qor\\")) setze("adresspfad", PFADE("STAMM"));
    setze("borpfad", PFADE("BOREAL"));
    setze("angpfad", PFADE("QORANG"));
    setze("archpfad", PFADE("ARCHIV"));
    setze("arrpfad", PFADE("SUCHWORT"));
    if (rt::eq(wert("arrpfad"), "\\qor\\")) setze("arrpfad", PFADE("QOR"));
    setze("badpfad", PFADE("BADPLAN"));
    setze("datanormpfad", PFADE("DATANORM"));
    setze("durnopfad", PFADE("DURNO"));
    setze("bildpfad", PFADE("BILD"));
    setze("exepfad", PFADE("EXEPFAD"));
    setze("expfad", PFADE("EXPORT"));
    setze("faktpfad", PFADE("QORFAKT"));
    setze("flpfad", PFADE("FLOSKEL"));
    setze("gaebpfad", PFADE("GAEB"));
    setze("gispfad", PFADE("GIS"));
    setze("lintrapfad", "\\qor\\lintra\\");
    setze("gutpfad", PFADE("QORGUT"));
    setze("hilfepfad", PFADE("HILFE"));
    setze("hilfenpfad", PFADE("HILFEN"));
    setze("qorpfad", PFADE("QOR"));
    setze("impfad", PFADE("IMPORT"));
    setze("kdpfad", PFADE("SERVICE"));
    setze("kdaufpfad", PFADE("KDAUF"));

    setze("lagerpfad", PFADE("QORLAGER"));
    if (rt::eq(wert("lagerpfad"), "\\qor\\")) setze("lagerpfad", "\\qor\\lager\\");
    setze("samopfad", PFADE("SAMO"));
    setze("localpfad", PFADE("LOCAL"));
    setze("lptpfad", PFADE("DRUCK"));
    setze("lvzpfad", PFADE("QORLVZ"));
    setze("masspfad", PFADE("AUFMASS"));
    setze("montpfad", PFADE("MONTEUR"));
    setze("mustpfad", PFADE("MUSTER"));
    setze("officepfad", PFADE("OFFICE"));
    setze("vorlagenpfad", PFADE("VORLAGEN"));
    setze("reportpfad", PFADE("REPORT"));
    setze("recpfad", PFADE("QORREC"));
    setze("sichpfad", PFADE("SICHPFAD"));
    // The backup folder must not be the program folder; the record is corrected as well.
    if (rt::eq(rt::UPPER(wert("sichpfad")), rt::UPPER(wert("qorpfad")))) {
        setze("sichpfad", "\\QOR\\SICH\\");
        zurueckschreiben(wert("sichpfad"));
    }
    setze("datapfad", wert("borpfad"));
    setze("stpfad", PFADE("STAMM"));
    setze("karunpfad", PFADE("KARUN"));
    if (rt::eq(rt::UPPER(wert("karunpfad")), "\\QOR\\")) {
        setze("karunpfad", "\\KARU\\K001");
        zurueckschreiben(wert("karunpfad"));
    }
    setze("pelmapfad", PFADE("PELMA"));
    if (rt::eq(rt::UPPER(wert("pelmapfad")), "\\QOR\\")) {
        setze("pelmapfad", "\\QOR\\PELMA\\");
        zurueckschreiben(wert("pelmapfad"));
    }
    setze("uglpfad", PFADE("UGL"));
    setze("vorpfad", PFADE("QORVOR"));
    setze("mailpfad", PFADE("MAIL"));
    setze("pdfpfad", PFADE("PDF"));
    setze("updatepfad", PFADE("UPDATE"));
    setze("upzielpfad", PFADE("UPZIEL"));
    setze("externpfad", PFADE("EXTERN"));

    // Closing the path table releases the write-back locks.
    db::DBCLOSEAREA();
    return true;
}

bool PFADSUCH(std::string_view anwend, std::string_view pf) {
    rt::Frame f("PFADSUCH");
    std::string key = rt::PADR(rt::ALLTRIM(anwend), 8);
    bool found = db::DBSEEK(key);
    if (found && !rt::ALLTRIM(rt::LEFT(db::fget("PFAD").text(), 8)).empty()) return true;

    // A missing key gets a record of its own; a key whose first record has a blank folder
    // gets the default folder in that record, so that the reading finds it and the table
    // does not grow by a record on every reading.
    if (found) {
        if (!frame::RECLOCK()) return true;
    } else if (!frame::ADDREC()) {
        return true;
    }
    db::fput("ANWENDUNG", key);
    db::fput("PFAD", std::string(pf));
    os::DIRMAKE(rt::ALLTRIM(db::fget("PFAD").text()));
    db::DBUNLOCKALL();
    return true;
}

std::string PFADE(std::string_view suchpfad) {
    rt::Frame f("PFADE");
    rt::Value uverz = rt::is_var("uverz") ? rt::mvar("uverz") : rt::Value("");
    std::string result = uverz.is_text() ? uverz.text() : std::string();
    if (db::DBSEEK(std::string(suchpfad))) result = frame::CDSLASH(db::fget("PFAD").text());
    return result;
}

bool MKDIR(std::string_view ch1) {
    rt::Frame f("MKDIR");
    const char drive = os::current_drive();
    const std::string folder = os::current_folder(drive);
    if (os::DIRCHANGE(ch1) != 0) {
        os::DIRMAKE(ch1);
        if (os::DIRCHANGE(ch1) != 0) return true;
    }
    std::string exepfad = ordner_von("exepfad");
    if (!exepfad.empty() && os::DIRCHANGE(exepfad) == 0) return true;
    // No program folder yet (the path table has not been read): back where the call began.
    os::set_current_drive(drive);
    os::set_current_folder(drive, folder);
    return true;
}

}  // namespace config
