/*
 * Opens a table and its memo file, moves over its records, edits them and keeps its indexes in
 * step. A table opens either from disk, after any interrupted set replacement there is finished,
 * under a share mode, or from a StagedSet's staged copy. Reads and writes go through one record
 * buffer: buf_ holds the current record, orig_ holds it as it was before the first unwritten
 * change, and flush() writes both the record and its key changes when the position moves. Locks
 * are single bytes at kLockBase plus the record number. create_index on a staged copy commits the
 * whole set.
 */
#include "dbf/table.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dbf/byte_order.h"
#include "dbf/file_locks.h"
#include "dbf/file_replace.h"
#include "dbf/ntx_build.h"
#include "dbf/set_journal.h"
#include "dbf/staged_set.h"
#include "dbf/table_errors.h"
#include "runtime/cp850.h"
#include "runtime/dates.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace db {

// Picks the file beside `file` with extension `ext`, matching the case the file system actually
// holds; for example "KUNDEN.DBF" with ".dbt" gives "KUNDEN.DBT" when such a file exists, whatever
// its case.
fs::path sibling_path(const fs::path& file, std::string_view ext) {
    fs::path want = file;
    std::string e(ext);
    std::string old_ext = file.extension().string();
    // Upper case is used only when every character after the dot is A to Z, so ".DBF" gives upper
    // case while ".Dbf" and ".DB2" give lower case.
    bool upper = !old_ext.empty() && std::all_of(old_ext.begin() + 1, old_ext.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    want.replace_extension(upper ? rt::UPPER(e) : e);
    // An error from exists() counts as not found, and the folder scan stops at its first error;
    // the first name that matches in any case wins, in directory order.
    std::error_code ec;
    if (fs::exists(want, ec)) return want;
    std::string wanted = rt::UPPER(want.filename().string());
    for (fs::directory_iterator it(folder_of(file), ec), end; !ec && it != end; it.increment(ec))
        if (rt::UPPER(it->path().filename().string()) == wanted) return it->path();
    // With nothing found, the case-adapted name is returned, which is the name a new file gets.
    return want;
}

fs::path memo_path_for(const fs::path& dbf) { return sibling_path(dbf, ".dbt"); }

// Builds an empty table, plus a memo file when any field is of type 'M', beside the target as a
// staged set, then puts that set in place. An old index stays because no new one comes and
// Without::keep is passed.
void create_table(const fs::path& dbf, const std::vector<Field>& fields) {
    check_field_list(fields, dbf);
    const bool memo = std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.type == 'M'; });
    const fs::path dbt = memo_path_for(dbf);
    // what a run that ended in the middle of replacing the set left is finished or cleared first
    if (!finish_replacement(dbf, "DBCREATE")) in_use("DBCREATE", dbf);
    // Runs only after finish_replacement, so a journal left by an earlier run is dealt with before
    // leftovers are cleared.
    remove_leftovers(dbf, "DBCREATE");
    std::vector<File> claims;
    // The claims hold the old files of the set until the commit, so that other programs are
    // refused meanwhile; the old memo file is claimed only when the new table has memo fields.
    claims.push_back(claim_existing(dbf, "DBCREATE"));
    if (memo) claims.push_back(claim_existing(dbt, "DBCREATE"));
    // Each staged file is flushed before the set is made, as state 1 of a staged set requires.
    FileWriter d = DbfWriter(FileWriter(dbf, "DBCREATE"), fields, memo).finish();
    d.sync();
    std::optional<FileWriter> m;
    if (memo) {
        m.emplace(MemoWriter(FileWriter(dbt, "DBCREATE")).finish());
        m->sync();
    }
    // With no new memo file and Without::keep, an old memo file at dbt stays in place. If commit
    // throws, the destructor of `set` drops it, which puts the old set back while nothing new is
    // in yet.
    StagedSet set(dbf, std::move(d), std::move(m), dbt, StagedSet::Without::keep, sibling_path(dbf, ".ntx"),
                  std::move(claims));
    set.commit(std::nullopt, StagedSet::Without::keep, "DBCREATE");
}

namespace {
// Opens a file of the table; another program's open that keeps ours out refuses it.
File open_table_file(const fs::path& file, int flags) {
    // Only a refusal caused by another program's open becomes OpenRefused; every other error
    // passes through unchanged.
    try {
        return File(file, flags, "DBUSEAREA");
    } catch (const rt::Error& e) {
        if (refused_by_another_open(e.os_code(), file, flags)) throw OpenRefused{};
        throw;
    }
}
}  // namespace

// A read-only open is always shared. A false result from finish_replacement, or a share lock not
// granted, makes the open fail as OpenRefused.
Table::Table(const fs::path& dbf, bool shared, bool readonly) : shared_(shared || readonly), readonly_(readonly) {
    // what a run that ended in the middle of replacing the set left is finished first
    if (!finish_replacement(dbf, "DBUSEAREA")) throw OpenRefused{};
    // a read-only open shares the table, as other programs' engines do; the share mode is
    // held before the header is judged, since another program may be appending
    const int flags = readonly ? O_RDONLY : O_RDWR;
    dbf_.attach(open_table_file(dbf, flags), dbf, readonly);
    if (!dbf_.file().share_lock(!shared_)) throw OpenRefused{};
    // The header is read only after the share lock is held, with shared_ telling read_header that
    // other programs may change the table.
    dbf_.read_header(shared_);
    // The memo file is opened with the same flags and share mode as the table; its name comes from
    // sibling_path, so it follows the case on disk.
    if (dbf_.has_memo()) {
        fs::path dbt = memo_path_for(dbf);
        File memo = open_table_file(dbt, flags);
        if (!memo.share_lock(!shared_)) throw OpenRefused{};
        memo_.attach(std::move(memo), dbt, readonly);
    }
    init();
}

// Opens the stage's staged copy, not the target. No replacement is finished and no share lock is
// taken here, because the stage holds these files.
Table::Table(std::shared_ptr<StagedSet> stage, bool shared, bool readonly)
    : shared_(shared || readonly), readonly_(readonly), stage_(std::move(stage)) {
    // the staged files are this run's alone: the stage holds them exclusively until they are in place
    dbf_.attach(stage_->data_file("DBUSEAREA"), stage_->target(), readonly);
    dbf_.read_header(false);
    if (dbf_.has_memo()) memo_.attach(stage_->memo_file("DBUSEAREA"), stage_->memo_target(), readonly);
    init();
}

// field_index_ maps names to 1-based positions so that 0 can mean "no such field". blank_ is a
// record of spaces, a first byte of space meaning "not deleted".
void Table::init() {
    dbf_.set_write_through(shared_);
    memo_.set_shared(shared_);
    for (std::size_t i = 0; i < dbf_.fields().size(); ++i) field_index_.emplace(dbf_.fields()[i].name, int(i) + 1);
    blank_.assign(std::size_t(dbf_.record_len()), ' ');
    buf_ = orig_ = blank_;
    go_top();
}

// close() may throw, but a destructor must not, so its errors are dropped here.
Table::~Table() {
    try {
        close();
    } catch (...) {
    }
}

// Returns the 1-based position of a field, or 0. Spaces around the name are trimmed and only ASCII
// letters are upper-cased, so " name " finds "NAME". Names over 10 characters return 0, which also
// keeps `upper` within its 10 bytes.
int Table::field_pos(std::string_view name) const {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.size() > 10) return 0;
    char upper[10];
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        upper[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    auto it = field_index_.find(std::string(upper, name.size()));
    return it == field_index_.end() ? 0 : it->second;
}

// Pending changes are flushed first so that their keys reach the orders already open. ipos_ is
// cleared because a cached entry belongs to the previous order set. Only the first order added
// repositions to the top; a later one keeps the current record.
void Table::order_add(const fs::path& ntx) {
    flush();
    if (!finish_replacement(ntx, "ORDLISTADD")) in_use("ORDLISTADD", ntx);
    ipos_.reset();
    auto ix = std::make_unique<NtxIndex>();
    ix->open(ntx, dbf_.fields(), readonly_, shared_);
    bool first = orders_.empty();
    orders_.push_back(std::move(ix));
    if (first) go_top();
}

void Table::order_clear() {
    flush();
    ipos_.reset();
    for (auto& o : orders_) o->close();
    orders_.clear();
}

// The record is read lazily: load() only marks it unread.
void Table::load_record_buffer() {
    if (loaded_) return;
    dbf_.read_record(recno_, buf_.data());
    loaded_ = true;
}

// The deletion flag comes from the buffer once it is loaded; otherwise only the flag byte is read
// from the file. At EOF the phantom record always counts as visible.
bool Table::visible() {
    if (!rt::settings().deleted || eof_) return true;
    return (loaded_ ? buf_[0] : dbf_.flag(recno_)) != '*';
}

bool Table::deleted() { return !eof_ && (loaded_ ? buf_[0] : dbf_.flag(recno_)) == '*'; }

// EOF sits on the phantom record count()+1 with a blank buffer that counts as loaded, so get()
// returns empty values without a read.
void Table::set_eof() {
    ipos_.reset();
    recno_ = dbf_.count() + 1;
    buf_ = orig_ = blank_;
    eof_ = true;
    loaded_ = true;
}

// A number past the known count first reloads the count, since another program may have appended.
// ipos_ survives only when the same record is reloaded, and loaded_ is cleared so the record is
// read again, which is what rlock() relies on.
void Table::load(long recno) {
    if (recno > dbf_.count()) dbf_.reload_count();
    if (recno < 1 || recno > dbf_.count()) {
        set_eof();
        return;
    }
    if (recno != recno_ || eof_) ipos_.reset();
    recno_ = recno;
    eof_ = false;
    loaded_ = false;
}

KeyEntry Table::current_entry() {
    load_record_buffer();
    return KeyEntry{orders_.front()->expr().eval(buf_.data()), static_cast<uint32_t>(recno_)};
}

KeyEntry Table::position() {
    // the index's own entry: recomputing the key from a record changed behind the index
    // would find the same entry again and again
    if (ipos_ && long(ipos_->recno) == recno_ && !eof_) return *ipos_;
    return current_entry();
}

// No entry means EOF. An entry past the end even after a reload means the index is damaged. ipos_
// is set after load() because load() may clear it.
void Table::load_entry(const std::optional<KeyEntry>& e) {
    if (!e) {
        set_eof();
        return;
    }
    if (long(e->recno) > dbf_.count()) dbf_.reload_count();
    if (e->recno < 1 || long(e->recno) > dbf_.count())
        damaged(orders_.front()->path(), "Index verweist auf Satz hinter dem Dateiende"_cp);
    load(long(e->recno));
    ipos_ = e;
}

void Table::next_visible(bool forward) {
    // moves on from the current record until one that SET DELETED does not hide
    while (!eof_ && !visible()) {
        if (NtxIndex* o = order()) {
            load_entry(forward ? o->next(position()) : o->prev(position()));
        } else {
            // Without an order the step is by record number: going below 1 sets EOF directly, and
            // going past the count sets EOF inside load().
            long n = forward ? recno_ + 1 : recno_ - 1;
            if (n < 1) set_eof();
            else load(n);
        }
    }
}

// bof_ takes eof_, so an empty table, or one whose records are all hidden, is at both BOF and EOF.
void Table::go_top() {
    flush();
    if (NtxIndex* o = order()) load_entry(o->first());
    else load(1);
    next_visible(true);
    bof_ = eof_;
    found_ = false;
}

// The count is reloaded first so that records other programs appended are reached.
void Table::go_bottom() {
    flush();
    dbf_.reload_count();
    if (NtxIndex* o = order()) load_entry(o->last());
    else load(dbf_.count());
    next_visible(false);
    bof_ = eof_;
    found_ = false;
}

// An out-of-range number, for example go_to(0), puts the table at EOF and BOF alike.
void Table::go_to(long recno) {
    flush();
    load(recno);
    bof_ = eof_;
    found_ = false;
}

// skip(0) reloads the current record. A forward step repeats until it reaches a visible record or
// EOF, so hidden records never count as steps.
void Table::skip(long n) {
    flush();
    found_ = false;
    if (n == 0) {
        if (!eof_) load(recno_);
        return;
    }
    bof_ = false;
    if (n > 0) {
        for (long i = 0; i < n && !eof_; ++i) {
            bool moved = false;
            while (!moved) {
                if (NtxIndex* o = order()) load_entry(o->next(position()));
                else load(recno_ + 1);
                moved = eof_ || visible();
            }
        }
        return;
    }
    // From EOF, go_bottom counts as the first step: skip(-1) ends on the last visible record with
    // n already 0.
    if (eof_) {  // from the end the first step back reaches the last record
        go_bottom();
        ++n;
        if (eof_) {
            bof_ = true;
            return;
        }
    }
    // On a backward step, `here` remembers the record so that a step finding no earlier visible
    // record returns to it. For example, skip(-1) on the first record stays there with BOF set.
    for (long i = 0; i > n; --i) {
        long here = recno_;
        bool moved = false;
        while (!moved) {
            if (NtxIndex* o = order()) {
                auto e = o->prev(position());
                if (!e) break;
                load_entry(e);
            } else {
                if (recno_ <= 1) break;
                load(recno_ - 1);
            }
            moved = visible();
        }
        if (!moved) {  // before the first record: BOF, on the first record
            load(here);
            bof_ = true;
            return;
        }
    }
}

// Finds the first visible entry whose key starts with the seek prefix. An entry hidden by SET
// DELETED moves on to the next one, and that entry may no longer match, which ends at EOF with
// found_ false.
bool Table::seek(const rt::Value& key) {
    flush();
    NtxIndex* o = order();
    if (!o) usage_error("DBSEEK", "Kein Index aktiv"_cp, dbf_.path());
    std::string prefix = o->expr().seek_key(key);
    // the found record's deletion flag, a wait on memory in a large table, comes in while
    // the index lock is let go
    auto e = o->seek(
        prefix, [](uint32_t recno, void* dbf) { static_cast<const DbfFile*>(dbf)->prefetch_flag(long(recno)); },
        &dbf_);
    for (;;) {
        if (!e || e->key.compare(0, prefix.size(), prefix) != 0) {
            set_eof();
            found_ = false;
            bof_ = false;
            return false;
        }
        load_entry(e);
        if (visible()) break;
        e = o->next(*e);
    }
    found_ = true;
    bof_ = false;
    return true;
}

// True only when the entries of the controlling order cover every record exactly once, in
// ascending key order, and each key equals the key computed from its record. For example, 3
// records with 2 entries gives false.
bool Table::order_matches() {
    flush();
    NtxIndex* o = order();
    if (!o) return false;
    const long count = reccount();
    // seen is indexed by record number, so it has count+1 slots.
    std::vector<bool> seen(std::size_t(count) + 1);
    std::vector<char> rec(std::size_t(dbf_.record_len()));
    long entries = 0;
    std::optional<KeyEntry> before;
    for (auto e = o->first(); e; e = o->next(*e)) {
        if (e->recno < 1 || long(e->recno) > count || seen[e->recno]) return false;
        if (before && e->key < before->key) return false;
        seen[e->recno] = true;
        ++entries;
        dbf_.read_record(long(e->recno), rec.data());
        if (o->expr().eval(rec.data()) != e->key) return false;
        before = e;
    }
    return entries == count;
}

long Table::reccount() {
    flush();
    dbf_.reload_count();
    return dbf_.count();
}

// In shared mode a write needs the file lock or a lock on the current record.
void Table::check_writable(std::string_view op) {
    if (readonly_) usage_error(op, "Datei ist schreibgeschützt geöffnet"_cp, dbf_.path());
    if (eof_) usage_error(op, "Schreiben am Dateiende nicht möglich"_cp, dbf_.path());
    if (shared_ && !flocked_ && !rlocks_.count(recno_))
        usage_error(op, "Satz ist nicht gesperrt"_cp, dbf_.path());
}

void Table::set_deleted(bool on) {
    check_writable(on ? "DBDELETE" : "DBRECALL");
    load_record_buffer();
    // orig_ is saved only on the first change, so it keeps the keys from before all changes not
    // yet written.
    if (!dirty_) orig_ = buf_;
    buf_[0] = on ? '*' : ' ';
    dirty_ = true;
}

uint32_t Table::memo_block(int pos) const {
    const Field& f = dbf_.fields()[std::size_t(pos - 1)];
    return memo_ref(std::string_view(buf_.data() + f.offset, std::size_t(f.len)), dbf_.path(), recno_);
}

// N fields parse their trimmed text, so "  12.50" gives 12.5 and an empty field gives 0.0. L
// fields are true only for T, t, Y or y. A type not handled returns an empty value.
rt::Value Table::get(int pos) {
    if (pos < 1 || pos > int(dbf_.fields().size())) usage_error("FIELDGET", "Feld nicht vorhanden"_cp, dbf_.path());
    load_record_buffer();
    const Field& f = dbf_.fields()[std::size_t(pos - 1)];
    std::string_view raw(buf_.data() + f.offset, std::size_t(f.len));
    switch (f.type) {
        case 'C': return rt::Value(std::string(raw));
        case 'N': {
            std::string t = rt::ALLTRIM(raw);
            return rt::Value(t.empty() ? 0.0 : std::strtod(t.c_str(), nullptr));
        }
        case 'D': return rt::Value(rt::STOD(raw));
        case 'L': return rt::Value(raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y');
        case 'M': return rt::Value(memo_.read(memo_block(pos)));
    }
    return {};
}

void Table::put(int pos, const rt::Value& v) {
    if (pos < 1 || pos > int(dbf_.fields().size())) usage_error("FIELDPUT", "Feld nicht vorhanden"_cp, dbf_.path());
    check_writable("FIELDPUT");
    load_record_buffer();
    const Field& f = dbf_.fields()[std::size_t(pos - 1)];
    std::string bytes;
    auto mismatch = [&]() {
        usage_error("FIELDPUT", "Datentyp passt nicht zum Feld "_cp + f.name, dbf_.path());
    };
    switch (f.type) {
        case 'C':
            if (!v.is_text()) mismatch();
            bytes = rt::PADR(v.text(), f.len);
            break;
        case 'N':
            if (!v.is_number()) mismatch();
            bytes = rt::STR(v.num(), f.len, f.dec);
            break;
        case 'D':
            if (!v.is_date()) mismatch();
            bytes = rt::DTOS(v.date());
            break;
        case 'L':
            if (!v.is_logical()) mismatch();
            bytes.assign(1, v.logical() ? 'T' : 'F');
            break;
        case 'M': {
            if (!v.is_text()) mismatch();
            // The memo text is written before the field is changed; the field's old block
            // reference goes to memo_.write, and the block it returns is stored in the field.
            uint32_t block = memo_.write(memo_block(pos), v.text());
            bytes = memo_field(block);
            break;
        }
    }
    if (!dirty_) orig_ = buf_;  // the keys before the change, for the indexes
    std::memcpy(buf_.data() + f.offset, bytes.data(), std::size_t(f.len));
    dirty_ = true;
}

// An appended record inserts its key into every order; a changed record replaces its entry only
// when the key differs. A change to a field outside the key therefore leaves an index untouched.
void Table::flush() {
    if (!dirty_) return;
    dirty_ = false;
    if (stage_) stage_->drop_keys();  // the copy no longer is what the export made
    ipos_.reset();  // the record's entries follow its keys now
    dbf_.write_record(recno_, buf_.data());
    for (auto& o : orders_) {
        KeyEntry now{o->expr().eval(buf_.data()), static_cast<uint32_t>(recno_)};
        if (appended_) {
            o->insert(now);
        } else {
            KeyEntry before{o->expr().eval(orig_.data()), static_cast<uint32_t>(recno_)};
            if (before.key != now.key) o->replace(before, now);
        }
    }
    appended_ = false;
}

// write_out() flushes buffers to the files, while commit() below syncs them to the medium.
void Table::write_out() {
    flush();
    if (readonly_) return;
    dbf_.flush();
    for (auto& o : orders_) o->flush();
}

void Table::release_record_locks() {
    for (long r : rlocks_) dbf_.file().unlock(kLockBase + r, 1);
    rlocks_.clear();
}

// In shared mode, the byte at kLockBase serialises appends between programs while the count is
// read and the record is added, so two programs never take the same number. AppendLock releases
// that byte on every way out, unless the file lock is held.
bool Table::append() {
    flush();
    if (readonly_) usage_error("DBAPPEND", "Datei ist schreibgeschützt geöffnet"_cp, dbf_.path());
    long n;
    if (shared_) {
        bool excl = true;
        if (!flocked_ && !dbf_.file().try_lock(kLockBase, 1, excl)) return false;
        struct AppendLock {
            Table* t;
            ~AppendLock() {
                if (!t->flocked_) t->dbf_.file().unlock(kLockBase, 1);
            }
        } hold{this};
        dbf_.reload_count();
        n = dbf_.count() + 1;
        if (!flocked_) {
            // the new record's lock falls inside another program's file lock: refused
            if (!dbf_.file().try_lock(kLockBase + n, 1, true)) return false;
            // After an append, only the new record stays locked, as rlock() also keeps one record
            // lock at a time.
            for (long r : rlocks_)
                if (r != n) dbf_.file().unlock(kLockBase + r, 1);
            rlocks_ = {n};
        }
        // The new record has a blank buffer and is marked dirty and appended, so flush() inserts
        // its keys.
        dbf_.append_record(blank_.data());
    } else {
        // written with the next run of records (dbf_file.h): the count on disk never runs
        // ahead of the records there
        n = dbf_.append_record(blank_.data());
        rlocks_.clear();
    }
    recno_ = n;
    buf_ = orig_ = blank_;
    loaded_ = true;
    eof_ = bof_ = found_ = false;
    appended_ = true;
    dirty_ = true;  // keys go into the indexes when the record is written back
    return true;
}

// Any earlier record locks are released first, even when this lock then fails. A read-only table
// takes a shared byte lock.
bool Table::rlock() {
    flush();
    if (!shared_ || flocked_) return true;
    release_record_locks();
    if (eof_) return false;
    if (!dbf_.file().try_lock(kLockBase + recno_, 1, !readonly_)) return false;
    rlocks_.insert(recno_);
    load(recno_);  // another program may have changed it before we held the lock
    return true;
}

bool Table::flock() {
    flush();
    if (!shared_) return true;
    if (flocked_) return true;
    release_record_locks();
    // The file lock covers the bytes kLockBase+1 up to 2*kLockBase, the record lock bytes for
    // records 1 to kLockBase; it leaves the append byte free.
    if (!dbf_.file().try_lock(kLockBase + 1, kLockBase, !readonly_)) return false;
    flocked_ = true;
    if (!eof_) load(recno_);
    return true;
}

void Table::unlock() {
    flush();
    if (!shared_) return;
    release_record_locks();
    if (flocked_) dbf_.file().unlock(kLockBase + 1, kLockBase);
    flocked_ = false;
}

void Table::commit() {
    flush();
    if (readonly_) return;
    dbf_.sync();
    if (memo_.is_open()) memo_.sync();
    for (auto& o : orders_) o->sync();
}

// DropStage runs on every way out and gives up a stage still held. After a successful
// create_index, stage_ is empty, so nothing is dropped.
void Table::close() {
    if (!dbf_.is_open()) return;
    // a staged copy closed before the index build that puts it in place is given up
    struct DropStage {
        Table* t;
        ~DropStage() {
            if (!t->stage_) return;
            t->stage_->drop();
            t->stage_.reset();
        }
    } drop_stage{this};
    try {
        flush();
        for (auto& o : orders_) o->flush();
    } catch (...) {
        unlock();
        orders_.clear();
        memo_.close();
        try {
            dbf_.close();
        } catch (...) {
        }
        throw;
    }
    unlock();
    orders_.clear();
    memo_.close();
    dbf_.close();
}

void Table::zap() {
    if (shared_) usage_error("DBZAP", "Datei ist nicht exklusiv geöffnet"_cp, dbf_.path());
    if (readonly_) usage_error("DBZAP", "Datei ist schreibgeschützt geöffnet"_cp, dbf_.path());
    // Changes not yet written are discarded, not flushed. Afterwards the table is empty and at
    // both BOF and EOF.
    dirty_ = appended_ = false;
    if (stage_) stage_->drop_keys();
    dbf_.zap();
    if (memo_.is_open()) memo_.zap();
    for (auto& o : orders_) o->zap();
    set_eof();
    bof_ = true;
}

// The keys kept from an export are used only when their count equals the record count; otherwise
// the records are read back.
std::vector<KeyEntry> Table::index_keys(const IndexKey& ke) {
    long count = reccount();
    std::vector<KeyEntry> keys;
    // an export's copy comes with its keys when its source was in this order
    if (stage_)
        if (auto kept = stage_->take_keys(ke); kept && long(kept->size()) == count) keys = std::move(*kept);
    if (keys.empty() && count > 0) {
        keys.reserve(std::size_t(count));
        // Records are read in runs of about 1 MiB, at least one record per run; a record length of
        // 100 gives runs of 10485 records.
        const long chunk = std::max<long>(1, (1L << 20) / dbf_.record_len());
        std::vector<char> block;
        for (long r = 1; r <= count; r += chunk) {
            long n = std::min(chunk, count - r + 1);
            // a sequential scan reads blocks into one buffer: cheaper than faulting in a mapping
            block.resize(std::size_t(n) * dbf_.record_len());
            dbf_.read_records(r, n, block.data());
            const char* recs = block.data();
            for (long i = 0; i < n; ++i)
                keys.push_back({ke.eval(recs + std::size_t(i) * dbf_.record_len()), static_cast<uint32_t>(r + i)});
        }
    }
    // entries in record order: sorted by key, equal keys keep the record order
    auto by_key = [](const KeyEntry& a, const KeyEntry& b) { return a.key < b.key; };
    // Keys already in order skip the sort; stable_sort keeps records with equal keys in record
    // order.
    if (!std::is_sorted(keys.begin(), keys.end(), by_key)) std::stable_sort(keys.begin(), keys.end(), by_key);
    return keys;
}

// Keys are computed before order_clear, because index_keys reads only the table, not the orders.
// The new index then becomes the only open order.
void Table::create_index(const fs::path& ntx, std::string_view expr, bool unique) {
    flush();
    IndexKey ke(expr, dbf_.fields(), ntx);
    if (!stage_) {
        std::vector<KeyEntry> keys = index_keys(ke);
        order_clear();
        build_ntx(ntx, expr, ke, unique, keys);
        order_add(ntx);
        return;
    }
    // the index completes the export's staged copy: the whole set goes in place together
    commit();
    if (stage_->state() == StagedSet::State::staged) {
        std::vector<KeyEntry> keys = index_keys(ke);
        order_clear();
        const fs::path& own = stage_->index_target();
        // An index at the set's own index target comes in with the set. Any other index is built
        // on its own, and the old index at the set's target is removed, since it would not match
        // the new table.
        if (same_file_name(ntx, own)) {
            stage_->commit(write_ntx(ntx, expr, ke, unique, keys), StagedSet::Without::keep, "DBCREATEINDEX");
        } else {
            // an index of another name or folder is no file of the set
            build_ntx(ntx, expr, ke, unique, keys);
            stage_->commit(std::nullopt, StagedSet::Without::remove, "DBCREATEINDEX");
        }
    } else {
        // a commit that stopped after its journal stood: this finishes it
        order_clear();
        stage_->commit(std::nullopt, StagedSet::Without::keep, "DBCREATEINDEX");
    }
    stage_.reset();
    // in place now: from here on the table is held in its own share mode
    dbf_.file().share_lock(!shared_);
    if (memo_.is_open()) memo_.file().share_lock(!shared_);
    order_add(ntx);
}

}  // namespace db
