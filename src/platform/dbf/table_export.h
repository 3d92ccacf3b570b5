// The export of an open table (DbExport): a copy of its records with all fields and their
// memos, written beside the target and flushed, and staged (staged_set.h) for the index
// build on the copy, which puts table, memo file and index in place together. The old set
// at the target is held from the start and stays as it was until then.
//
// The copy holds every record of the table (SET DELETED leaves deleted ones out), in the
// order of the controlling index. Where that index does not match its table (a record
// missing from it, or one out of its key's place, as when another program wrote the table
// without opening the index), the records are copied in the order of the keys they hold
// instead, and the error log says so. Without an index the copy keeps the table's order.
//
// An exclusive table's records are read ahead on a thread of their own (record_gather.h),
// and the copy is written behind on another (write_behind.h), whose writes come in the order
// one thread would make them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "dbf/dbf_file.h"
#include "dbf/memo_file.h"
#include "dbf/ntx_index.h"
#include "dbf/staged_set.h"
#include "dbf/table.h"
#include "dbf/write_behind.h"

namespace db {

class TableExport {
public:
    TableExport(Table& source, std::filesystem::path target);
    // Runs the export's steps in order and gives the staged copy.
    std::shared_ptr<StagedSet> run();

private:
    void clear_target();          // what an earlier run left at the target
    void hold_old_set();          // the old table and memo file, until the new set is in place
    void start_copy();            // fresh copy files
    void copy_in_file_order();    // without an index
    bool copy_in_index_order();   // false: the index does not match its table
    void walk_exclusive();
    void walk_shared();
    void copy_in_key_order();     // the keys of the records themselves
    void copy_records(const std::vector<uint32_t>& recnos);  // in this order, each one in the table
    void take(long recno);        // the record read into the copy's next slot
    void report_mismatch() const;
    std::shared_ptr<StagedSet> stage();

    Table& source_;
    DbfFile& data_;
    MemoFile& memo_;
    NtxIndex* const order_;
    const std::filesystem::path target_, dbt_, ntx_;
    bool with_memo_ = false, skip_deleted_ = false;
    std::vector<File> claims_;
    std::optional<DbfWriter> dbf_out_;
    std::optional<MemoWriter> memo_out_;
    // writes the copy's files while the records are read and their memos copied; gone
    // before the writers, so that what it holds is written before they could remove their files
    WriteBehind behind_;
    std::vector<KeyEntry> keys_;  // the copy's keys under the controlling order, for its index
    bool check_order_ = false;    // the keys must not fall while the copy follows the index
};

}  // namespace db
