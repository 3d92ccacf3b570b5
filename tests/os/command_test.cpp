/*
 * RUNSHELL takes a command line that starts with "/C", finds the named program under the drive
 * folders and runs it with the remaining words as its arguments. It returns the program's exit
 * code, or -1 when no program is found. make_tool writes a shell script that records each argument
 * it gets in args.txt beside itself, so the tests can read back what arrived. The last test checks
 * that start_detached passes its arguments through unchanged and leaves the test process with no
 * child of its own.
 */
#include "temp_root.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include "os/command.h"

namespace fs = std::filesystem;

namespace {
// A tool that writes its arguments, one per line, beside itself.
void make_tool(const fs::path& p) {
    // The script writes one argument per line into args.txt in its own folder and then exits with
    // 7, so a returned 7 shows that the tool itself ran to its end.
    std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\nexit 7\n";
    // The tool can only be run once it is executable.
    chmod(p.c_str(), 0755);
}

std::vector<std::string> lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    // getline strips each newline; a file that is missing gives an empty vector.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
}  // namespace

TEST_F(TempRoot, FindsTheExeWithoutExtensionAndPassesWords) {
    fs::create_directories(root / "c" / "qor");
    make_tool(root / "c" / "qor" / "setres.exe");
    // The command names setres without an extension, so this case passes only if setres.exe is
    // found under root/c/qor.
    EXPECT_EQ(os::RUNSHELL("/C c:\\qor\\setres 1024 768"), 7);
    EXPECT_EQ(lines(root / "c" / "qor" / "args.txt"), (std::vector<std::string>{"1024", "768"}));
}

TEST_F(TempRoot, ShellCharactersArePlainArguments) {
    fs::create_directories(root / "c" / "qor");
    make_tool(root / "c" / "qor" / "setres.exe");
    fs::path victim = root / "c" / "victim";
    touch(victim);
    // Split at its spaces, this gives "1024;rm", "-rf", the victim's path, "|" and so on, with no
    // character treated as a shell would treat it.
    std::string arg = "1024;rm -rf " + victim.string() + " | $(touch pwned) `x` > out \"q\"";
    os::RUNSHELL("/C c:\\qor\\setres " + arg);
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_FALSE(fs::exists(root / "c" / "qor" / "out"));
    std::vector<std::string> got = lines(root / "c" / "qor" / "args.txt");
    // This stops the test before got[0] and got[1] are read from a shorter vector.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0], "1024;rm");
    EXPECT_EQ(got[1], "-rf");
}

TEST_F(TempRoot, MissingProgramIsNotRun) {
    EXPECT_EQ(os::RUNSHELL("/C c:\\qor\\setres 1"), -1);
    EXPECT_TRUE(os::parse_command("/C ").program.empty());
}

TEST_F(TempRoot, ADotInAFolderNameIsNoExtension) {
    fs::create_directories(root / "c" / "qor.2");
    make_tool(root / "c" / "qor.2" / "setres.exe");
    EXPECT_EQ(os::RUNSHELL("/C c:\\qor.2\\setres 800"), 7);
}

TEST_F(TempRoot, DetachedProgramGetsItsArgumentsAndLeavesNoChildBehind) {
    // The program writes its arguments into a pipe: reading it waits for the program itself.
    const fs::path fifo = root / "args";
    // Opening a fifo for reading blocks until a writer opens it, so the read below waits for the
    // detached tool.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path tool = root / "viewer";
    std::ofstream(tool) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n";
    chmod(tool.c_str(), 0755);
    os::start_detached({tool.string(), "a b.pdf", "$(touch x);y"});
    // Without WNOHANG this call would block; -1 with ECHILD means the test process has no child
    // left to reap.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // nothing of ours left to reap
    EXPECT_EQ(errno, ECHILD);
    std::ifstream in(fifo);
    // Reading runs to end of file, which comes once the tool closes its end of the pipe.
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "a b.pdf|$(touch x);y|");
}
