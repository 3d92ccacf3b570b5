#include "staged_set.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <utility>

#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "table_errors.h"

namespace fs = std::filesystem;

namespace db {

namespace {

fs::path journal_path(const fs::path& file) {
    fs::path j = file;
    j.replace_extension(".jnl");
    return j;
}

fs::path folder_of(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

std::string upper_name(const fs::path& file) { return rt::UPPER(file.filename().string()); }

// One line of a journal: a staged file renamed over its target, or (no temp) a removal.
struct Step {
    std::string temp, target;
};

// "R <temp>/<target>" and "D <target>" lines (a file name holds no "/"), closed by "E".
std::string journal_text(const std::vector<Step>& steps) {
    std::string text;
    for (const Step& s : steps) text += s.temp.empty() ? "D " + s.target + "\n" : "R " + s.temp + "/" + s.target + "\n";
    return text + "E\n";
}

// Reads a journal back; renames only of a writer's temporary file over its own target, a
// file of the set (the table and its memo file, named as the journal, or an index), and
// removals only of the set's memo file and index are taken.
std::vector<Step> parse_journal(const std::string& text, const fs::path& journal) {
    auto bad = [&]() { damaged(journal, "Ersetzungsprotokoll unvollständig"_cp); };
    const std::string stem = rt::UPPER(journal.stem().string());
    std::vector<Step> steps;
    bool closed = false;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos || closed) bad();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (line == "E") {
            closed = true;
            continue;
        }
        if (line.size() < 3 || line[1] != ' ') bad();
        std::string rest = line.substr(2);
        Step s;
        if (line[0] == 'R') {
            std::size_t slash = rest.find('/');
            if (slash == std::string::npos) bad();
            s.temp = rest.substr(0, slash);
            s.target = rest.substr(slash + 1);
            fs::path of;
            if (s.target.empty() || s.target.find('/') != std::string::npos || !temp_target(s.temp, of) ||
                of != fs::path(s.target))
                bad();
            const std::string ext = rt::UPPER(of.extension().string());
            if (ext != ".NTX" && (rt::UPPER(of.stem().string()) != stem || ext == ".JNL")) bad();
        } else if (line[0] == 'D') {
            s.target = rest;
            std::string up = rt::UPPER(s.target);
            if (up != stem + ".DBT" && up != stem + ".NTX") bad();
        } else {
            bad();
        }
        steps.push_back(std::move(s));
    }
    if (!closed) bad();
    return steps;
}

bool present(const fs::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

std::vector<std::shared_ptr<StagedSet>>& registry() {
    static std::vector<std::shared_ptr<StagedSet>> sets;
    return sets;
}

bool same_target(const fs::path& a, const fs::path& b) {
    return a.parent_path() == b.parent_path() && upper_name(a) == upper_name(b);
}

}  // namespace

StagedSet::StagedSet(fs::path target, FileWriter dbf, std::optional<FileWriter> dbt, fs::path dbt_target,
                     fs::path ntx_target, std::vector<File> claims)
    : target_(std::move(target)),
      dbt_target_(std::move(dbt_target)),
      ntx_target_(std::move(ntx_target)),
      dbf_(std::move(dbf)),
      dbt_(std::move(dbt)),
      claims_(std::move(claims)) {}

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

void StagedSet::commit(FileWriter ntx, std::string_view operation) {
    if (done_) usage_error(operation, "Die neue Datei wurde verworfen"_cp, target_);
    if (journaled_) {
        finish(operation);
        return;
    }
    ntx_.reset();
    ntx_.emplace(std::move(ntx));
    // a staged file that someone removed meanwhile would leave the set half renamed; trying
    // again cannot bring it back, the copy has to be made anew
    for (const auto* w : {&dbf_, &dbt_, &ntx_}) {
        if (*w && (*w)->file().status(operation).st_nlink == 0)
            usage_error(operation, "Die neue Datei wurde von einem anderen Programm entfernt"_cp, (*w)->target());
    }
    std::vector<Step> steps;
    auto rename = [&](const FileWriter& w) {
        steps.push_back({w.temp_path().filename().string(), w.target().filename().string()});
    };
    if (dbt_) rename(*dbt_);
    rename(*ntx_);
    if (!dbt_) steps.push_back({"", dbt_target_.filename().string()});
    if (ntx_->target() != ntx_target_) steps.push_back({"", ntx_target_.filename().string()});
    rename(*dbf_);
    const std::string text = journal_text(steps);
    FileWriter journal(journal_path(target_), operation);
    journal.append(text.data(), text.size());
    journal.sync();
    journal.commit();
    // the journal is in place: the staged files are needed for the renames from here on
    journal_.emplace(std::move(journal));
    journaled_ = true;
    for (auto* w : {&dbf_, &dbt_, &ntx_})
        if (*w) (*w)->keep();
    sync_folder(folder_of(target_), operation);
    finish(operation);
}

void StagedSet::finish(std::string_view operation) {
    // memo file and index first, then the old files that the new set has no counterpart of,
    // the table last: whoever sees the new table sees its set
    for (auto* w : {&dbt_, &ntx_})
        if (*w) (*w)->commit();
    const bool removals = !dbt_ || (ntx_ && ntx_->target() != ntx_target_);
    if (!dbt_) remove_file(dbt_target_, operation);
    if (ntx_ && ntx_->target() != ntx_target_) remove_file(ntx_target_, operation);
    // the removals are durable before the table's rename: a journal whose staged files are
    // all gone has nothing left to do
    if (removals) sync_folder(folder_of(target_), operation);
    dbf_->commit();
    // the renames are durable before the journal goes; its removal need not be: a journal
    // whose renames are all done is only removed again
    sync_folder(folder_of(target_), operation);
    remove_file(journal_path(target_), operation);
    // the old files are gone from the folder: their blocks are freed as the claims close,
    // which need not hold up the caller
    close_later(std::move(claims_));
    release();
}

void StagedSet::drop() noexcept {
    if (done_) return;
    if (journaled_) {
        try {
            finish("DBCLOSEAREA");
        } catch (...) {
            // the journal stays: the next opening finishes the renames
        }
    }
    release();
}

void StagedSet::release() noexcept {
    // staged files not renamed go with their writers, unless a journal names them
    done_ = true;
    journal_.reset();
    dbf_.reset();
    dbt_.reset();
    ntx_.reset();
    claims_.clear();
    keys_.reset();
}

std::shared_ptr<StagedSet> find_staged(const fs::path& dbf) {
    for (const auto& s : registry())
        if (!s->done() && same_target(s->target(), dbf)) return s;
    return nullptr;
}

void keep_staged(std::shared_ptr<StagedSet> set) {
    drop_staged(set->target());
    registry().push_back(std::move(set));
}

void forget_staged(const StagedSet& set) {
    auto& sets = registry();
    std::erase_if(sets, [&](const std::shared_ptr<StagedSet>& s) { return s.get() == &set; });
}

void drop_staged(const fs::path& dbf) {
    auto& sets = registry();
    for (auto& s : sets)
        if (same_target(s->target(), dbf)) s->drop();
    std::erase_if(sets, [](const std::shared_ptr<StagedSet>& s) { return s->done(); });
}

void drop_staged() {
    auto& sets = registry();
    for (auto& s : sets) s->drop();
    sets.clear();
}

bool finish_replacement(const fs::path& file, std::string_view operation) {
    const fs::path jpath = journal_path(file);
    File journal = File::open_existing(jpath, O_RDWR, operation);
    if (!journal) return true;
    if (!journal.share_lock(true)) return false;  // being committed right now
    struct stat named {};
    const struct stat held = journal.status(operation);
    if (::stat(jpath.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev)
        return true;  // finished meanwhile
    long long size = journal.size(operation);
    if (size > 64 * 1024) damaged(jpath, "Ersetzungsprotokoll unvollständig"_cp);
    std::string text(std::size_t(size), '\0');
    text.resize(journal.read_at(0, text.data(), text.size(), operation));
    const std::vector<Step> steps = parse_journal(text, jpath);
    const fs::path folder = folder_of(file);
    // every file of both sets is held while the renames run
    std::vector<File> held_files;
    for (const Step& s : steps)
        for (const std::string& name : {s.temp, s.target}) {
            if (name.empty()) continue;
            File f;
            if (!try_claim(folder / name, f, operation)) return false;
            held_files.push_back(std::move(f));
        }
    // a journal whose renames are all done is only removed: its removals may be stale (they
    // come before the last rename, the table's, and are flushed before it)
    bool pending = false;
    for (const Step& s : steps) pending = pending || (!s.temp.empty() && present(folder / s.temp));
    bool removed = false;
    for (const Step& s : steps) {
        if (!pending) break;
        if (s.temp.empty()) {
            remove_file(folder / s.target, operation);
            removed = true;
        } else if (present(folder / s.temp)) {
            if (std::exchange(removed, false)) sync_folder(folder, operation);
            rename_file(folder / s.temp, folder / s.target, operation, folder / s.target);
        }
    }
    sync_folder(folder, operation);
    remove_file(jpath, operation);
    return true;
}

void remove_leftovers(const fs::path& dbf, std::string_view operation) {
    const std::string stem = rt::UPPER(dbf.stem().string());
    std::error_code ec;
    for (fs::directory_iterator it(folder_of(dbf), ec), end; !ec && it != end; it.increment(ec)) {
        fs::path of;
        if (!temp_target(it->path(), of) || rt::UPPER(of.stem().string()) != stem) continue;
        std::string ext = rt::UPPER(of.extension().string());
        if (ext != ".DBF" && ext != ".DBT" && ext != ".NTX" && ext != ".JNL") continue;
        File f;
        if (!try_claim(it->path(), f, operation) || !f) continue;  // a writer at work
        remove_file(it->path(), operation);
    }
}

}  // namespace db
