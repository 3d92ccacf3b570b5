// One open table: its data file, memo file and order list, the current record's buffer,
// positioning in the controlling order or in file order, SET DELETED filtering, and the
// record and file locks this program holds on it.
//
// A changed record is written back (and its keys updated in every open index) when the
// table moves away from it, is unlocked, committed or closed.
//
// A walk in index order moves from the index entry it stands on, so an entry whose key no
// longer matches its record (changed behind the index) is passed like any other.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf_file.h"
#include "dbf/memo_file.h"
#include "dbf/ntx_index.h"
#include "runtime/value.h"

namespace db {

class StagedSet;

// Thrown by the constructor when another program's share mode refuses the open.
struct OpenRefused {};

// The memo file beside a data file (".dbt", found without regard to case).
std::filesystem::path memo_path_for(const std::filesystem::path& dbf);
// A file beside another with a different extension, found without regard to case.
std::filesystem::path sibling_path(const std::filesystem::path& file, std::string_view ext);

// Creates a table file (and its memo file when a field is a memo), replacing an existing one
// all or nothing (staged_set.h); an index or a memo file beside it is left as it is.
void create_table(const std::filesystem::path& dbf, const std::vector<Field>& fields);

class Table {
public:
    Table(const std::filesystem::path& dbf, bool shared, bool readonly);
    // Opens the staged copy of an export (staged_set.h); the index build on it puts the set
    // in place, closing it without one gives the copy up.
    Table(std::shared_ptr<StagedSet> stage, bool shared, bool readonly);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::filesystem::path& path() const { return dbf_.path(); }
    bool shared() const { return shared_; }
    const std::vector<Field>& fields() const { return dbf_.fields(); }
    int field_pos(std::string_view name) const;  // 1-based, 0 when absent

    // Order list.
    void order_add(const std::filesystem::path& ntx);
    void order_clear();
    std::size_t order_count() const { return orders_.size(); }

    // Positioning.
    void go_top();
    void go_bottom();
    void go_to(long recno);
    void skip(long n);
    bool seek(const rt::Value& key);
    // The controlling order holds each record once, under the key the record holds, in key
    // order (false without an order).
    bool order_matches();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool found() const { return found_; }
    long recno() const { return recno_; }
    long reccount();
    bool deleted();
    void set_deleted(bool on);

    // Fields of the current record.
    rt::Value get(int pos);
    void put(int pos, const rt::Value& v);

    // Appending and locks. append() returns false when another program's lock refuses it;
    // else the new blank record is current. A shared table has it and its count in the file
    // when append() returns; an exclusive one writes it with its next run of records, the
    // record before the count, so a crash leaves whole records (blank at least) under the
    // count, never a count past them. write_out() or commit() puts it in the file at once.
    bool append();
    bool rlock();
    bool flock();
    void unlock();
    void commit();
    void close();

    void zap();
    // Builds an index and opens it as the only order; on an export's staged copy it puts the
    // set in place (staged_set.h): with it, when it is the index named as the table, else
    // before it, the old index of the table's name going with the old set.
    void create_index(const std::filesystem::path& ntx, std::string_view expr, bool unique);

    // Writes the current record back (and its keys), as moving away from it does.
    void flush();
    // flush(), and what is pending of the data and index files goes to the files (no
    // fsync): a crash of the program after it keeps the record. Locks stay.
    void write_out();
    // For a reader of the whole table (the export): the files and the controlling order.
    DbfFile& data_file() { return dbf_; }
    MemoFile& memo_file() { return memo_; }
    NtxIndex* controlling_order() { return order(); }

private:
    void init();
    // The entries of every record under key, sorted (equal keys in record order).
    std::vector<KeyEntry> index_keys(const IndexKey& key);
    void load(long recno);       // makes recno current (reads the record)
    void set_eof();
    bool visible();              // not hidden by SET DELETED
    void load_record_buffer();   // reads the current record when only positioned
    NtxIndex* order() { return orders_.empty() ? nullptr : orders_.front().get(); }
    KeyEntry current_entry();
    KeyEntry position();  // the index entry the table stands on (else the current record's)
    void load_entry(const std::optional<KeyEntry>& e);  // EOF for nullopt
    void next_visible(bool forward);                     // from the current record
    void check_writable(std::string_view op);
    void release_record_locks();
    uint32_t memo_block(int pos) const;

    DbfFile dbf_;
    MemoFile memo_;
    std::vector<std::unique_ptr<NtxIndex>> orders_;
    bool shared_, readonly_;
    std::unordered_map<std::string, int> field_index_;  // upper-case name -> position
    std::vector<char> buf_, orig_, blank_;
    long recno_ = 1;
    bool eof_ = true, bof_ = true, found_ = false;
    bool dirty_ = false, appended_ = false;
    bool loaded_ = true;  // buf_ holds the current record (positioning alone reads no record)
    std::set<long> rlocks_;
    bool flocked_ = false;
    std::optional<KeyEntry> ipos_;       // the controlling order's entry of the current record
    std::shared_ptr<StagedSet> stage_;  // the export's copy this table reads, until it is in place
};

}  // namespace db
