// The table engine's xBase surface: numbered work areas (1 to 255 and more), each holding
// one open dBase table under an alias, with the calls that the system's procedures make.
// Everything works on the selected work area unless an area is named. File names are
// Windows paths (os/drives.h); ".dbf", ".dbt" and ".ntx" are added when a name has no
// extension. A run-time error is an rt::Error; a refused open or append sets NETERR instead.
//
// EOF is a C macro, so the end and begin tests are called Eof() and Bof().
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/field.h"
#include "dbf/record_check.h"
#include "os/drives.h"
#include "runtime/value.h"

namespace db {

// Creates a table (and its .dbt when a field is a memo); replaces an existing one all or
// nothing, as the export does (staged_set.h): a crash leaves the old table with its memo file
// or the new one with its own. A field of width 0, a bad type or a bad name is a run-time
// error naming the field.
void DBCREATE(std::string_view file, const std::vector<Field>& fields);

// Opens a table into the selected area (or the lowest free one with new_area), closing what
// is open there. shared: true shared, false exclusive, nullopt the SET EXCLUSIVE default.
// The alias defaults to the file's base name. A refusal because another program holds the
// file sets NETERR() and leaves the area empty; a missing file or folder is a run-time error.
void DBUSEAREA(bool new_area, std::string_view driver, std::string_view file, std::string_view alias = {},
               std::optional<bool> shared = std::nullopt, bool readonly = false);
// The same with a table file that the caller has resolved already (the name with its
// extension), so that the file the caller checked is the one opened.
void DBUSEAREA(bool new_area, std::string_view driver, const os::ResolvedPath& file, std::string_view alias = {},
               std::optional<bool> shared = std::nullopt, bool readonly = false);
bool NETERR();
// Refuses a folder whose mount is unsafe for tables (locks that stay on this machine, a client
// that reads others' changes from its cache), before anything there is read or written: a
// retryable error for operation op that names the folder and the remedy.
void refuse_unsafe_mount(const std::filesystem::path& folder, std::string_view op);
void DBCLOSEAREA();  // nothing on an empty area
void DBCLOSEALL();   // commits and closes every area; selects area 1

int SELECT();                        // number of the selected area
int SELECT(std::string_view alias);  // area of an alias, 0 when none
// Selects by number, by alias, or by a text of digits read as the number.
void DBSELECTAREA(const rt::Value& area);
std::string ALIAS(int area = 0);  // "" for an empty area
bool USED();                      // the selected area holds a table

void DBAPPEND();  // blank record, current and locked; releases the area's other record locks
bool RLOCK();     // locks the current record; releases the area's earlier record locks
bool FLOCK();
void DBUNLOCK();
void DBUNLOCKALL();
void DBCOMMIT();
void DBCOMMITALL();

void ORDLISTCLEAR();
// Number of orders in an area's order list (the selected area when 0); 0 for an empty area.
int ORDCOUNT(int area = 0);
void ORDLISTADD(std::string_view ntx_file);  // the first added is the controlling order
void ORDLISTADD(const os::ResolvedPath& ntx_file);  // an index file resolved already
// Seek on the controlling order; a shorter text finds the first key that begins with it.
// Keys compare bytewise whatever SET EXACT says. Not found: EOF, FOUND() false.
bool DBSEEK(const rt::Value& key);
bool FOUND();
// The controlling order of the selected table holds each of its records once, under the key
// the record holds, in key order; false without an order or table.
bool DbIndexMatches();
// The records of the selected table (held exclusively) that a crash left odd, mended with
// mend (record_check.h).
std::vector<RecordFault> DbCheckRecords(bool mend);

void DBGOTOP();
void DBGOBOTTOM();
void DBGOTO(long recno);
void DBSKIP(long n = 1);
bool Eof();
bool Bof();
long RECNO();
long RECCOUNT();
bool DELETED();
void DBDELETE();
void DBRECALL();

int FCOUNT();
std::string FIELDNAME(int pos);        // upper case; "" out of range
int FIELDPOS(std::string_view name);   // 0 when absent; any case
rt::Value FIELDGET(int pos);
void FIELDPUT(int pos, const rt::Value& v);
// Field read and write by name in the selected area, or in a named area ("29", "exkdobjekt").
// A text written to a C field is padded or cut to its width; a missing field is an error.
rt::Value fget(std::string_view name);
void fput(std::string_view name, const rt::Value& v);
rt::Value fget(const rt::Value& area, std::string_view name);
void fput(const rt::Value& area, std::string_view name, const rt::Value& v);

// The layout of the selected table.
std::vector<Field> DBSTRUCT();

void DBZAP();  // exclusive tables only
// Copies the selected table with all fields to a new table (with memo file), every record
// in the order of the controlling index, leaving deleted records out under SET DELETED
// (table_export.h: an index that does not match its table is not followed, and the error
// log says so). The copy is written beside the target and flushed; the target's old set
// (table, memo file, index) stays as it was until DBCREATEINDEX on the copy, which this
// run's DBUSEAREA of the target opens, puts table, memo file and index in place together.
// Closing the copy without that index build, or ending the run, gives the copy up and
// leaves the old set.
void DbExport(std::string_view target);
// Builds an NTX index of the selected table on a key text (such as "obnr"), replacing the
// file; on an export's copy it completes the replacement of the set.
void DBCREATEINDEX(std::string_view ntx_file, std::string_view key_expr, bool unique = false);

// Installs the engine: plugs it into the variable store's field hook and registers the
// exit procedure that commits and closes every table.
void install();

}  // namespace db
