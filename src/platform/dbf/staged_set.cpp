#include "staged_set.h"

#include <sys/stat.h>

#include <utility>

#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "set_journal.h"
#include "table_errors.h"

namespace fs = std::filesystem;

namespace db {

namespace {

bool same_target(const fs::path& a, const fs::path& b) {
    return a.parent_path() == b.parent_path() && rt::UPPER(a.filename().string()) == rt::UPPER(b.filename().string());
}

// The error that stopped a commit past its point of no return, saying what holds.
rt::Error what_holds(const rt::Error& e, StagedSet::State state, const fs::path& table) {
    const std::string holds =
        state == StagedSet::State::table_in
            ? "Die neuen Dateien stehen an ihrem Platz, nur ihr Abschluss schlug fehl: "_cp
            : "Die Dateien sind erst zum Teil ersetzt, das nächste Öffnen von "_cp + file_text(table.filename()) +
                  " ersetzt sie ganz: "_cp;
    return rt::Error(holds + e.description(), e.operation(), e.filename(), e.os_code(), e.can_retry());
}

// A journal line for a staged file and the file it replaces.
JournalLine staged_line(char role, const FileWriter& w) {
    JournalLine l;
    l.role = role;
    l.target = w.target().filename().string();
    l.old_file = stamp_of(w.target());
    l.staged = w.temp_path().filename().string();
    l.staged_stamp = stamp_of(w.temp_path()).value_or(FileStamp{});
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

fs::path StagedSet::folder() const { return target_.parent_path().empty() ? fs::path(".") : target_.parent_path(); }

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
    SetJournal j;
    j.lines.push_back(staged_line('T', *dbf_));
    if (j.lines.front().old_file) {
        aside_ = unused_temp_name(target_, operation);
        j.lines.front().aside = aside_.filename().string();
    }
    auto other = [&](char role, const std::optional<FileWriter>& w, const fs::path& target, Without without) {
        if (w) {
            j.lines.push_back(staged_line(role, *w));
        } else if (auto old = stamp_of(target); old && without == Without::remove) {
            JournalLine removal;
            removal.role = role;
            removal.target = target.filename().string();
            removal.old_file = old;
            j.lines.push_back(removal);
        }
    };
    other('M', dbt_, dbt_target_, old_memo_);
    other('I', ntx_, ntx_target_, old_index_);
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
        roll_back();
        throw;
    }
}

bool StagedSet::roll_back() noexcept {
    // nothing of the old set has moved: without its journal the commit never began
    if (!remove_file_quietly(journal_path(target_))) return false;
    journal_.reset();
    aside_.clear();
    state_ = State::staged;
    return true;
}

void StagedSet::move_in(std::string_view operation) {
    const fs::path dir = folder();
    if (state_ == State::journaled) {
        if (!aside_.empty()) {
            try {
                rename_file(target_, aside_, operation, target_);
            } catch (...) {
                roll_back();
                throw;
            }
        }
        state_ = State::table_aside;
    }
    try {
        if (state_ == State::table_aside) {
            // the old table is away for good before anything of the new set comes in
            if (!aside_.empty()) sync_folder(dir, operation);
            if (dbt_) dbt_->commit();
            else if (old_memo_ == Without::remove) remove_file(dbt_target_, operation);
            if (ntx_) ntx_->commit();
            else if (old_index_ == Without::remove) remove_file(ntx_target_, operation);
            // memo file and index are in before the table: whoever sees the new table sees its set
            sync_folder(dir, operation);
            dbf_->commit();
            state_ = State::table_in;
        }
        // the renames are durable before the journal goes
        sync_folder(dir, operation);
        if (!aside_.empty()) remove_file(aside_, operation);
        remove_file(journal_path(target_), operation);
    } catch (const rt::Error& e) {
        throw what_holds(e, state_, target_);
    }
    // the old files are gone from the folder: their blocks are freed as the claims close,
    // which need not hold up the caller
    close_later(std::move(claims_));
    state_ = State::done;
    release();
}

void StagedSet::drop() noexcept {
    switch (state_) {
        case State::done: return;
        case State::staged: break;
        case State::journaled: roll_back(); break;
        case State::table_aside:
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
        if (!s->done() && same_target(s->target(), dbf)) return s;
    return nullptr;
}

void StagedSets::keep(std::shared_ptr<StagedSet> set) {
    drop(set->target());
    sets_.push_back(std::move(set));
}

void StagedSets::drop(const fs::path& dbf) {
    for (auto& s : sets_)
        if (same_target(s->target(), dbf)) s->drop();
    std::erase_if(sets_, [](const std::shared_ptr<StagedSet>& s) { return s->done(); });
}

void StagedSets::drop_all() {
    for (auto& s : sets_) s->drop();
    sets_.clear();
}

}  // namespace db
