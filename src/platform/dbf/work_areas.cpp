/*
 * Keeps each open table under its work area number with its upper-case alias, plus the selected
 * area, all in one shared instance from areas(). Numbers, aliases and runtime values resolve to an
 * area, and need() throws when no table is open there.
 */
#include "dbf/work_areas.h"

#include "dbf/table_errors.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace db {

WorkAreas& areas() {
    static WorkAreas w;
    return w;
}

void WorkAreas::select(int area) {
    if (area < 1 || area > kMaxArea) usage_error("DBSELECTAREA", "Arbeitsbereich " + std::to_string(area) + " ungültig"_cp);
    selected_ = area;
}

Table* WorkAreas::table(int area) {
    auto it = slots_.find(area);
    return it == slots_.end() ? nullptr : it->second.table.get();
}

Table& WorkAreas::need(std::string_view op) { return need(selected_, op); }

Table& WorkAreas::need(int area, std::string_view op) {
    Table* t = table(area);
    if (!t) usage_error(op, "Keine Datei im Arbeitsbereich "_cp + std::to_string(area) + " geöffnet"_cp);
    return *t;
}

const std::string& WorkAreas::alias(int area) const {
    static const std::string none;
    auto it = slots_.find(area);
    return it == slots_.end() ? none : it->second.alias;
}

int WorkAreas::find_alias(std::string_view alias) const {
    std::string a = rt::UPPER(rt::ALLTRIM(alias));
    for (const auto& [n, s] : slots_)
        if (s.alias == a) return n;
    return 0;
}

int WorkAreas::resolve(const rt::Value& area) const {
    if (area.is_number()) {
        double n = area.num();
        // The negated test also refuses NaN; zero passes here, unlike in select(), and the cast
        // cuts a fraction, so 3.7 gives area 3.
        if (!(n >= 0 && n <= kMaxArea)) usage_error("DBSELECTAREA", "Arbeitsbereich " + rt::ALLTRIM(rt::STR(n)) + " ist ungültig"_cp);
        return static_cast<int>(n);
    }
    if (!area.is_text()) return 0;
    std::string t = rt::ALLTRIM(area.text());
    // Text of only digits, shorter than six characters, is a number (" 12 " gives 12, well inside
    // int for stoi); any other text is looked up as an alias, 0 when none has it.
    if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos && t.size() < 6) return std::stoi(t);
    return find_alias(t);
}

int WorkAreas::lowest_free() const {
    for (int n = 1; n <= kMaxArea; ++n)
        if (!slots_.count(n)) return n;
    usage_error("DBUSEAREA", "Kein freier Arbeitsbereich"_cp);
}

void WorkAreas::put(int area, std::unique_ptr<Table> t, std::string alias) {
    alias = rt::UPPER(alias);
    int other = find_alias(alias);
    if (other && other != area)
        usage_error("DBUSEAREA", "Alias "_cp + alias + " ist schon in Benutzung"_cp, t->path());
    slots_[area] = Slot{std::move(t), std::move(alias)};
}

void WorkAreas::close(int area) {
    auto it = slots_.find(area);
    if (it == slots_.end()) return;
    // The slot is erased before close() runs, so a close that throws still leaves the area free.
    std::unique_ptr<Table> t = std::move(it->second.table);
    slots_.erase(it);
    t->close();
}

void WorkAreas::close_all() {
    std::exception_ptr first;
    while (!slots_.empty()) {
        try {
            // Because close() erases the slot before it can throw, every pass shrinks the map; all
            // areas get closed, and only the first error is rethrown afterwards.
            close(slots_.begin()->first);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    selected_ = 1;
    if (first) std::rethrow_exception(first);
}

void WorkAreas::commit_all() {
    for (auto& [n, s] : slots_) s.table->commit();
}

void WorkAreas::unlock_all() {
    for (auto& [n, s] : slots_) s.table->unlock();
}

}  // namespace db
