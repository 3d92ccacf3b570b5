// The journal of a set's replacement (staged_set.h): "<table>.jnl" beside the table, the
// table's name with the extension ".jnl" whatever the table's own. A commit writes and
// flushes it before the old table leaves its name and removes it once the new set stands;
// what a run that ended in between left, the next opening finishes or rolls back here.
//
// It names each file of one table's set that the commit changes, what the file was when the
// journal was written and what comes in its place: one line per file, its fields separated
// by "/" (no file name holds one), closed by "E":
//   T <table>/<old stamp>/<aside>/<staged>/<new stamp>
//   M <memo file>/<old stamp>/<aside>/<staged>/<new stamp>
//   I <index>/<old stamp>/<aside>/<staged>/<new stamp>
// where a stamp is "<size>/<mtime>/<sum>" (FileStamp). A journal of an older build, whose
// stamps are "<size>/<mtime>" without a sum, is read as well and checked without sums.
// Every old file named leaves its name first (renamed to its aside name), the table first,
// so that no rename has a target that exists; then the staged memo file and index come in,
// the staged table last; the old files set aside are removed once the new set stands. The
// table is always replaced; a memo file or index line without a staged file removes the old
// file. A file without a line is left alone. Empty fields: no old file (and no aside name),
// no staged file. Times are modification times in nanoseconds.
//
// The next opening after a run that ended in the middle: while every staged file is still
// there, nothing of the new set has come in, and the old files set aside are put back (the
// table last) and the staged files go; else the commit is finished.
//
// A journal is honoured only as a whole commit of the table it is named after: a table line
// with a staged file, the memo file and index named as the journal, staged files and aside
// names that are temporary names of their own file (file_replace.h) and regular files, not
// links. Anything else is damage of the journal, and no file is touched.
#pragma once

#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/file.h"

namespace db {

// What a file was: its size, its modification time and a checksum of its first and last
// 64 KiB (where a table's header and count, an index's header and a memo file's next free
// block lie, and where appends go); no sum in a journal of an older build.
struct FileStamp {
    long long size = 0, mtime = 0;
    std::optional<uint64_t> sum;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of an open file, its size and bytes as the server has them (a network client
// asks it for a seek to the end and for reads).
FileStamp stamp_of(const File& file, std::string_view operation);
// The stamp of the file a name stands for, opened to take it, so that a network client asks
// its server; nullopt when there is none. (The recovery takes a link for no file of a commit.)
std::optional<FileStamp> stamp_of(const std::filesystem::path& file, std::string_view operation);
// Whether a file found is the one recorded: the same size and sum (when both have one), and
// the same time, exactly on a disk of this machine; within 3 s where the file lies on a
// file server (coarse), which may keep whole seconds only and moves a written file's time
// up to 2 s later.
bool same_file(const FileStamp& recorded, const FileStamp& found, bool coarse);

struct JournalLine {
    char role = 'T';                     // T table, M memo file, I index
    std::string target;                  // file names, in the table's folder
    std::optional<FileStamp> old_file;   // the file at target when the journal was written
    std::string aside;                   // where the old file goes (empty: there is none)
    std::string staged;                  // empty: the old file is removed
    FileStamp staged_stamp;
};

struct SetJournal {
    std::vector<JournalLine> lines;  // the table's first

    std::string text() const;
    // Reads a journal's text; damage of journal (named) unless it describes a whole commit.
    static SetJournal parse(std::string_view text, const std::filesystem::path& journal);
};

// The journal of the set that file (its table, or the index named as the table) belongs to.
std::filesystem::path journal_path(const std::filesystem::path& file);

// Before a table or its index is opened, and before an export or DBCREATE writes there:
// finishes the replacement that a journal beside the file records (a run ended in the middle
// of it), or rolls it back while the old table is still in its place. A file changed since the
// journal was written is a damage error naming it, and nothing is replaced. False when another
// program holds a file of the set or is committing it right now: the caller refuses as for a
// held file.
bool finish_replacement(const std::filesystem::path& file, std::string_view operation);
// Before an export: removes the temporary files of the target's set (table, memo file, index,
// journal) that no running program holds. Anything but a regular file is left alone.
void remove_leftovers(const std::filesystem::path& dbf, std::string_view operation);

}  // namespace db
