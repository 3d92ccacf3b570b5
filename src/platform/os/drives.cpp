#include "os/drives.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "os/drives_conf.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace os {

namespace {
struct DriveInfo {
    fs::path folder;
    bool removable = false;
};

struct State {
    fs::path root;
    std::map<char, DriveInfo> mapped;
    char current = 'C';
    std::map<char, std::string> folders;  // current folder per drive
    // Paths resolved and their folders, with the names the program wrote for them (under
    // named_lock: a table engine's thread may name a file in an error while the program resolves).
    std::map<fs::path, std::string> named;
    bool ready = false;
};

State& state() {
    static State s;
    return s;
}

std::mutex named_lock;

void ensure_ready() {
    if (!state().ready) init_drives(default_data_root());
}

void read_map(State& s) {
    for (DriveEntry& e : read_drive_entries(s.root)) {
        DriveInfo info;
        info.removable = e.removable;
        // An entry without a folder keeps an empty one: the drive is refused, not the root.
        info.folder = e.folder;
        if (!e.folder.empty() && info.folder.is_relative()) info.folder = s.root / info.folder;
        s.mapped[e.letter] = info;
    }
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Splits "\a\b\..\c" into normalised components; ".." stops at the root.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        if (cur.empty() || cur == ".") {
        } else if (cur == "..") {
            if (!out.empty()) out.pop_back();
        } else {
            out.push_back(cur);
        }
        cur.clear();
    };
    for (char c : path) {
        if (is_sep(c))
            flush();
        else
            cur += c;
    }
    flush();
    return out;
}

std::string join(const std::vector<std::string>& parts) {
    if (parts.empty()) return "\\";
    std::string s;
    for (const auto& p : parts) s += "\\" + p;
    return s;
}

[[noreturn]] void bad_drive(std::string_view what) {
    throw rt::Error("Laufwerk " + std::string(what) + " ist nicht vorhanden", "DRIVE", std::string(what));
}

// A path as a key of the names: normal form, without a trailing separator.
fs::path name_key(const fs::path& p) {
    fs::path k = p.lexically_normal();
    return k.has_filename() || !k.has_parent_path() ? k : k.parent_path();
}

// Keeps the name the program wrote for a resolved path, and for its folder.
void remember(const fs::path& resolved, const DosPath& p) {
    const std::string drive = std::string(1, p.drive) + ":";
    std::lock_guard lock(named_lock);
    state().named[name_key(resolved)] = drive + p.path;
    if (p.path.size() > 1) {
        const std::size_t cut = p.path.find_last_of('\\');
        state().named[name_key(resolved.parent_path())] = drive + p.path.substr(0, cut ? cut : 1);
    }
}

// The folder a letter stands for, whether it is there or not; empty for an entry of
// drives.conf without a folder.
fs::path folder_of(char upper) {
    State& s = state();
    if (auto it = s.mapped.find(upper); it != s.mapped.end()) return it->second.folder;
    return s.root / std::string(1, static_cast<char>(std::tolower(upper)));
}
}  // namespace

fs::path default_data_root() {
    if (const char* env = std::getenv("QOR_DATA"); env && *env) return fs::path(env);
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "qor-anlagen";
}

void init_drives(const fs::path& root) {
    State& s = state();
    {
        std::lock_guard lock(named_lock);
        s = State{};
    }
    s.root = root;
    s.ready = true;
    read_map(s);
}

fs::path data_root() {
    ensure_ready();
    return state().root;
}

bool drive_exists(char letter) {
    ensure_ready();
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (letter < 'A' || letter > 'Z') return false;
    std::error_code ec;
    return fs::is_directory(folder_of(letter), ec);
}

bool drive_removable(char letter) {
    ensure_ready();
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    auto it = state().mapped.find(letter);
    return it != state().mapped.end() && it->second.removable;
}

fs::path drive_path(char letter) {
    ensure_ready();
    return folder_of(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

fs::path drive_folder(char letter) {
    ensure_ready();
    if (!std::isalpha(static_cast<unsigned char>(letter))) bad_drive(std::string(1, letter) + ":");
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const fs::path folder = folder_of(letter);
    if (folder.empty()) {
        const std::string what = std::string(1, letter) + ":";
        throw rt::Error("Laufwerk " + what + " ist in " + rt::from_utf8((state().root / "drives.conf").string()) +
                            " ohne Ordner eingetragen. Abhilfe: den Ordner mit anlagenerfassung --laufwerke eintragen.",
                        "DRIVE", what);
    }
    if (int err = folder_missing(folder)) {
        // The text says where the letter points on this machine, so the user knows what to
        // plug in or mount; then the operation can be tried again.
        const std::string what = std::string(1, letter) + ":";
        throw rt::Error("Laufwerk " + what + " (" + rt::from_utf8(folder.string()) + ") ist nicht vorhanden", "DRIVE",
                        what, err, true);
    }
    return folder;
}

int folder_missing(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

std::string dos_name(const fs::path& p) {
    ensure_ready();
    const fs::path k = name_key(p);
    std::lock_guard lock(named_lock);
    const auto& named = state().named;
    if (auto it = named.find(k); it != named.end()) return it->second;
    if (auto it = named.find(name_key(k.parent_path())); it != named.end() && k.has_filename()) {
        std::string folder = it->second;
        if (folder.back() != '\\') folder += '\\';
        return folder + rt::from_utf8(k.filename().string());
    }
    return {};
}

char current_drive() {
    ensure_ready();
    return state().current;
}

void set_current_drive(char letter) {
    ensure_ready();
    state().current = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

std::string current_folder(char letter) {
    ensure_ready();
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    auto it = state().folders.find(letter);
    return it == state().folders.end() ? "\\" : it->second;
}

void set_current_folder(char letter, std::string folder) {
    ensure_ready();
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    state().folders[letter] = std::move(folder);
}

DosPath parse_dos_path(std::string_view dos) {
    ensure_ready();
    // The file system would end the name at the NUL and so name another file or folder.
    if (dos.find('\0') != std::string_view::npos) {
        std::string shown;
        for (char c : dos) shown += c == '\0' ? std::string("<NUL>") : std::string(1, c);
        throw rt::Error("Der Pfad enthält ein ungültiges Zeichen (NUL)"_cp, "PATH", shown);
    }
    DosPath out;
    out.drive = current_drive();
    std::string_view rest = dos;
    if (rest.size() >= 2 && rest[1] == ':') {
        char d = rest[0];
        if (!std::isalpha(static_cast<unsigned char>(d))) bad_drive(std::string(rest.substr(0, 2)));
        out.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(d)));
        rest.remove_prefix(2);
    } else if (!rest.empty() && rest.find(':') != std::string_view::npos) {
        bad_drive(std::string(rest.substr(0, rest.find(':') + 1)));
    }
    // A path without leading backslash is relative to the drive's current folder.
    std::string base = rest.empty() || !is_sep(rest[0]) ? current_folder(out.drive) : std::string();
    out.path = join(components(base + "\\" + std::string(rest)));
    return out;
}

std::string entry_named(const fs::path& folder, std::string_view name) {
    const std::string exact = rt::to_utf8(name);
    std::error_code ec;
    if (fs::exists(folder / exact, ec)) return exact;
    // Without regard to case: the first entry whose upper-case name matches.
    const std::string want = rt::UPPER(name);
    std::string found;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string fn = e.path().filename().string();
        if (rt::UPPER(rt::from_utf8(fn)) == want && (found.empty() || fn < found)) found = fn;
    }
    return found;
}

fs::path resolve(std::string_view dos) {
    DosPath p = parse_dos_path(dos);
    fs::path cur = drive_folder(p.drive);
    bool exists = true;
    for (const std::string& part : components(p.path)) {
        if (exists) {
            if (std::string found = entry_named(cur, part); !found.empty()) {
                cur /= found;
                continue;
            }
            exists = false;
        }
        cur /= rt::to_utf8(part);
    }
    remember(cur, p);
    return cur;
}

ResolvedPath beside(const ResolvedPath& file, std::string_view name) {
    const std::size_t cut = file.dos.find_last_of("\\/:");
    const std::string dos = file.dos.substr(0, cut == std::string::npos ? 0 : cut + 1) + std::string(name);
    const fs::path folder = file.path.parent_path();
    const std::string part(name);
    const std::string found = entry_named(folder, part);
    const fs::path path = folder / (found.empty() ? rt::to_utf8(part) : found);
    remember(path, parse_dos_path(dos));
    return ResolvedPath(dos, path);
}

}  // namespace os
