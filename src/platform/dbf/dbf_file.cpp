/*
 * Reads and writes tables in the dBASE layout (version byte 0x03, or 0x83 with memo). DbfWriter
 * streams a new table: header first with count 0, then records gathered in megabyte blocks, then
 * the end mark and the real count at finish. DbfFile gives record access to an open table. Reads
 * go through a pending write run, a memory mapping, or a 64 KB read window; in write-through mode
 * they go straight to the file. Writes gather in a run of consecutive records that flush writes
 * out together with the end mark and the header count. The header's count is checked against the
 * file size, so another program's unfinished append is not taken for damage.
 */
#include "dbf/dbf_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "dbf/byte_order.h"
#include "dbf/table_errors.h"
#include "runtime/cp850.h"
#include "runtime/text.h"

namespace db {

namespace {
// Read-ahead size for unmapped reads: with 100-byte records one read brings in 655 records.
constexpr std::size_t kReadWindow = 64 * 1024;
// A pending run of written records goes out before it would grow past this size.
constexpr std::size_t kWriteRun = 1024 * 1024;
// a DbfWriter's records go out a megabyte at a time: small enough to be still in the cache
// when a WriteBehind thread writes them
constexpr std::size_t kWriteBlock = 1024 * 1024;

// Only upper-case letters, digits and underscore are allowed; lower case is rejected.
bool valid_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

// Checks a field list before a table is created. Names must have 1 to 10 characters, start with
// A-Z and not repeat. Widths: C 1..254, D 8, L 1, M 10, N 1..19, with decimals at most width minus
// 2. So N 5,2 passes (2 ≤ 3) and N 5,4 fails. total starts at 1 for the deletion flag byte in
// front of each record.
void check_field_list(const std::vector<Field>& fields, const std::filesystem::path& file) {
    auto bad = [&](const Field& f, const std::string& why) {
        usage_error("DBCREATE", "Feldliste fehlerhaft: Feld "_cp + f.name + " " + why, file);
    };
    if (fields.empty()) usage_error("DBCREATE", "Feldliste ist leer"_cp, file);
    long total = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        if (f.name.empty() || f.name.size() > 10 || !(f.name[0] >= 'A' && f.name[0] <= 'Z') ||
            !std::all_of(f.name.begin(), f.name.end(), valid_name_char))
            bad(f, "hat keinen gültigen Namen"_cp);
        for (std::size_t j = 0; j < i; ++j)
            if (fields[j].name == f.name) bad(f, "ist doppelt"_cp);
        switch (f.type) {
            case 'C':
                if (f.len < 1 || f.len > 254) bad(f, "hat eine ungültige Länge"_cp);
                break;
            case 'N':
                if (f.len < 1 || f.len > 19 || f.dec < 0 || (f.dec > 0 && f.dec > f.len - 2))
                    bad(f, "hat eine ungültige Länge"_cp);
                break;
            case 'D':
                if (f.len != 8) bad(f, "hat eine ungültige Länge"_cp);
                break;
            case 'L':
                if (f.len != 1) bad(f, "hat eine ungültige Länge"_cp);
                break;
            case 'M':
                if (f.len != 10) bad(f, "hat eine ungültige Länge"_cp);
                break;
            default: bad(f, "hat einen ungültigen Typ"_cp);
        }
        total += f.len;
    }
    // The record length must fit the header's 16-bit field, and there may be at most 1024 fields.
    if (total > 65535 || fields.size() > 1024) usage_error("DBCREATE", "Satz zu lang"_cp, file);
}

// Stamps the last-update date into bytes 1 to 3 (years since 1900 cut to a byte, month 1 to 12,
// day) and the 32-bit record count into bytes 4 to 7.
void set_header_count(char* h, uint32_t count) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    h[1] = char(tm.tm_year & 0xFF);
    h[2] = char(tm.tm_mon + 1);
    h[3] = char(tm.tm_mday);
    put32(h + 4, count);
}

std::string dbf_header_bytes(const std::vector<Field>& fields, bool with_memo) {
    // 32 bytes of header, 32 per field, then the 0x0D terminator and a NUL: three fields give 130
    // bytes.
    std::size_t hlen = 32 + 32 * fields.size() + 2;
    std::string h(hlen, '\0');
    h[0] = char(with_memo ? 0x83 : 0x03);
    set_header_count(h.data(), 0);
    // The record length counts the deletion flag byte, so fields of width 10 and 5 give 16.
    int rlen = 1;
    for (const auto& f : fields) rlen += f.len;
    put16(h.data() + 8, uint16_t(hlen));
    put16(h.data() + 10, uint16_t(rlen));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char* d = h.data() + 32 + 32 * i;
        // The header string starts all NULs, so names shorter than 10 stay NUL-padded.
        std::memcpy(d, fields[i].name.data(), std::min<std::size_t>(fields[i].name.size(), 10));
        d[11] = fields[i].type;
        d[16] = char(fields[i].len);
        d[17] = char(fields[i].dec);
    }
    h[hlen - 2] = 0x0D;
    h[hlen - 1] = 0x00;
    return h;
}

DbfWriter::DbfWriter(FileWriter out, const std::vector<Field>& fields, bool with_memo, WriteBehind* behind)
    : out_(std::move(out)),
      behind_(behind),
      header_(dbf_header_bytes(fields, with_memo)),
      record_len_(u16(header_.data() + 10)) {
    // The header goes out at once with count 0, and finish rewrites the count.
    out_.append(header_.data(), header_.size());
    // The buffer holds at least one record plus the end-mark byte, even when a record is longer
    // than a block.
    buf_.resize(std::max<std::size_t>(kWriteBlock, record_len_ + 1));
}

void DbfWriter::write_buffer() {
    if (!behind_) {
        out_.append(buf_.data(), used_);
    } else {
        // handed over as it is; the buffer that comes back keeps its bytes, so that making
        // it whole again writes little
        const std::size_t size = buf_.size();
        buf_.resize(used_);
        buf_ = behind_->append(out_, std::move(buf_));
        buf_.resize(size);
    }
    // The next slot starts again at the beginning of the buffer.
    used_ = 0;
}

// Callers fill the record at slot() and then call add(); a slot is only handed out while a byte
// stays free for the end mark that finish appends.
char* DbfWriter::slot() {
    if (used_ + record_len_ + 1 > buf_.size()) write_buffer();  // a byte is left for the end-of-file mark
    return buf_.data() + used_;
}

// Counts the record written at the last slot; without this call the next slot overwrites it.
void DbfWriter::add() {
    used_ += record_len_;
    ++count_;
}

FileWriter DbfWriter::finish() {
    // slot always left room for this byte, and the buffer is at least one byte even for an empty
    // table.
    buf_[used_++] = 0x1A;
    write_buffer();
    // Everything handed to the write-behind thread must be on disk before the header count says
    // those records exist.
    if (behind_) behind_->drain();
    set_header_count(header_.data(), uint32_t(count_));
    // Only the first 8 header bytes change (version, date, count); the field descriptors were
    // written once by the constructor.
    out_.write_at(0, header_.data(), 8);
    out_.start_writeback();
    // out_ is moved out here, so the writer must not be used after finish.
    return std::move(out_);
}

// close flushes and can fail, so the destructor swallows the failure; the Closed guard in close
// still releases the file.
DbfFile::~DbfFile() {
    try {
        close();
    } catch (...) {
    }
}

void DbfFile::pread_all(long long off, char* out, std::size_t n) {
    // A short read means the file ends inside the wanted bytes and is reported as damage.
    if (in_->read_at(off, out, n, "DBREAD") < n) damaged(path_, "Datei endet vor dem Satzende"_cp);
}

void DbfFile::pwrite_all(long long off, const char* p, std::size_t n) { file_.write_at(off, p, n, "DBWRITE"); }

void DbfFile::open(const std::filesystem::path& path, bool readonly) {
    // open is never shared, so a header count larger than the file is damage here (see
    // records_held).
    attach(File(path, readonly ? O_RDONLY : O_RDWR, "DBUSEAREA"), path, readonly);
    read_header(false);
}

void DbfFile::attach(File file, const std::filesystem::path& path, bool readonly) {
    // Any previous file is closed first, which flushes its pending writes.
    close();
    path_ = path;
    readonly_ = readonly;
    file_ = std::move(file);
    in_ = &file_;
}

void DbfFile::attach(Image image, const std::filesystem::path& path) {
    close();
    path_ = path;
    readonly_ = true;
    image_ = std::move(image);
    // An image is always read-only and serves reads through in_, like a file.
    in_ = &image_;
}

void DbfFile::read_header(bool shared) {
    // Only a real file is checked for being a regular file; an image has no file status.
    if (file_ && !S_ISREG(file_.status("DBUSEAREA").st_mode)) damaged(path_, "keine Datei"_cp);
    char h32[32];
    if (in_->read_at(0, h32, 32, "DBUSEAREA") < 32) damaged(path_, "Dateikopf unvollständig"_cp);
    // The header length is in bytes 8 and 9, and the whole header is read again at that length.
    std::size_t hlen = u16(h32 + 8);
    std::string header(hlen, '\0');
    if (hlen < 32 || in_->read_at(0, header.data(), hlen, "DBUSEAREA") < hlen)
        damaged(path_, "Kopflänge passt nicht zur Datei"_cp);
    // the size after the count: an append in progress only makes the file longer
    parse_header(header, in_->size("DBUSEAREA"), shared);
}

long DbfFile::records_held(long long count, long long file_size, bool shared) {
    // Records the file really holds: bytes after the header divided by the record length, rounded
    // down. Header 130, record 50, size 631 (ten records and the end mark): held is 10.
    long long held = record_len_ > 0 ? std::max(0LL, file_size - header_len_) / record_len_ : 0;
    if (count <= held) return static_cast<long>(count);
    // another program writes the header's count before the record it appends; under our own
    // append lock, where no other append runs, it is one that ended before its record, whose
    // place the next record takes. (file_size is the file's size now, File::size: the one a
    // network client caches would make another program's finished appends look like one in
    // progress, or like damage.)
    if (shared && count - 1 <= held) return static_cast<long>(held);
    damaged(path_, "Satzzahl größer als die Datei"_cp);
}

void DbfFile::parse_header(std::string_view h, long long file_size, bool shared) {
    if (h.size() < 32) damaged(path_, "Dateikopf unvollständig"_cp);
    uint8_t version = uint8_t(h[0]);
    if (version != 0x03 && version != 0x83) damaged(path_, "unbekannte Dateiversion"_cp);
    header_len_ = u16(h.data() + 8);
    record_len_ = u16(h.data() + 10);
    long long count = u32(h.data() + 4);
    // At least one 32-byte field descriptor and the terminator must fit: 65 bytes.
    if (header_len_ < 32 + 32 + 1 || static_cast<std::size_t>(header_len_) > h.size())
        damaged(path_, "Kopflänge passt nicht zur Datei"_cp);
    fields_.clear();
    has_memo_ = version == 0x83;
    int offset = 1;
    std::size_t pos = 32;
    // Descriptors are read until the 0x0D terminator, which must lie inside the header length.
    for (;;) {
        if (pos >= static_cast<std::size_t>(header_len_)) damaged(path_, "Feldbeschreibungen ohne Ende"_cp);
        if (h[pos] == 0x0D) break;
        if (pos + 32 > static_cast<std::size_t>(header_len_)) damaged(path_, "Feldbeschreibung unvollständig"_cp);
        const char* d = h.data() + pos;
        Field f;
        std::size_t nlen = 0;
        while (nlen < 11 && d[nlen] != '\0') ++nlen;
        f.name = rt::UPPER(rt::TRIM(std::string_view(d, nlen)));
        f.type = static_cast<char>(rt::UPPER(std::string(1, d[11]))[0]);
        f.len = uint8_t(d[16]);
        f.dec = uint8_t(d[17]);
        if (f.type == 'C') {  // long character fields keep the high byte of the width in the decimals
            // For a C field, width byte 44 with decimals 1 gives a width of 300.
            f.len += f.dec * 256;
            f.dec = 0;
        }
        if (f.name.empty()) damaged(path_, "Feld ohne Namen"_cp);
        if (std::string_view("CNDLM").find(f.type) == std::string_view::npos)
            damaged(path_, "Feld " + f.name + " hat einen unbekannten Typ"_cp);
        if (f.len < 1 || (f.type == 'M' && f.len != 10) || (f.type == 'D' && f.len != 8) ||
            (f.type == 'L' && f.len != 1) || (f.type == 'N' && (f.len > 32 || f.dec >= f.len)))
            damaged(path_, "Feld " + f.name + " hat eine ungültige Länge"_cp);
        if (f.type == 'M') has_memo_ = true;
        // offset starts at 1 because byte 0 of each record is the deletion flag.
        f.offset = offset;
        offset += f.len;
        if (offset > 65536) damaged(path_, "Satzlänge passt nicht zu den Feldern"_cp);
        fields_.push_back(std::move(f));
        pos += 32;
    }
    if (fields_.empty()) damaged(path_, "keine Felder"_cp);
    // The field widths must add up exactly to the header's record length.
    if (offset != record_len_) damaged(path_, "Satzlänge passt nicht zu den Feldern"_cp);
    // The count in memory and the count known to be on disk start equal; the read window is
    // dropped and the header counts as clean.
    count_ = disk_count_ = records_held(count, file_size, shared);
    rn_ = wn_ = 0;
    header_dirty_ = false;
}

void DbfFile::close() {
    // The mapping is released before the flush so it cannot outlive the file.
    map_ = Mapping();
    // closed also when the last flush fails
    struct Closed {
        DbfFile* d;
        ~Closed() {
            d->file_.close();
            d->image_ = Image();
            d->in_ = nullptr;
            d->rn_ = d->wn_ = 0;
            d->wbuf_.clear();
            d->flags_.clear();
        }
    } closed{this};
    // The guard is declared before the flush, so its destructor releases everything even when the
    // flush fails.
    if (file_ && !readonly_) flush();
}

void DbfFile::reload_count() {
    // Only shared tables re-read their count: another program may have appended, and the old read
    // window is dropped.
    if (!write_through_) return;
    char b[4];
    pread_all(4, b, 4);
    count_ = disk_count_ = records_held(u32(b), in_->size("DBREAD"), true);
    rn_ = 0;
}

void DbfFile::set_write_through(bool on) {
    write_through_ = on;
    // Flags are mapped in write-through mode only on a local file.
    map_flags_ = on && file_ && file_.local();
}

bool DbfFile::map_upto(long recno) {
    // Only records already on disk are mapped; records still in memory beyond disk_count_ are
    // served from the write run.
    if (!file_ || (write_through_ && !map_flags_) || recno < 1 || recno > disk_count_) return false;
    std::size_t end = std::size_t(rec_offset(recno)) + std::size_t(record_len_);
    if (end <= map_.size()) return true;
    map_ = Mapping();
    // The mapping is renewed to cover the file through the last record on disk.
    map_ = file_.map(std::size_t(rec_offset(disk_count_ + 1)));
    return end <= map_.size();
}

bool DbfFile::from_map(long long offset, char* out, std::size_t n) {
    if (!map_.copy(std::size_t(offset), out, n)) damaged(path_, "Datei endet vor dem Satzende"_cp);
    return true;
}

void DbfFile::read_record(long recno, char* out) {
    if (recno < 1 || recno > count_) usage_error("DBGOTO", "Satznummer außerhalb der Datei"_cp, path_);
    // The pending write run comes first because it holds the newest contents.
    if (wn_ && recno >= wfirst_ && recno < wfirst_ + wn_) {
        std::memcpy(out, wbuf_.data() + std::size_t(recno - wfirst_) * record_len_, record_len_);
        return;
    }
    if (write_through_) {
        // Shared tables read each record fresh, since another program may have changed it.
        pread_all(rec_offset(recno), out, record_len_);
        return;
    }
    if (map_upto(recno) && from_map(rec_offset(recno), out, std::size_t(record_len_))) return;
    if (!(rn_ && recno >= rfirst_ && recno < rfirst_ + rn_)) {
        long per = std::max<long>(1, long(kReadWindow / record_len_));
        // The window reaches at most the last record on disk: 100-byte records read at record 10
        // of 300 give 291 records.
        long n = std::min<long>(per, disk_count_ - recno + 1);
        if (n < 1) n = 1;
        rbuf_.resize(std::size_t(n) * record_len_);
        // rn_ is cleared before the read so a failed read leaves no stale window behind.
        rn_ = 0;
        pread_all(rec_offset(recno), rbuf_.data(), rbuf_.size());
        rfirst_ = recno;
        rn_ = n;
    }
    std::memcpy(out, rbuf_.data() + std::size_t(recno - rfirst_) * record_len_, record_len_);
}

// Returns the deletion flag, the first byte of the record.
char DbfFile::flag(long recno) {
    if (recno < 1 || recno > count_) usage_error("DBGOTO", "Satznummer außerhalb der Datei"_cp, path_);
    if (wn_ && recno >= wfirst_ && recno < wfirst_ + wn_) return wbuf_[std::size_t(recno - wfirst_) * record_len_];
    // an exclusive file's flags change only through us: they are kept once read
    char* kept = nullptr;
    // A NUL in flags_ means the flag has not been read yet, so a record whose flag byte is NUL is
    // read again each time.
    if (!write_through_) {
        if (flags_.size() < std::size_t(count_)) flags_.resize(std::size_t(count_), '\0');
        kept = &flags_[std::size_t(recno - 1)];
        if (*kept) return *kept;
    }
    char c;
    // a shared file too (on a local disk): another program's write cannot tear a single byte
    if (!(map_upto(recno) && from_map(rec_offset(recno), &c, 1))) pread_all(rec_offset(recno), &c, 1);
    if (kept) *kept = c;
    return c;
}

void DbfFile::prefetch_flag(long recno) const noexcept {
    // Only a hint and never fails; it acts only when flags are mapped and the offset lies inside
    // the current mapping.
    if (!map_flags_ || recno < 1) return;
    const std::size_t at = std::size_t(rec_offset(recno));
    if (at < map_.size()) map_.prefetch(at);
}

const Mapping* DbfFile::map_records() {
    // The flush puts pending records on disk so the mapping sees them; the pointer stays valid
    // until the mapping is renewed or dropped.
    flush();
    if (write_through_ || !map_upto(count_)) return nullptr;
    return &map_;
}

void DbfFile::read_records(long recno, long n, char* out) {
    if (n <= 0) return;
    if (recno < 1 || recno + n - 1 > count_) usage_error("DBREAD", "Satznummer außerhalb der Datei"_cp, path_);
    // A bulk read goes straight to the file and skips the window and the mapping, so pending
    // writes are flushed first.
    flush();
    pread_all(rec_offset(recno), out, std::size_t(n) * record_len_);
}

void DbfFile::write_record(long recno, const char* rec) {
    if (readonly_) usage_error("DBWRITE", "Datei ist schreibgeschützt geöffnet"_cp, path_);
    if (recno < 1 || recno > count_ + 1) usage_error("DBWRITE", "Satznummer außerhalb der Datei"_cp, path_);
    const bool grows = recno == count_ + 1;
    // inside is true for a record in the run or right after its last one.
    const bool inside = wn_ && recno >= wfirst_ && recno <= wfirst_ + wn_;
    if (!write_through_ && (!inside || (recno == wfirst_ + wn_ && wbuf_.size() + record_len_ > kWriteRun))) {
        // the run so far goes out under the count it belongs to: counted already, a new
        // record not yet written would get a header count and an end mark past it, and a
        // crash would leave a record of an end mark and NULs
        flush();
        wfirst_ = recno;
        wn_ = 0;
        wbuf_.clear();
    }
    // Writing at count_ + 1 appends; the count grows in memory first and reaches the header at
    // flush.
    if (grows) {
        ++count_;
        header_dirty_ = true;
    }
    // The read window and the flag cache take the new bytes so later reads agree with this write.
    if (rn_ && recno >= rfirst_ && recno < rfirst_ + rn_)
        std::memcpy(rbuf_.data() + std::size_t(recno - rfirst_) * record_len_, rec, record_len_);
    if (std::size_t(recno) <= flags_.size()) flags_[std::size_t(recno - 1)] = rec[0];
    // Shared tables write each record at once and update the header with it.
    if (write_through_) {
        pwrite_all(rec_offset(recno), rec, record_len_);
        header_dirty_ = true;
        flush();
        return;
    }
    // The next record after the run extends it; a record inside the run is overwritten in place.
    if (recno == wfirst_ + wn_) {
        wbuf_.insert(wbuf_.end(), rec, rec + record_len_);
        ++wn_;
    } else {
        std::memcpy(wbuf_.data() + std::size_t(recno - wfirst_) * record_len_, rec, record_len_);
    }
    header_dirty_ = true;
}

long DbfFile::append_record(const char* rec) {
    // Returns the new record's number.
    write_record(count_ + 1, rec);
    return count_;
}

void DbfFile::write_header() {
    char h[8];
    // Bytes 0 to 7 are read back first so the version byte is kept.
    pread_all(0, h, 8);
    if (write_through_ && count_ == disk_count_) {
        // a shared table's count is written only by an append, under the append lock:
        // another program may have appended since we read it
        set_header_count(h, u32(h + 4));
        pwrite_all(0, h, 4);
        return;
    }
    // The count written here becomes the count known to be on disk.
    set_header_count(h, uint32_t(count_));
    pwrite_all(0, h, 8);
    disk_count_ = count_;
}

void DbfFile::flush() {
    if (!file_ || readonly_) return;
    // grew without a run happens in write-through mode, where the record is already written and
    // only the end mark after it is missing.
    bool grew = count_ > disk_count_;
    if (wn_) {
        // the end-of-file mark rides along with a run that reaches the end
        if (wfirst_ + wn_ - 1 == count_) {
            wbuf_.push_back(0x1A);
            pwrite_all(rec_offset(wfirst_), wbuf_.data(), wbuf_.size());
        } else {
            pwrite_all(rec_offset(wfirst_), wbuf_.data(), wbuf_.size());
        }
        wn_ = 0;
        wbuf_.clear();
    } else if (grew) {
        char eof = 0x1A;
        pwrite_all(rec_offset(count_ + 1), &eof, 1);
    }
    if (header_dirty_) {
        write_header();
        header_dirty_ = false;
    }
}

void DbfFile::sync() {
    flush();
    // After the flush, the file's sync asks for the data to be stored durably.
    if (file_ && !readonly_) file_.sync("DBCOMMIT", true);
}

void DbfFile::zap() {
    // Every cache, run and window is dropped, since no record survives the zap.
    map_ = Mapping();
    flags_.clear();
    wn_ = rn_ = 0;
    wbuf_.clear();
    count_ = 0;
    char eof = 0x1A;
    // The end mark goes right after the header, and the truncation to header length plus 1 keeps
    // it.
    pwrite_all(header_len_, &eof, 1);
    file_.truncate(header_len_ + 1, "DBZAP");
    // The header is rewritten with count 0.
    write_header();
    header_dirty_ = false;
}

}  // namespace db
