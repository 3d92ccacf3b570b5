#include "dbf/set_journal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "dbf/file.h"
#include "dbf/file_locks.h"
#include "dbf/file_replace.h"
#include "dbf/file_system.h"
#include "dbf/table_errors.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace db {

namespace {

std::string upper_name(const fs::path& file) { return rt::UPPER(file.filename().string()); }

std::string number(long long n) { return std::to_string(n); }

// The stamp's checksum covers this much at each end of the file.
constexpr long long kSummed = 64 * 1024;

// FNV-1a, 64 bits.
uint64_t add_to_sum(uint64_t sum, const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) sum = (sum ^ uint8_t(p[i])) * 0x100000001b3ULL;
    return sum;
}

std::string stamp_text(const std::optional<FileStamp>& s) {
    if (!s) return "//";
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(s->sum.value_or(0)));
    return number(s->size) + '/' + number(s->mtime) + '/' + sum;
}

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

    // A stamp's fields: size and time, and the sum unless the journal is an older build's.
    std::optional<FileStamp> stamp(const std::string_view* f, bool with_sum) const {
        if (f[0].empty() && f[1].empty() && (!with_sum || f[2].empty())) return std::nullopt;
        FileStamp s;
        for (auto [field, out] : {std::pair{f[0], &s.size}, std::pair{f[1], &s.mtime}}) {
            auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), *out);
            if (ec != std::errc() || end != field.data() + field.size() || *out < 0) bad();
        }
        if (with_sum) {
            uint64_t sum = 0;
            auto [end, ec] = std::from_chars(f[2].data(), f[2].data() + f[2].size(), sum, 16);
            if (ec != std::errc() || end != f[2].data() + f[2].size() || f[2].size() != 16) bad();
            s.sum = sum;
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
        // target, old stamp, aside, staged file, its stamp; a stamp of three fields, or of two
        // in an older build's journal
        const bool with_sum = f.size() == 9;
        if ((role != 'T' && role != 'M' && role != 'I') || (f.size() != 9 && f.size() != 7)) bad();
        const std::size_t n = with_sum ? 3 : 2;
        l.target = std::string(f[0]);
        l.old_file = stamp(&f[1], with_sum);
        l.aside = std::string(f[1 + n]);
        l.staged = std::string(f[2 + n]);
        const std::optional<FileStamp> staged = stamp(&f[3 + n], with_sum);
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
                if (const Found* f = here(*name); f && !f->regular)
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
    // A file found at a name: a regular one, and its stamp (none when another program holds
    // it so that we cannot open it).
    struct Found {
        bool regular = true;
        std::optional<FileStamp> stamp;
    };

    // The file at a name, as the server has it: opened, not looked up in the client's cache
    // of the folder. Each name is looked at once, before anything moves.
    const Found* here(const std::string& name) const {
        if (name.empty()) return nullptr;
        auto [it, fresh] = seen_.try_emplace(name);
        if (fresh) it->second = look(folder_ / name);
        return it->second ? &*it->second : nullptr;
    }
    std::optional<Found> look(const fs::path& file) const {
        try {
            File f = File::open_existing(file, O_RDONLY | O_NOFOLLOW, op_);
            if (!f) return std::nullopt;
            if (!S_ISREG(f.status(op_).st_mode)) return Found{false, {}};
            return Found{true, stamp_of(f, op_)};
        } catch (const rt::Error& e) {
            if (e.os_code() == ELOOP) return Found{false, {}};  // a link
            if (refused_by_another_open(e.os_code(), file, O_RDONLY)) return Found{};
            throw;
        }
    }
    bool is(const std::string& name, const std::optional<FileStamp>& want) const {
        const Found* f = here(name);
        if (!f || !want) return !f && !want;
        return f->stamp && same_file(*want, *f->stamp, coarse_);
    }
    [[noreturn]] void changed(const std::string& name) const {
        damaged(folder_ / name, "seit dem Ersetzungsprotokoll geändert"_cp);
    }
    [[noreturn]] void mixed() const { damaged(journal_, "Ersetzungsprotokoll passt nicht zu den Dateien"_cp); }

    // Nothing of the new set came in: an old file set aside goes back as the journal recorded
    // it, to a name that no other file has taken meanwhile, and the staged files that go are
    // the ones recorded (a forged journal's stamps match none of them).
    void check_back() const {
        for (const JournalLine& l : j_.lines) {
            if (here(l.aside)) {
                if (!is(l.aside, l.old_file)) changed(l.aside);
                if (here(l.target)) changed(l.target);
            }
            if (!l.staged.empty() && !is(l.staged, l.staged_stamp)) changed(l.staged);
        }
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
    bool coarse_ = file_system().mount(folder_).kind != MountKind::local;
    mutable std::map<std::string, std::optional<Found>> seen_;
};

}  // namespace

FileStamp stamp_of(const File& file, std::string_view operation) {
    const struct stat st = file.status(operation);
    FileStamp s{file.size(operation), st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec, {}};
    // the first and the last kSummed bytes (the whole of a smaller file)
    std::vector<char> buf(std::size_t(std::min(s.size, kSummed)));
    uint64_t sum = 0xcbf29ce484222325ULL;
    for (long long at : {0LL, std::max(kSummed, s.size - kSummed)}) {
        const std::size_t n = std::size_t(std::clamp(s.size - at, 0LL, kSummed));
        if (n == 0) continue;
        if (file.read_at(at, buf.data(), n, operation) != n) damaged(file.name(), "Datei endet vor ihrer Größe"_cp);
        sum = add_to_sum(sum, buf.data(), n);
    }
    s.sum = sum;
    return s;
}

std::optional<FileStamp> stamp_of(const fs::path& file, std::string_view operation) {
    File f = File::open_existing(file, O_RDONLY, operation);
    if (!f) return std::nullopt;
    return stamp_of(f, operation);
}

bool same_file(const FileStamp& recorded, const FileStamp& found, bool coarse) {
    if (recorded.size != found.size) return false;
    if (recorded.sum && found.sum && *recorded.sum != *found.sum) return false;
    if (!coarse) return recorded.mtime == found.mtime;
    return std::llabs(recorded.mtime - found.mtime) < 3'000'000'000LL;
}

std::string SetJournal::text() const {
    std::string out;
    for (const JournalLine& l : lines) {
        out += l.role;
        out += ' ' + l.target + '/' + stamp_text(l.old_file);
        out += '/' + l.aside + '/' + l.staged + '/';
        out += stamp_text(l.staged.empty() ? std::nullopt : std::optional(l.staged_stamp));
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
