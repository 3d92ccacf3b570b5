// All-or-nothing replacement of a table's set of files (the table, its memo file and its
// index), as the export and the index build on its copy make it, and DBCREATE over a table.
// A program that knows no journal finds, at every moment, the whole old set, the whole new
// set, or no table at all (a "file not found" that its retry handles), never a mix.
//
// A staged set goes through these states, in this order; each rule says what holds in it:
//  1. Staged: the new table and memo file lie beside their targets under temporary names,
//     flushed (file_replace.h). The old set is untouched and held with an exclusive share
//     mode (the claims), so that other programs are refused meanwhile. Opening the target in
//     this run opens the staged files. Dropped, or after a crash, the old set stays; the
//     staged files go at once, or after a crash with the next export or DBCREATE there.
//  2. Journaled: commit() has the new index (when there is one) written and flushed beside
//     its target too, the staged files' times set (so that their stamps hold on every
//     client), and the journal (set_journal.h) stands, flushed with its folder. Then every
//     old file that the new set replaces or removes leaves its name (renamed to a temporary
//     name of its own), the table first, flushed: other programs find no table from the
//     first rename on. Nothing of the new set is in place yet: a failure puts the old files
//     back (the table last) and removes the journal (back to 1, and the commit may be tried
//     again); after a crash the next opening does the same.
//  3. Moving in: the first file of the new set has come in. This is the point of no return:
//     from here the commit only goes forward. The memo file and index come in, flushed; the
//     new table comes in last. Every name they come to is free: a file server refuses to
//     rename over a file that is open, and the claims hold the old files open.
//  4. Table in: the new table is in its place, flushed: the new set stands. The old files
//     set aside and the journal are removed (on a file server an old file still open goes
//     when its last holder closes it; its temporary name keeps no name of the set).
//  5. Done: committed, or given up: nothing is left to do, and every file is let go.
// A failure in 2 that keeps an old file aside, and any in 3 and 4, is reported as what holds
// (the old files partly aside, to be put back by the next opening; the files partly
// replaced, to be finished by it; or the new set in place), and calling commit() again goes
// on from where it stopped. A crash is dealt with by the next opening of the table or of its
// index, or by the next export or DBCREATE there, which first checks that no file changed
// since the journal was written. The order of the states, and what 2 to 4 require before they
// move on, are checked as the commit runs (dbf/invariant.h).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/file.h"
#include "dbf/file_replace.h"
#include "dbf/index_key.h"
#include "dbf/ntx_index.h"

namespace db {

class StagedSet {
public:
    enum class State { staged, journaled, moving_in, table_in, done };
    // What becomes of the old memo file or index when the new set brings none.
    enum class Without { keep, remove };

    // The staged table of target and its staged memo file (none: the new table has no memo
    // file, and old_memo says what becomes of an old one at dbt_target); ntx_target is the
    // set's index beside the table; claims hold the old files.
    StagedSet(std::filesystem::path target, FileWriter dbf, std::optional<FileWriter> dbt,
              std::filesystem::path dbt_target, Without old_memo, std::filesystem::path ntx_target,
              std::vector<File> claims);
    ~StagedSet() { drop(); }
    StagedSet(const StagedSet&) = delete;
    StagedSet& operator=(const StagedSet&) = delete;

    State state() const { return state_; }
    bool done() const { return state_ == State::done; }
    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& memo_target() const { return dbt_target_; }
    const std::filesystem::path& index_target() const { return ntx_target_; }
    // Handles on the staged files for the table opened on them (they share the stage's share mode).
    File data_file(std::string_view operation) const;
    File memo_file(std::string_view operation) const;  // empty without a memo file

    // The keys of the copy's records in copy order under the source's controlling order
    // (key), kept from the export: the index build on the unchanged copy takes them instead
    // of reading the copy back when its key is the same.
    void keep_keys(const IndexKey& key, std::vector<KeyEntry> keys);
    std::optional<std::vector<KeyEntry>> take_keys(const IndexKey& key);
    // The copy was changed: the kept keys no longer hold.
    void drop_keys() { keys_.reset(); }

    // Puts the set in place with a new index ntx (written and flushed beside index_target()),
    // or with none (old_index: what becomes of the old one). In states 2 to 4 it finishes
    // the commit that the journal records, and the arguments do not count. An old file that
    // a file server keeps from leaving its name (another program has it open and does not
    // share its removal) is reported as in use, with the old set back in place.
    void commit(std::optional<FileWriter> ntx, Without old_index, std::string_view operation);
    // Gives the set up: in 1 and 2 the staged files go and the old set stays, in 3 and 4 the
    // commit is finished (what fails is left to the next opening). Never throws.
    void drop() noexcept;

private:
    // An old file that leaves its name, and the temporary name it goes to.
    struct Aside {
        std::filesystem::path file, aside;
        bool moved = false;
    };

    void write_journal(std::string_view operation);  // 1 -> 2
    void set_aside(std::string_view operation);       // in 2
    bool put_back() noexcept;                         // 2 -> 1; false when the journal stays
    void move_in(std::string_view operation);         // 2 -> 3 -> 4 -> 5
    void end_journal(std::string_view operation);
    void release() noexcept;                          // -> 5
    std::filesystem::path folder() const;

    std::filesystem::path target_, dbt_target_, ntx_target_;
    std::vector<Aside> asides_;  // the table's first
    std::optional<FileWriter> dbf_, dbt_, ntx_, journal_;
    Without old_memo_, old_index_ = Without::keep;
    std::vector<File> claims_;
    struct Keys {
        IndexKey key;
        std::vector<KeyEntry> entries;
    };
    std::optional<Keys> keys_;
    State state_ = State::staged;
};

// The staged sets of a run, by the target's path (as the engine resolved it). The work areas
// own them, so that the tables reading a staged copy and the sets go in one order.
class StagedSets {
public:
    std::shared_ptr<StagedSet> find(const std::filesystem::path& dbf) const;
    // Keeps a set, dropping an earlier one of the same target.
    void keep(std::shared_ptr<StagedSet> set);
    // Drops the set of a target, or every one (end of the run).
    void drop(const std::filesystem::path& dbf);
    void drop_all();

private:
    std::vector<std::shared_ptr<StagedSet>> sets_;
};

}  // namespace db
