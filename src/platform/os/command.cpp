#include "os/command.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <filesystem>

#include "os/drives.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"

extern char** environ;

namespace fs = std::filesystem;

namespace os {

namespace {
std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ' ') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

fs::path find_program(const std::string& name) {
    try {
        std::error_code ec;
        fs::path p = resolve(name);
        if (fs::is_regular_file(p, ec)) return p;
        // the extension of the last part of the Windows path, not a dot in a folder name
        std::size_t last = name.find_last_of("\\/:");
        if (name.find('.', last == std::string::npos ? 0 : last + 1) == std::string::npos) {
            for (const char* ext : {".exe", ".com"}) {
                p = resolve(name + ext);
                if (fs::is_regular_file(p, ec)) return p;
            }
        }
    } catch (const rt::Error&) {
    }
    return {};
}
}  // namespace

Command parse_command(std::string_view params) {
    std::string rest = rt::LTRIM(params);
    if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c')) rest = rest.substr(2);
    std::vector<std::string> w = words(rest);
    Command cmd;
    if (w.empty()) return cmd;
    fs::path prog = find_program(w[0]);
    if (prog.empty()) return cmd;
    cmd.program = prog.string();
    for (std::size_t i = 1; i < w.size(); ++i) cmd.args.push_back(rt::to_utf8(w[i]));
    return cmd;
}

int RUNSHELL(std::string_view params) {
    Command cmd = parse_command(params);
    if (cmd.program.empty()) return -1;
    std::vector<char*> argv;
    argv.push_back(cmd.program.data());
    for (std::string& a : cmd.args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, cmd.program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void start_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return;
    // The argument vector is made before forking: the children of a program with several
    // threads must not allocate. The child starts the program and ends at once, so the
    // program is nobody's child to reap and the caller waits only for that short child.
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (fork() == 0) execvp(args[0], args.data());
        _exit(0);
    }
    if (pid > 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

std::optional<int> start_watched(const std::vector<std::string>& argv, double seconds) {
    if (argv.empty()) return -1;
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // posix_spawnp reports a program it could not run as exit code 127.
            if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
            return -1;
        }
        if (r < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Running on: a thread of its own reaps it when it ends.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return std::nullopt;
}

}  // namespace os
