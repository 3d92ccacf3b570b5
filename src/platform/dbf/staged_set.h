// All-or-nothing replacement of a table's set of files (the .dbf, its .dbt and its .ntx), as
// the export and the index build after it make it.
//
// - Stage: the export writes the new .dbf and .dbt beside their targets under temporary
//   names (file_replace.h) and flushes them; the old set is not touched, and the export's
//   claims keep other programs from opening it meanwhile. Opening the target in this run
//   opens the staged files.
// - Commit: the index build on that table writes and flushes the new .ntx beside its target
//   too. Then a journal naming the renames ("<table>.jnl" beside the table) is written,
//   flushed, put in place, and the folder flushed: from here on the new set stands. The
//   renames follow (memo file, index, the removal of an old memo file or index that the new
//   set has none of, table last), the folder is flushed, the journal removed.
// - A failure or a crash before the journal stands leaves the old set as it was; the staged
//   files go at once, or after a crash with the next export into the folder. Once the journal
//   stands, whoever comes next finishes the renames: the committing run itself, the next
//   opening of the table or of its index, or the next export there.
// During the renames the old and the new table and memo file are held with an exclusive
// flock, so another program that opens the set meanwhile is refused and tries again rather
// than seeing half of it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "file.h"
#include "file_replace.h"
#include "index_key.h"
#include "ntx_index.h"

namespace db {

class StagedSet {
public:
    // The staged table of target (a .dbf) and its staged memo file (none: the new table has
    // no memo file, and an old one at dbt_target goes with the commit); ntx_target is the
    // table's index beside it; claims hold the old files.
    StagedSet(std::filesystem::path target, FileWriter dbf, std::optional<FileWriter> dbt,
              std::filesystem::path dbt_target, std::filesystem::path ntx_target, std::vector<File> claims);
    ~StagedSet() { drop(); }
    StagedSet(const StagedSet&) = delete;
    StagedSet& operator=(const StagedSet&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& memo_target() const { return dbt_target_; }
    // Handles on the staged files for the table opened on them (they share the stage's flock).
    File data_file(std::string_view operation) const;
    File memo_file(std::string_view operation) const;  // empty without a memo file

    // The keys of the copy's records in copy order under the source's controlling order
    // (key), kept from the export: the index build on the unchanged copy takes them instead
    // of reading the copy back when its key is the same.
    void keep_keys(const IndexKey& key, std::vector<KeyEntry> keys);
    std::optional<std::vector<KeyEntry>> take_keys(const IndexKey& key);
    // The copy was changed: the kept keys no longer hold.
    void drop_keys() { keys_.reset(); }

    // Puts the set in place with its index (written and flushed beside its target). A failure
    // before the journal stands leaves everything as it was and may be tried again; once it
    // stands, a second call only finishes the renames.
    void commit(FileWriter ntx, std::string_view operation);
    // Gives the stage up: the staged files are removed, or, once the journal stands, the
    // renames are finished (what fails is left to the next opening). Never throws.
    void drop() noexcept;
    // Committed or dropped: nothing is left to do.
    bool done() const { return done_; }

private:
    void finish(std::string_view operation);
    void release() noexcept;  // closes everything: done

    std::filesystem::path target_, dbt_target_, ntx_target_;
    std::optional<FileWriter> dbf_, dbt_, ntx_, journal_;
    std::vector<File> claims_;
    struct Keys {
        IndexKey key;
        std::vector<KeyEntry> entries;
    };
    std::optional<Keys> keys_;
    bool journaled_ = false, done_ = false;
};

// The staged sets of this run, by the target's path (as the engine resolved it).
std::shared_ptr<StagedSet> find_staged(const std::filesystem::path& dbf);
void keep_staged(std::shared_ptr<StagedSet> set);
void forget_staged(const StagedSet& set);
// Drops the staged set of a target, or every one (end of the run).
void drop_staged(const std::filesystem::path& dbf);
void drop_staged();

// Before a table or its index is opened: finishes the replacement that a journal beside the
// file records (a run ended in the middle of it). False when another program holds a file of
// the set or is committing it right now: the opening is refused as for a held file.
bool finish_replacement(const std::filesystem::path& file, std::string_view operation);
// Before an export: removes the temporary files of the target's set (table, memo file,
// index, journal) that no running program holds.
void remove_leftovers(const std::filesystem::path& dbf, std::string_view operation);

}  // namespace db
