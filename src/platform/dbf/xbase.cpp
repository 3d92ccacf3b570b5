/*
 * Carries out the xBase calls on the work areas from areas(). Each call finds its table in the
 * selected area, an area named by number or alias, or an area it picks, and hands the work to
 * Table. Calls that need a table go through need(), which raises a run-time error naming the
 * operation. Queries on an empty area return a neutral value instead: 0, false, an empty text, or
 * true for Eof() and Bof(). Every file name passes table_file() and then check_folder() before
 * anything is read or written. The staged copies tie three calls together: DbExport keeps one,
 * DBUSEAREA of the same path opens it, and DBCREATE drops it.
 */
#include "dbf/xbase.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "dbf/file_system.h"
#include "dbf/mount_kind.h"
#include "dbf/table_errors.h"
#include "dbf/table_export.h"
#include "dbf/work_areas.h"
#include "os/drives.h"
#include "os/error_handler.h"
#include "os/file_errors.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace fs = std::filesystem;

namespace db {

namespace {

// A Windows file name with the default extension added when it has none, as a Linux path.
fs::path table_file(std::string_view file, std::string_view ext) {
    // Only the last component, after the last backslash, slash or colon, is checked for a dot, so
    // a dot in a folder name does not count: "C:\akt.1\kunden" becomes "C:\akt.1\kunden.dbf",
    // while "kunden.alt" stays as it is.
    std::string name = rt::TRIM(file);
    std::size_t base = name.find_last_of("\\/:");
    std::string last = base == std::string::npos ? name : name.substr(base + 1);
    if (last.find('.') == std::string::npos) name += ext;
    return os::resolve(name);
}

// Everything from the first dot of the last component on is dropped, so "C:\daten\kunden.dbf"
// gives "kunden" and "a.b.dbf" gives "a".
std::string base_name(std::string_view file) {
    std::string name = rt::TRIM(file);
    std::size_t base = name.find_last_of("\\/:");
    if (base != std::string::npos) name = name.substr(base + 1);
    std::size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

// The folder of a table file p is there and may hold tables: nothing is read or written on a
// mount where locks would not reach the other programs.
void check_folder(const fs::path& p, std::string_view op) {
    // The folder check comes first, so a folder that is missing is reported as such before its
    // mount is looked at.
    os::check_folder(p, op);
    refuse_unsafe_mount(p.parent_path(), op);
}

// The table of the selected area; a usage error naming op when the area is empty.
Table& selected_table(std::string_view op) { return areas().need(op); }

// resolve() returns 0 for an unknown number, alias or text, and that case is turned into a usage
// error here.
int area_of(const rt::Value& area, std::string_view op) {
    int n = areas().resolve(area);
    if (n < 1) usage_error(op, "Arbeitsbereich nicht vorhanden"_cp);
    return n;
}

// field_pos() returns 0 for an absent field; the error names the field trimmed and in upper case,
// together with the table's file.
int field_of(Table& t, std::string_view name, std::string_view op) {
    int pos = t.field_pos(name);
    if (!pos) usage_error(op, "Feld "_cp + rt::UPPER(rt::ALLTRIM(name)) + " nicht vorhanden"_cp, t.path());
    return pos;
}

// The runtime's way to the fields: an unaliased name reads the field of that name of the
// table in the selected area.
class SelectedAreaFields : public rt::FieldAccess {
public:
    // The reference holds the area number from the moment of lookup, so a later get or put reaches
    // that area even after another one is selected; if that area has been closed by then, need()
    // raises the error.
    std::optional<rt::FieldRef> find(std::string_view name) override {
        Table* t = areas().current();
        if (!t) return std::nullopt;
        int pos = t->field_pos(name);
        if (!pos) return std::nullopt;
        return rt::FieldRef{areas().selected(), pos};
    }
    rt::Value get(const rt::FieldRef& f) override { return areas().need(f.area, "FIELDGET").get(f.index); }
    void put(const rt::FieldRef& f, const rt::Value& v) override { areas().need(f.area, "FIELDPUT").put(f.index, v); }
    void write_record(const rt::FieldRef& f) override { areas().need(f.area, "DBCOMMIT").write_out(); }
};

}  // namespace

// An empty folder, meaning a bare file name, is checked as the current directory. Only the unsafe
// kind is refused. The cause in the text depends on the trouble: "cache=loose" means a stale
// client cache, anything else means locks that stay local. The remedy depends on the mount type: a
// "fuse" prefix, nfs or nfs4, or otherwise mounting without the option named as trouble.
void refuse_unsafe_mount(const fs::path& folder, std::string_view op) {
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    const Mount m = file_system().mount(dir);
    if (m.kind != MountKind::unsafe) return;
    const bool fuse = m.type.substr(0, 4) == "fuse";
    const bool cached = m.trouble == "cache=loose";
    std::string text = "Der Ordner "_cp + file_text(dir) + " liegt auf einer Netzfreigabe (" + m.type +
                       (m.trouble.empty() ? "" : ", " + m.trouble) + "), ";
    text += cached ? "deren Client Änderungen anderer Rechner aus seinem Zwischenspeicher liest"_cp
                   : "deren Sperren nur auf diesem Rechner gelten"_cp;
    text += ": dort werden keine Tabellen geöffnet oder geschrieben. Abhilfe: "_cp;
    if (fuse)
        text += "die Freigabe mit dem SMB-Client des Kernels einbinden (mount -t cifs)"_cp;
    else if (m.type == "nfs" || m.type == "nfs4")
        text += "die Freigabe mit dem Sperrdienst einbinden (ohne nolock und local_lock)"_cp;
    else
        text += "die Freigabe ohne "_cp + m.trouble + " einbinden";
    text += '.';
    throw rt::Error(std::move(text), std::string(op), file_name(dir), 0, true);
}


// Names are trimmed and upper-cased, and the type letter is upper-cased. Offsets start at 1 and
// each field follows the one before it, so widths 10 and 8 get offsets 1 and 11. The staged copy
// is dropped before create_table runs.
void DBCREATE(std::string_view file, const std::vector<Field>& fields) {
    fs::path p = table_file(file, ".dbf");
    check_folder(p, "DBCREATE");
    // an export's copy of the file waiting for its index is given up: the new table replaces it
    areas().staged().drop(p);
    std::vector<Field> list;
    int offset = 1;
    for (const auto& f : fields) {
        Field g{rt::UPPER(rt::ALLTRIM(f.name)), static_cast<char>(rt::UPPER(std::string(1, f.type))[0]), f.len, f.dec,
                offset};
        offset += f.len;
        list.push_back(std::move(g));
    }
    create_table(p, list);
}

namespace {

// The area DBUSEAREA opens into: the selected one (the lowest free one with new_area), emptied.
int area_to_use(bool new_area) {
    // With new_area the lowest free area is selected first, so that area stays selected even if
    // the open is refused afterwards.
    if (new_area) areas().select(areas().lowest_free());
    int area = areas().selected();
    areas().close(area);
    // NETERR is cleared before each open, so it reports only this open's refusal.
    areas().neterr = false;
    return area;
}

// Opens the table file p, named file, into area.
void use_table(int area, const fs::path& p, std::string_view file, std::string_view alias,
               std::optional<bool> shared, bool readonly) {
    // Without an explicit shared, SET EXCLUSIVE decides: exclusive on means not shared. A staged
    // copy for the path is opened in place of the file on disk. Only OpenRefused is caught; it
    // leaves the area empty, because area_to_use closed it already. Every other failure
    // propagates.
    check_folder(p, "DBUSEAREA");
    bool sh = shared.value_or(!rt::settings().exclusive);
    std::unique_ptr<Table> t;
    try {
        // this run's export to the file opens its staged copy
        if (auto stage = areas().staged().find(p)) t = std::make_unique<Table>(std::move(stage), sh, readonly);
        else t = std::make_unique<Table>(p, sh, readonly);
    } catch (const OpenRefused&) {
        areas().neterr = true;
        return;
    }
    std::string a = rt::ALLTRIM(alias);
    // The default alias comes from the name as the caller wrote it; the resolved overload passes
    // its dos name for this.
    areas().put(area, std::move(t), a.empty() ? base_name(file) : a);
}

}  // namespace

void DBUSEAREA(bool new_area, std::string_view, std::string_view file, std::string_view alias,
               std::optional<bool> shared, bool readonly) {
    int area = area_to_use(new_area);
    use_table(area, table_file(file, ".dbf"), file, alias, shared, readonly);
}

// The resolved path is used as given, with no extension added.
void DBUSEAREA(bool new_area, std::string_view, const os::ResolvedPath& file, std::string_view alias,
               std::optional<bool> shared, bool readonly) {
    int area = area_to_use(new_area);
    use_table(area, file.path, file.dos, alias, shared, readonly);
}

bool NETERR() { return areas().neterr; }

void DBCLOSEAREA() { areas().close(areas().selected()); }

void DBCLOSEALL() { areas().close_all(); }

int SELECT() { return areas().selected(); }

int SELECT(std::string_view alias) { return areas().find_alias(alias); }

// A number 0 that resolves to no area selects the lowest free area; any other value that resolves
// to nothing is an error.
void DBSELECTAREA(const rt::Value& area) {
    int n = areas().resolve(area);
    if (n < 1) {
        if (area.is_number() && area.num() == 0) n = areas().lowest_free();
        else usage_error("DBSELECTAREA", "Alias nicht vorhanden"_cp);
    }
    areas().select(n);
}

// Area 0 stands for the selected area.
std::string ALIAS(int area) { return areas().alias(area ? area : areas().selected()); }

bool USED() { return areas().current() != nullptr; }

int ORDCOUNT(int area) {
    Table* t = areas().table(area ? area : areas().selected());
    return t ? t->order_count() : 0;
}

// The flag takes the negated result of append(), so a successful append also clears a refusal left
// from before.
void DBAPPEND() { areas().neterr = !selected_table("DBAPPEND").append(); }

bool RLOCK() { return selected_table("RLOCK").rlock(); }
bool FLOCK() { return selected_table("FLOCK").flock(); }
// On an empty area, DBUNLOCK, DBCOMMIT and ORDLISTCLEAR do nothing, whereas RLOCK and FLOCK raise
// an error.
void DBUNLOCK() {
    if (Table* t = areas().current()) t->unlock();
}
void DBUNLOCKALL() { areas().unlock_all(); }
void DBCOMMIT() {
    if (Table* t = areas().current()) t->commit();
}
void DBCOMMITALL() { areas().commit_all(); }

void ORDLISTCLEAR() {
    if (Table* t = areas().current()) t->order_clear();
}

// The table is fetched first, so an empty area is reported before the index file's folder is
// checked.
void ORDLISTADD(std::string_view ntx_file) {
    Table& t = selected_table("ORDLISTADD");
    fs::path p = table_file(ntx_file, ".ntx");
    check_folder(p, "ORDLISTADD");
    t.order_add(p);
}

void ORDLISTADD(const os::ResolvedPath& ntx_file) {
    Table& t = selected_table("ORDLISTADD");
    check_folder(ntx_file.path, "ORDLISTADD");
    t.order_add(ntx_file.path);
}

bool DBSEEK(const rt::Value& key) { return selected_table("DBSEEK").seek(key); }
std::vector<RecordFault> DbCheckRecords(bool mend) { return check_records(selected_table("DBCHECK"), mend); }

bool DbIndexMatches() {
    Table* t = areas().current();
    return t && t->order_matches();
}

bool FOUND() {
    Table* t = areas().current();
    return t && t->found();
}

void DBGOTOP() { selected_table("DBGOTOP").go_top(); }
void DBGOBOTTOM() { selected_table("DBGOBOTTOM").go_bottom(); }
void DBGOTO(long recno) { selected_table("DBGOTO").go_to(recno); }
void DBSKIP(long n) { selected_table("DBSKIP").skip(n); }
// An empty area counts as being both at the end and at the beginning.
bool Eof() {
    Table* t = areas().current();
    return !t || t->eof();
}
bool Bof() {
    Table* t = areas().current();
    return !t || t->bof();
}
long RECNO() {
    Table* t = areas().current();
    return t ? t->recno() : 0;
}
long RECCOUNT() {
    Table* t = areas().current();
    return t ? t->reccount() : 0;
}
bool DELETED() {
    Table* t = areas().current();
    return t && t->deleted();
}
void DBDELETE() { selected_table("DBDELETE").set_deleted(true); }
void DBRECALL() { selected_table("DBRECALL").set_deleted(false); }

int FCOUNT() {
    Table* t = areas().current();
    return t ? int(t->fields().size()) : 0;
}

// Positions count from 1; 0, a negative number or one past the field count gives an empty text.
std::string FIELDNAME(int pos) {
    Table* t = areas().current();
    if (!t || pos < 1 || pos > int(t->fields().size())) return {};
    return t->fields()[std::size_t(pos - 1)].name;
}

int FIELDPOS(std::string_view name) {
    Table* t = areas().current();
    return t ? t->field_pos(name) : 0;
}

rt::Value FIELDGET(int pos) { return selected_table("FIELDGET").get(pos); }
void FIELDPUT(int pos, const rt::Value& v) { selected_table("FIELDPUT").put(pos, v); }

rt::Value fget(std::string_view name) {
    Table& t = selected_table("FIELDGET");
    return t.get(field_of(t, name, "FIELDGET"));
}

void fput(std::string_view name, const rt::Value& v) {
    Table& t = selected_table("FIELDPUT");
    t.put(field_of(t, name, "FIELDPUT"), v);
}

// An unknown area is an error from area_of(); a known but empty area is an error from need().
rt::Value fget(const rt::Value& area, std::string_view name) {
    Table& t = areas().need(area_of(area, "FIELDGET"), "FIELDGET");
    return t.get(field_of(t, name, "FIELDGET"));
}

void fput(const rt::Value& area, std::string_view name, const rt::Value& v) {
    Table& t = areas().need(area_of(area, "FIELDPUT"), "FIELDPUT");
    t.put(field_of(t, name, "FIELDPUT"), v);
}

std::vector<Field> DBSTRUCT() {
    if (Table* t = areas().current()) return t->fields();
    return {};
}

void DBZAP() { selected_table("DBZAP").zap(); }

// The export reads the selected table t, and the target's folder is checked before any copy is
// written.
void DbExport(std::string_view target) {
    Table& t = selected_table("_DBEXPORT");
    fs::path p = table_file(target, ".dbf");
    check_folder(p, "_DBEXPORT");
    // an earlier copy to the target in this run gives way (it holds the old set there)
    areas().staged().drop(p);
    areas().staged().keep(TableExport(t, p).run());
}

void DBCREATEINDEX(std::string_view ntx_file, std::string_view key_expr, bool unique) {
    Table& t = selected_table("DBCREATEINDEX");
    fs::path p = table_file(ntx_file, ".ntx");
    check_folder(p, "DBCREATEINDEX");
    t.create_index(p, key_expr, unique);
}

// The field hook is set again on every call. The exit procedure is added only once per run: the
// flag blocks a second registration until the procedure itself clears it.
void install() {
    static SelectedAreaFields selected_area_fields;
    static bool registered = false;
    rt::set_field_access(&selected_area_fields);
    if (registered) return;
    registered = true;
    os::add_exit_procedure([] {
        registered = false;  // the procedures are used up with the run; a new run installs again
        // every table is closed also after a failed commit; the failure still ends the run
        std::exception_ptr failed;
        try {
            areas().commit_all();
        } catch (...) {
            failed = std::current_exception();
        }
        // Tables are closed before the staged sets are dropped, since an open table may be reading
        // a staged copy.
        areas().close_all();
        areas().staged().drop_all();  // an export whose index was never built leaves the old set
        if (failed) std::rethrow_exception(failed);
    });
}

}  // namespace db
