// A data root in a fresh temporary folder with drive C, and small helpers for the tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "os/drives.h"
#include "runtime/settings.h"
#include "runtime/variables.h"
#include "dbf/staged_set.h"
#include "dbf/xbase.h"

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qor-dbf-XXXXXX";
        root = mkdtemp(tmpl);
        std::filesystem::create_directories(root / "c");
        os::init_drives(root);
        rt::reset_settings();
        rt::SET(rt::SET_EXCLUSIVE, true);
    }
    void TearDown() override {
        db::DBCLOSEALL();
        db::drop_staged();  // an export's copy that a test left unused
        rt::set_field_access(nullptr);
        rt::reset_settings();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path file(const std::string& name) const { return root / "c" / name; }
    std::string bytes(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write_bytes(const std::string& name, const std::string& data) const {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out << data;
    }
    std::filesystem::path root;
};

// A table layout with a field of every type, for the table tests.
inline const std::vector<db::Field> kLayout = {
    {"OBNR", 'C', 8, 0}, {"NAME", 'C', 20, 0}, {"BETRAG", 'N', 7, 2}, {"DATUM", 'D', 8, 0},
    {"ERL", 'L', 1, 0},  {"INFO", 'M', 10, 0},
};

inline uint32_t le32(const std::string& s, std::size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
inline uint16_t le16(const std::string& s, std::size_t at) {
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

// Runs f in a child process (another program, or one that may die half-way) and gives its
// exit code: f's result, or what ended the process.
inline int run_in_child(const std::function<int()>& f) {
    pid_t pid = fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = f();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
