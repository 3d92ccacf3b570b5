/*
 * Reads and rewrites the drive map drives.conf. entry_of turns one line into a DriveEntry, and
 * parse_drive_entries collects those in line order. write_drive_entries reads the present text,
 * replaces or appends the line of each changed letter and hands the whole text to replace_file.
 * replace_file writes a temporary file beside the old one, syncs it and renames it over the old
 * one. Lines that hold no entry pass through unchanged.
 */
#include "os/drives_conf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "os/file_errors.h"

namespace fs = std::filesystem;

namespace os {

namespace {

// The marker is matched with its one leading space and its case as written, so "A = /x removable"
// is removable, while a tab before the word leaves the word in the folder.
constexpr std::string_view kRemovable = " removable";

// The cast to unsigned char keeps std::isspace defined for bytes above 127.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    return s;
}

// The entry a line holds; none for a comment, a blank line or a line that is no entry.
std::optional<DriveEntry> entry_of(std::string_view line) {
    line = trim(line);
    if (line.empty() || line[0] == '#') return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view letter = trim(line.substr(0, eq));
    std::string_view rest = trim(line.substr(eq + 1));
    if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0]))) return std::nullopt;
    DriveEntry e;
    e.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    // Example: " a = /media/stick removable " gives letter A, folder "/media/stick" and removable.
    // "A =" gives an empty folder. "A = removable" names a folder "removable", since the marker
    // needs its leading space.
    if (rest.size() > kRemovable.size() && rest.substr(rest.size() - kRemovable.size()) == kRemovable) {
        e.removable = true;
        rest = trim(rest.substr(0, rest.size() - kRemovable.size()));
    }
    e.folder = std::string(rest);
    return e;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Writes text as file: beside it under a name of its own, durable, then renamed over it.
void replace_file(const fs::path& file, const std::string& text, mode_t mode) {
    // The temporary file is made in the same folder as the target, so rename stays within one file
    // system and replaces the old file in one step.
    std::string temp = (file.parent_path() / ".drives.conf.XXXXXX").string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) file_error("WRITE", file, errno);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        file_error("WRITE", file, err);
    };
    if (::fchmod(fd, mode) != 0) fail(errno);
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno);
        done += static_cast<std::size_t>(n);
    }
    // The data is synced before the rename, so the new name never points at a file whose contents
    // are not yet on the disk.
    if (::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        file_error("WRITE", file, err);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        file_error("RENAME", file, err);
    }
    // The rename itself lasts once the folder is on the disk.
    if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

std::vector<DriveEntry> parse_drive_entries(std::string_view text) {
    std::vector<DriveEntry> out;
    for (const std::string& line : lines_of(std::string(text)))
        if (auto e = entry_of(line)) out.push_back(std::move(*e));
    return out;
}

std::vector<DriveEntry> read_drive_entries(const fs::path& root) {
    // A missing or unreadable file gives an empty text and so no entries.
    std::ifstream in(root / "drives.conf", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return parse_drive_entries(text.str());
}

std::string drive_entry_line(const DriveEntry& e) {
    return std::string(1, e.letter) + " = " + e.folder + (e.removable ? std::string(kRemovable) : std::string());
}

void write_drive_entries(const fs::path& root, const std::vector<DriveEntry>& changes) {
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) file_error("MKDIR", root, ec.value());
    fs::path file = root / "drives.conf";
    // A link stays a link: the file it names is the one rewritten.
    if (fs::is_symlink(file, ec)) {
        if (fs::path target = fs::weakly_canonical(file, ec); !ec) file = target;
    }

    std::string text;
    mode_t mode = 0644;
    // The mode of the existing file is kept for the new one. A file that does not exist yet gets
    // 0644 and starts from an empty text.
    if (struct stat st {}; ::stat(file.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
        std::ifstream in(file, std::ios::binary);
        // When the open failed without setting errno, the error is reported as EACCES.
        if (!in) file_error("READ", file, errno ? errno : EACCES);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    } else if (errno != ENOENT) {
        file_error("READ", file, errno);
    }

    std::vector<std::string> lines = lines_of(text);
    std::map<char, std::size_t> last;  // each letter's last entry line
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (auto e = entry_of(lines[i])) last[e->letter] = i;
    for (const DriveEntry& change : changes) {
        if (auto it = last.find(change.letter); it != last.end()) {
            lines[it->second] = drive_entry_line(change);
        } else {
            // The appended line of a new letter is recorded, so a later change of the same letter
            // in changes overwrites it: {A=x, A=y} for a file without A leaves one line "A = y".
            last[change.letter] = lines.size();
            lines.push_back(drive_entry_line(change));
        }
    }
    std::string out;
    for (const std::string& line : lines) out += line + '\n';
    replace_file(file, out, mode);
}

}  // namespace os
