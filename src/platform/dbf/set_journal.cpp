#include "dbf/set_journal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>

#include "dbf/file.h"
#include "dbf/file_replace.h"
#include "dbf/table_errors.h"
#include "runtime/cp850.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace db {

namespace {

std::string upper_name(const fs::path& file) { return rt::UPPER(file.filename().string()); }

std::optional<struct stat> status_of(const fs::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return std::nullopt;
    return st;
}

std::string number(long long n) { return std::to_string(n); }

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0;;) {
        std::size_t next = text.find(sep, at);
        out.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return out;
        at = next + 1;
    }
}

// Reads a journal's lines, refusing anything a commit does not write.
class JournalReader {
public:
    JournalReader(std::string_view text, const fs::path& journal)
        : text_(text), journal_(journal), stem_(rt::UPPER(journal.stem().string())) {}

    SetJournal read() {
        SetJournal j;
        bool closed = false;
        std::string roles;
        for (std::size_t pos = 0; pos < text_.size();) {
            std::size_t nl = text_.find('\n', pos);
            if (nl == std::string_view::npos) damaged(journal_, "Ersetzungsprotokoll unvollständig"_cp);
            std::string_view line = text_.substr(pos, nl - pos);
            pos = nl + 1;
            if (closed) bad();
            if (line == "E") {
                closed = true;
                continue;
            }
            if (line.size() < 3 || line[1] != ' ' || roles.find(line[0]) != std::string::npos) bad();
            roles += line[0];
            j.lines.push_back(read_line(line[0], split(line.substr(2), '/')));
        }
        if (!closed) damaged(journal_, "Ersetzungsprotokoll unvollständig"_cp);
        // the table comes in with every commit: first, and always with its staged file
        auto table = std::find_if(j.lines.begin(), j.lines.end(), [](const JournalLine& l) { return l.role == 'T'; });
        if (table == j.lines.end() || table->staged.empty()) bad();
        std::rotate(j.lines.begin(), table, table + 1);
        return j;
    }

private:
    [[noreturn]] void bad() const { damaged(journal_, "Ersetzungsprotokoll ungültig"_cp); }

    std::optional<FileStamp> stamp(std::string_view size, std::string_view mtime) const {
        if (size.empty() && mtime.empty()) return std::nullopt;
        FileStamp s;
        for (auto [field, out] : {std::pair{size, &s.size}, std::pair{mtime, &s.mtime}}) {
            auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), *out);
            if (ec != std::errc() || end != field.data() + field.size() || *out < 0) bad();
        }
        return s;
    }

    // A temporary name of target's own, or nothing.
    void check_temporary(const std::string& name, const std::string& target) const {
        fs::path of;
        if (!name.empty() && (!temp_target(name, of) || of != fs::path(target))) bad();
    }

    JournalLine read_line(char role, const std::vector<std::string_view>& f) const {
        JournalLine l;
        l.role = role;
        if ((role != 'T' && role != 'M' && role != 'I') || f.size() != 7) bad();
        // target, old size and time, aside, staged file, its size and time
        l.target = std::string(f[0]);
        l.old_file = stamp(f[1], f[2]);
        l.aside = std::string(f[3]);
        l.staged = std::string(f[4]);
        const std::optional<FileStamp> staged = stamp(f[5], f[6]);
        if (l.staged.empty() != !staged) bad();
        if (staged) l.staged_stamp = *staged;
        // an old file leaves its name for the aside name, and only an old file
        if (l.aside.empty() != !l.old_file || (!l.aside.empty() && l.aside == l.staged)) bad();

        // the files of the set the journal is named after, and nothing else
        const std::string name = rt::UPPER(l.target), ext = rt::UPPER(fs::path(l.target).extension().string());
        switch (role) {
            case 'T':
                if (rt::UPPER(fs::path(l.target).stem().string()) != stem_ || ext == ".DBT" || ext == ".NTX" ||
                    ext == ".JNL")
                    bad();
                break;
            case 'M': if (name != stem_ + ".DBT") bad(); break;
            case 'I': if (name != stem_ + ".NTX") bad(); break;
        }
        if (!l.old_file && l.staged.empty()) bad();  // nothing to do
        check_temporary(l.staged, l.target);
        check_temporary(l.aside, l.target);
        return l;
    }

    std::string_view text_;
    const fs::path& journal_;
    std::string stem_;
};

// The files of a journal's set as they stand, and what the next opening does with them.
class Recovery {
public:
    Recovery(const SetJournal& j, const fs::path& journal, std::string_view operation)
        : j_(j), table_(j.lines.front()), journal_(journal), folder_(folder_of(journal)), op_(operation) {}

    bool run() {
        // a staged file or an aside name that is a link or a folder is no commit's of ours
        for (const JournalLine& l : j_.lines)
            for (const std::string* name : {&l.staged, &l.aside})
                if (auto st = here(*name); st && !S_ISREG(st->st_mode))
                    damaged(journal_, "Ersetzungsprotokoll nennt keine Datei: "_cp + file_text(*name));
        // the files that are renamed or removed are held while anything moves; a file that
        // stays where it is (the old table before anything moved, the new one once it stands)
        // may be open in another program meanwhile without holding this up
        std::vector<File> held;
        for (const JournalLine& l : j_.lines)
            for (const std::string* name : {&l.staged, &l.aside}) {
                if (!here(*name)) continue;
                File f;
                if (!try_claim(folder_ / *name, f, op_)) return false;
                held.push_back(std::move(f));
            }
        // a staged file renamed is a file of the new set in place
        const bool came_in = std::any_of(j_.lines.begin(), j_.lines.end(),
                                         [&](const JournalLine& l) { return !l.staged.empty() && !here(l.staged); });
        if (!came_in) {
            check_back();
            put_back();
            return true;
        }
        if (here(table_.staged)) {
            check_forward();
            go_forward();
        } else {
            check_finished();
        }
        for (const JournalLine& l : j_.lines)
            if (here(l.aside)) remove_file(folder_ / l.aside, op_);
        remove_file(journal_, op_);
        return true;
    }

private:
    std::optional<struct stat> here(const std::string& name) const {
        if (name.empty()) return std::nullopt;
        return status_of(folder_ / name);
    }
    bool is(const std::string& name, const std::optional<FileStamp>& want) const {
        return stamp_of(folder_ / name) == want;
    }
    [[noreturn]] void changed(const std::string& name) const {
        damaged(folder_ / name, "seit dem Ersetzungsprotokoll geändert"_cp);
    }
    [[noreturn]] void mixed() const { damaged(journal_, "Ersetzungsprotokoll passt nicht zu den Dateien"_cp); }

    // Nothing of the new set came in: an old file set aside goes back to a name that no other
    // file has taken meanwhile.
    void check_back() const {
        for (const JournalLine& l : j_.lines)
            if (here(l.aside) && here(l.target)) changed(l.target);
    }

    // The old files back (the table last, so that other programs find no table until the old
    // set is whole), durable before the journal goes; then the staged files.
    void put_back() {
        bool moved = false;
        for (auto l = j_.lines.rbegin(); l != j_.lines.rend(); ++l) {
            if (!here(l->aside)) continue;
            rename_file(folder_ / l->aside, folder_ / l->target, op_, folder_ / l->target);
            moved = true;
        }
        if (moved) sync_folder(folder_, op_);
        remove_file(journal_, op_);
        for (const JournalLine& l : j_.lines)
            if (!l.staged.empty()) remove_file(folder_ / l.staged, op_);
    }

    // Going forward: the old files are aside as the journal says they were (they are removed),
    // the new files that came in are the staged ones, and the names the others come to are free.
    void check_forward() const {
        for (const JournalLine& l : j_.lines) {
            if (here(l.aside) && !is(l.aside, l.old_file)) changed(l.aside);
            if (!l.staged.empty() && here(l.staged)) {
                if (!is(l.staged, l.staged_stamp)) changed(l.staged);
                if (here(l.target)) changed(l.target);
            } else if (!l.staged.empty()) {
                if (!is(l.target, l.staged_stamp)) changed(l.target);
            } else if (here(l.target)) {
                changed(l.target);  // an old file to be removed is aside
            }
        }
    }

    // Memo file and index in, the table last, each step durable.
    void go_forward() {
        for (const JournalLine& l : j_.lines)
            if (l.role != 'T' && !l.staged.empty() && here(l.staged))
                rename_file(folder_ / l.staged, folder_ / l.target, op_, folder_ / l.target);
        sync_folder(folder_, op_);
        rename_file(folder_ / table_.staged, folder_ / table_.target, op_, folder_ / table_.target);
        sync_folder(folder_, op_);
    }

    // Every rename was done: what is left is the old files set aside, and the journal.
    void check_finished() const {
        for (const JournalLine& l : j_.lines) {
            if (!l.staged.empty() && here(l.staged)) mixed();
            if (here(l.aside) && !is(l.aside, l.old_file)) changed(l.aside);
        }
    }

    const SetJournal& j_;
    const JournalLine& table_;
    const fs::path& journal_;
    fs::path folder_;
    std::string_view op_;
};

}  // namespace

std::optional<FileStamp> stamp_of(const fs::path& file) {
    auto st = status_of(file);
    if (!st) return std::nullopt;
    return FileStamp{st->st_size, st->st_mtim.tv_sec * 1'000'000'000LL + st->st_mtim.tv_nsec};
}

std::string SetJournal::text() const {
    std::string out;
    for (const JournalLine& l : lines) {
        out += l.role;
        out += ' ' + l.target + '/';
        out += l.old_file ? number(l.old_file->size) + '/' + number(l.old_file->mtime) : std::string("/");
        out += '/' + l.aside + '/' + l.staged + '/';
        out += l.staged.empty() ? std::string("/")
                                : number(l.staged_stamp.size) + '/' + number(l.staged_stamp.mtime);
        out += '\n';
    }
    return out + "E\n";
}

SetJournal SetJournal::parse(std::string_view text, const fs::path& journal) { return JournalReader(text, journal).read(); }

fs::path journal_path(const fs::path& file) {
    fs::path j = file;
    j.replace_extension(".jnl");
    return j;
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
    if (size > 64 * 1024) damaged(jpath, "Ersetzungsprotokoll ungültig"_cp);
    std::string text(std::size_t(size), '\0');
    text.resize(journal.read_at(0, text.data(), text.size(), operation));
    const SetJournal j = SetJournal::parse(text, jpath);
    // the opening of another table of that name (another extension) does not honour it
    const std::string ext = rt::UPPER(file.extension().string());
    if (ext != ".NTX" && upper_name(file) != rt::UPPER(j.lines.front().target))
        damaged(jpath, "Ersetzungsprotokoll gehört zu "_cp + file_text(j.lines.front().target));
    return Recovery(j, jpath, operation).run();
}

void remove_leftovers(const fs::path& dbf, std::string_view operation) {
    const std::string stem = rt::UPPER(dbf.stem().string());
    std::error_code ec;
    for (fs::directory_iterator it(folder_of(dbf), ec), end; !ec && it != end; it.increment(ec)) {
        fs::path of;
        if (!temp_target(it->path(), of) || rt::UPPER(of.stem().string()) != stem) continue;
        std::string ext = rt::UPPER(of.extension().string());
        if (ext != ".DBF" && ext != ".DBT" && ext != ".NTX" && ext != ".JNL") continue;
        // a folder or a link of that name is not what a writer leaves
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
        File f;
        if (!try_claim(it->path(), f, operation) || !f) continue;  // a writer at work
        remove_file(it->path(), operation);
    }
}

}  // namespace db
