/*
 * Closes groups of work areas or one area and tests the current table for a field. Each close
 * routine notes the selected area first and selects it again at the end, so the caller's selection
 * survives even when its table was among those closed.
 */
#include "frame/table_areas.h"

#include "dbf/xbase.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace frame {

namespace {
bool close_areas(const char* name, const std::vector<rt::Value>& areas, std::size_t most, bool commit) {
    rt::Frame f(name);
    int sel = db::SELECT();
    // Areas past the limit (12 for ZU, 9 for ZUNEU) are ignored.
    std::size_t n = areas.size() < most ? areas.size() : most;
    for (std::size_t i = 0; i < n; ++i) {
        db::DBSELECTAREA(areas[i]);
        db::DBCLOSEAREA();
    }
    // The commit comes after the closes, so it reaches only the tables still open.
    if (commit) db::DBCOMMITALL();
    // Back to the area selected before; it is empty when it was one of those closed.
    db::DBSELECTAREA(sel);
    return true;
}
}  // namespace

bool ZU(const std::vector<rt::Value>& areas) { return close_areas("ZU", areas, 12, true); }

bool ZUNEU(const std::vector<rt::Value>& areas) { return close_areas("ZUNEU", areas, 9, false); }

bool CLOSEDATEI(const rt::Value& dselect) {
    rt::Frame f("CLOSEDATEI");
    int sel = db::SELECT();
    db::DBSELECTAREA(dselect);
    db::DBCLOSEAREA();
    db::DBSELECTAREA(sel);
    return true;
}

bool FIELDEX(const rt::Value& feldname) {
    rt::Frame f("FIELDEX");
    // Only the wanted name is upper-cased and nothing is trimmed, so "name " never matches a field
    // NAME.
    std::string wanted = rt::UPPER(feldname.text());
    // With no table in the selected area the answer is false.
    if (!db::USED()) return false;
    for (int x = 1; x <= db::FCOUNT(); ++x) {
        if (rt::exact_eq(db::FIELDNAME(x), wanted)) return true;
    }
    return false;
}

}  // namespace frame
