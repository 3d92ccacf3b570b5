// The numbered work areas (1 and up) with their tables and aliases, the selected area, the
// network-error flag of the last open or append, and the exports' staged copies of the run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "dbf/staged_set.h"
#include "dbf/table.h"
#include "runtime/value.h"

namespace db {

inline constexpr int kMaxArea = 65534;

class WorkAreas {
public:
    int selected() const { return selected_; }
    void select(int area);
    Table* table(int area);  // nullptr for an empty area
    Table* current() { return table(selected_); }
    // The selected area's table; a run-time error naming op when the area is empty.
    Table& need(std::string_view op);
    Table& need(int area, std::string_view op);
    const std::string& alias(int area) const;
    // Area of an alias (any case), 0 when none.
    int find_alias(std::string_view alias) const;
    // Number of an area named by number, alias or a text of digits; 0 when unknown.
    int resolve(const rt::Value& area) const;
    int lowest_free() const;

    void put(int area, std::unique_ptr<Table> t, std::string alias);
    void close(int area);
    void close_all();
    void commit_all();
    void unlock_all();
    // The exports' copies waiting for their index build (DbExport, DBUSEAREA).
    StagedSets& staged() { return staged_; }

    bool neterr = false;

private:
    struct Slot {
        std::unique_ptr<Table> table;
        std::string alias;
    };
    // before the tables: a table reading a staged copy is closed before the sets go
    StagedSets staged_;
    std::map<int, Slot> slots_;
    int selected_ = 1;
};

WorkAreas& areas();

}  // namespace db
