// The dBase III+ data file (.dbf): header, field descriptors and fixed-length records.
// Records are read and written in blocks: an exclusive file keeps a read window and a
// write-back run of records; a shared file reads and writes through at once, since other
// programs change it between our calls. Either way the records go to the file before the
// header's count that takes them in: whenever the program ends, the count names no record
// that is not there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/field.h"
#include "dbf/file.h"
#include "dbf/file_replace.h"
#include "dbf/reader.h"
#include "dbf/write_behind.h"

namespace db {

// Checks a field list for a new table (names, types, widths); throws an error naming the field.
void check_field_list(const std::vector<Field>& fields, const std::filesystem::path& file);

// The header and descriptors of a new table with these fields (record count 0, today).
std::string dbf_header_bytes(const std::vector<Field>& fields, bool with_memo);
// Puts the record count and today's date into a header image.
void set_header_count(char* header32, uint32_t count);

// A new data file written front to back through a FileWriter (an export's copy, a new
// table): the header, the records one after another, and last the end-of-file mark and the
// record count in the header. With behind, the records go to the file through it, a
// megabyte at a time.
class DbfWriter {
public:
    DbfWriter(FileWriter out, const std::vector<Field>& fields, bool with_memo, WriteBehind* behind = nullptr);
    // The place of the next record (record length bytes); add() takes what was put there,
    // and a record left there without add() is not written.
    char* slot();
    void add();
    long count() const { return count_; }
    // Writes what is left, the end-of-file mark and the record count, and starts writing it
    // out (FileWriter::sync() waits for it); the writer is used up. With behind, everything
    // handed to it is written first.
    FileWriter finish();

private:
    void write_buffer();  // the records in the buffer

    FileWriter out_;
    WriteBehind* behind_;
    std::string header_;
    std::size_t record_len_;
    std::string buf_;  // records not written yet, and room for the end mark
    std::size_t used_ = 0;
    long count_ = 0;
};

class DbfFile {
public:
    DbfFile() = default;
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // Opens an existing file and checks its header; throws for a missing or damaged file.
    void open(const std::filesystem::path& path, bool readonly);
    // Takes an open file (named path in errors) without reading anything yet: the share
    // lock comes before the header is judged.
    void attach(File file, const std::filesystem::path& path, bool readonly);
    // Takes a file's bytes (named path in errors), read-only.
    void attach(Image image, const std::filesystem::path& path);
    // Reads and checks the header. shared: another program may be appending, so a record
    // count one record ahead of the file is that append in progress, not damage.
    void read_header(bool shared);
    void close();

    bool is_open() const { return in_ != nullptr; }
    File& file() { return file_; }
    const std::filesystem::path& path() const { return path_; }
    const std::vector<Field>& fields() const { return fields_; }
    bool has_memo() const { return has_memo_; }
    int record_len() const { return record_len_; }
    int header_len() const { return header_len_; }
    long count() const { return count_; }

    // Shared files read through and write through; exclusive ones are cached.
    void set_write_through(bool on);
    // Re-reads the record count from the header (another program may have appended).
    void reload_count();

    void read_record(long recno, char* out);
    // The deletion flag of a record (for SET DELETED).
    char flag(long recno);
    // A hint: starts fetching the deletion flag of a record that flag() reads soon, where a
    // shared file's flags are mapped (reads nothing, never faults).
    void prefetch_flag(long recno) const noexcept;
    // Writes what is pending and maps every record, for reads on another thread while
    // nothing changes the table (an exclusive one; the export's walk in index order). Null
    // for a shared or empty table, or when the mapping fails.
    const Mapping* map_records();
    // Reads count records starting at recno into out (block read, for scans and exports).
    void read_records(long recno, long n, char* out);
    void write_record(long recno, const char* rec);
    // Appends a record (count + 1); the header follows on flush (at once when write-through).
    long append_record(const char* rec);
    // Writes pending records, the header (count, date) and the end-of-file mark.
    void flush();
    void sync();  // flush, then fdatasync
    // Empties the table: header only, count 0.
    void zap();

private:
    // Parses and checks the header bytes of a file of file_size bytes.
    void parse_header(std::string_view bytes, long long file_size, bool shared);
    void pread_all(long long off, char* out, std::size_t n);
    void pwrite_all(long long off, const char* p, std::size_t n);
    long long rec_offset(long recno) const { return header_len_ + static_cast<long long>(recno - 1) * record_len_; }
    void write_header();
    // The records of a count that a file of file_size bytes holds; damage when it is short
    // by more than an append in progress (shared) explains.
    long records_held(long long count, long long file_size, bool shared);
    bool map_upto(long recno);  // maps the flushed records through recno
    bool from_map(long long offset, char* out, std::size_t n);

    std::filesystem::path path_;
    File file_;
    Image image_;
    const Reader* in_ = nullptr;  // file_ or image_ while open
    bool readonly_ = false;
    bool write_through_ = false;
    bool map_flags_ = false;  // a shared file's deletion flags are read through the mapping
    std::vector<Field> fields_;
    bool has_memo_ = false;
    int header_len_ = 0, record_len_ = 0;
    long count_ = 0;       // records in the table (including pending appends)
    long disk_count_ = 0;  // records in the header on disk
    bool header_dirty_ = false;
    // Exclusive files are read through a read-only mapping of the validated part (shared
    // ones only their deletion flags); a file that someone shortens meanwhile gives the
    // damage error, not a signal.
    Mapping map_;
    // Deletion flags of an exclusive file once read, by record (0: not read yet).
    std::vector<char> flags_;
    // Read window (when mapping fails): records [rfirst_, rfirst_ + rn_).
    std::vector<char> rbuf_;
    long rfirst_ = 0, rn_ = 0;
    // Write-back run: records [wfirst_, wfirst_ + wn_).
    std::vector<char> wbuf_;
    long wfirst_ = 0, wn_ = 0;
};

}  // namespace db
