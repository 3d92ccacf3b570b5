#include "dbf/staged_set.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "dbf/file_locks.h"
#include "dbf/invariant.h"
#include "dbf/set_journal.h"
#include "dbf/table_errors.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace db {

namespace {

// The error that stopped a commit after its journal stood, saying what holds.
rt::Error what_holds(const rt::Error& e, StagedSet::State state, const fs::path& table) {
    const std::string name = file_text(table.filename());
    std::string holds;
    switch (state) {
        case StagedSet::State::journaled:
            holds = "Die alten Dateien liegen zum Teil beiseite, das nächste Öffnen von "_cp + name +
                    " stellt sie wieder her: "_cp;
            break;
        case StagedSet::State::table_in: holds = "Die neuen Dateien stehen an ihrem Platz, nur ihr Abschluss schlug fehl: "_cp; break;
        default:
            holds = "Die Dateien sind erst zum Teil ersetzt, das nächste Öffnen von "_cp + name + " ersetzt sie ganz: "_cp;
            break;
    }
    return rt::Error(holds + e.description(), e.operation(), e.filename(), e.os_code(), e.can_retry());
}

// A journal line for a staged file and the file it replaces. The staged file's time is set
// first, so that the stamp recorded is the one every client finds later.
JournalLine staged_line(char role, FileWriter& w, std::string_view operation) {
    w.fix_time();
    JournalLine l;
    l.role = role;
    l.target = w.target().filename().string();
    l.old_file = stamp_of(w.target(), operation);
    l.staged = w.temp_path().filename().string();
    l.staged_stamp = stamp_of(w.file(), operation);
    return l;
}

}  // namespace

StagedSet::StagedSet(fs::path target, FileWriter dbf, std::optional<FileWriter> dbt, fs::path dbt_target,
                     Without old_memo, fs::path ntx_target, std::vector<File> claims)
    : target_(std::move(target)),
      dbt_target_(std::move(dbt_target)),
      ntx_target_(std::move(ntx_target)),
      dbf_(std::move(dbf)),
      dbt_(std::move(dbt)),
      old_memo_(old_memo),
      claims_(std::move(claims)) {}

fs::path StagedSet::folder() const { return folder_of(target_); }

void StagedSet::keep_keys(const IndexKey& key, std::vector<KeyEntry> keys) {
    keys_.emplace(Keys{key, std::move(keys)});
}

std::optional<std::vector<KeyEntry>> StagedSet::take_keys(const IndexKey& key) {
    std::optional<std::vector<KeyEntry>> out;
    if (keys_ && keys_->key.same_key(key)) out = std::move(keys_->entries);
    keys_.reset();
    return out;
}

File StagedSet::data_file(std::string_view operation) const { return dbf_->file().dup(operation); }

File StagedSet::memo_file(std::string_view operation) const {
    return dbt_ ? dbt_->file().dup(operation) : File();
}

void StagedSet::commit(std::optional<FileWriter> ntx, Without old_index, std::string_view operation) {
    if (state_ == State::done) usage_error(operation, "Die neue Datei wurde verworfen"_cp, target_);
    if (state_ == State::staged) {
        ntx_.reset();
        if (ntx) ntx_.emplace(std::move(*ntx));
        old_index_ = old_index;
        // a staged file that someone removed meanwhile would leave the set half renamed; trying
        // again cannot bring it back, the copy has to be made anew
        for (const auto* w : {&dbf_, &dbt_, &ntx_}) {
            if (*w && (*w)->file().status(operation).st_nlink == 0)
                usage_error(operation, "Die neue Datei wurde von einem anderen Programm entfernt"_cp, (*w)->target());
        }
        write_journal(operation);
    }
    move_in(operation);
}

void StagedSet::write_journal(std::string_view operation) {
    DB_INVARIANT(state_ == State::staged && !journal_, "state 1: staged, no journal");
    SetJournal j;
    asides_.clear();
    // a line for each file the commit changes; an old file there leaves its name for an aside name
    auto line = [&](char role, std::optional<FileWriter>& w, const fs::path& target, Without without) {
        JournalLine l;
        if (w) {
            l = staged_line(role, *w, operation);
        } else if (without == Without::remove) {
            l.role = role;
            l.target = target.filename().string();
            l.old_file = stamp_of(target, operation);
            if (!l.old_file) return;
        } else {
            return;
        }
        if (l.old_file) {
            const fs::path file = w ? w->target() : target;
            const fs::path aside = unused_temp_name(file, operation);
            l.aside = aside.filename().string();
            asides_.push_back({file, aside});
        }
        j.lines.push_back(std::move(l));
    };
    line('T', dbf_, target_, Without::keep);
    line('M', dbt_, dbt_target_, old_memo_);
    line('I', ntx_, ntx_target_, old_index_);
    const std::string text = j.text();
    FileWriter journal(journal_path(target_), operation);
    journal.append(text.data(), text.size());
    journal.sync();
    journal.commit();
    journal_.emplace(std::move(journal));
    state_ = State::journaled;
    try {
        sync_folder(folder(), operation);
    } catch (...) {
        put_back();
        throw;
    }
}

void StagedSet::set_aside(std::string_view operation) {
    DB_INVARIANT(state_ == State::journaled && journal_, "state 2: the journal stands before an old file moves");
    for (Aside& a : asides_) {
        if (a.moved) continue;
        try {
            rename_file(a.file, a.aside, operation, a.file);
        } catch (const rt::Error& e) {
            // a file server refuses it while another program has the file open without
            // sharing its removal
            if (refused_by_another_open(e.os_code(), a.file, O_RDWR)) in_use(operation, a.file);
            throw;
        }
        a.moved = true;
    }
    // the old files are away for good before anything of the new set comes in
    if (!asides_.empty()) sync_folder(folder(), operation);
}

bool StagedSet::put_back() noexcept {
    DB_INVARIANT(state_ == State::journaled, "state 2: only an old file set aside goes back");
    try {
        bool moved = false;
        for (auto a = asides_.rbegin(); a != asides_.rend(); ++a) {
            if (!a->moved) continue;
            rename_file(a->aside, a->file, "DBCLOSEAREA", a->file);
            a->moved = false;
            moved = true;
        }
        // the old set is whole on the medium before its journal goes
        if (moved) sync_folder(folder(), "DBCLOSEAREA");
    } catch (...) {
        return false;
    }
    // without its journal the commit never began
    journal_.reset();
    if (!remove_file_quietly(journal_path(target_))) return false;
    state_ = State::staged;
    return true;
}

void StagedSet::move_in(std::string_view operation) {
    const fs::path dir = folder();
    try {
        if (state_ == State::journaled) set_aside(operation);
        if (state_ != State::table_in) {
            for (const Aside& a : asides_)
                DB_INVARIANT(a.moved, "state 3: every old file left its name before the new set comes in");
            for (auto* w : {&dbt_, &ntx_}) {
                if (*w && !(*w)->committed()) {
                    (*w)->commit();
                    state_ = State::moving_in;
                }
            }
            // memo file and index are in before the table: whoever sees the new table sees its set
            if (state_ == State::moving_in) sync_folder(dir, operation);
            dbf_->commit();
            state_ = State::table_in;
        }
        DB_INVARIANT(dbf_->committed() && (!dbt_ || dbt_->committed()) && (!ntx_ || ntx_->committed()),
                     "state 4: the new set stands before the old files and the journal go");
        // the renames are durable before the old files and the journal go
        sync_folder(dir, operation);
        for (const Aside& a : asides_) remove_file(a.aside, operation);
        end_journal(operation);
    } catch (const rt::Error& e) {
        // nothing of the new set came in: the old set goes back, and the error stands as it is
        if (state_ == State::journaled && put_back()) throw;
        throw what_holds(e, state_, target_);
    }
    // the old files are gone from the folder: their blocks are freed as the claims close,
    // which need not hold up the caller
    close_later(std::move(claims_));
    state_ = State::done;
    release();
}

void StagedSet::end_journal(std::string_view operation) {
    // closed before it is removed: a file server keeps the name of a removed file that is
    // still open, and the next commit's journal comes to that name
    journal_.reset();
    remove_file(journal_path(target_), operation);
}

void StagedSet::drop() noexcept {
    switch (state_) {
        case State::done: return;
        case State::staged: break;
        case State::journaled: put_back(); break;
        case State::moving_in:
        case State::table_in:
            try {
                move_in("DBCLOSEAREA");
                return;
            } catch (...) {
                // the journal stays: the next opening finishes the commit
            }
            break;
    }
    release();
}

void StagedSet::release() noexcept {
    // staged files not renamed go with their writers, unless a journal still names them
    if (state_ != State::staged && state_ != State::done)
        for (auto* w : {&dbf_, &dbt_, &ntx_})
            if (*w) (*w)->keep();
    state_ = State::done;
    journal_.reset();
    dbf_.reset();
    dbt_.reset();
    ntx_.reset();
    claims_.clear();
    keys_.reset();
}

std::shared_ptr<StagedSet> StagedSets::find(const fs::path& dbf) const {
    for (const auto& s : sets_)
        if (!s->done() && same_file_name(s->target(), dbf)) return s;
    return nullptr;
}

void StagedSets::keep(std::shared_ptr<StagedSet> set) {
    drop(set->target());
    sets_.push_back(std::move(set));
}

void StagedSets::drop(const fs::path& dbf) {
    for (auto& s : sets_)
        if (same_file_name(s->target(), dbf)) s->drop();
    std::erase_if(sets_, [](const std::shared_ptr<StagedSet>& s) { return s->done(); });
}

void StagedSets::drop_all() {
    for (auto& s : sets_) s->drop();
    sets_.clear();
}

}  // namespace db
