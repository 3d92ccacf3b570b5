// A fresh data root in a temporary folder (drive C made), a clean variable store and
// settings, the table engine installed and a scripted view; removed afterwards.
// Helpers run code in a second process: read_in_child returns a text it computes,
// Holder keeps a table open (or a record locked) until it is released.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "dbf/xbase.h"
#include "kit/key_bindings.h"
#include "kit/scripted/scripted_view.h"
#include "os/drives.h"
#include "os/error_handler.h"
#include "runtime/settings.h"
#include "runtime/variables.h"

namespace test {

class Installation : public ::testing::Test {
protected:
    std::filesystem::path root;
    kit::scripted::ScriptedView view;

    void SetUp() override {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() / ("qor-frame-" + std::to_string(rd()));
        std::filesystem::create_directories(root / "c");
        os::init_drives(root);
        rt::release_all();
        rt::reset_settings();
        kit::clear_key_bindings();
        db::install();
        kit::set_view(&view);
    }
    void TearDown() override {
        db::DBCLOSEALL();
        os::run_exit_procedures();
        kit::set_view(nullptr);
        rt::release_all();
        std::filesystem::remove_all(root);
    }

    void touch(const std::filesystem::path& p, const std::string& content = "x") {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << content;
    }

    // The device table C:\qor\geraete (GERAET, TITEL), empty, with its index on GERAET.
    void device_table() {
        std::filesystem::create_directories(root / "c" / "qor");
        db::DBCREATE("C:\\qor\\geraete", {{"GERAET", 'C', 1, 0}, {"TITEL", 'C', 20, 0}});
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", "C:\\qor\\geraete", "geraete", false);
        db::DBCREATEINDEX("C:\\qor\\geraete", "GERAET");
        db::DBCLOSEAREA();
    }

    // The global settings the table access reads, at their start values.
    void table_access_settings() {
        for (const char* n : {"esca", "wnr", "titelzeile", "lStatus", "wz", "plwdf", "netz", "locktime",
                              "netdf", "indpruef", "hz"})
            rt::PUBLIC(n);
        rt::assign("plwdf", "C");
        rt::assign("netz", true);
        rt::assign("locktime", 10);
        rt::assign("netdf", 10);
        rt::assign("indpruef", true);
        rt::assign("hz", -0.15);
    }
};

// Runs f in a second process and returns the text it gives.
inline std::string read_in_child(const std::function<std::string()>& f) {
    int p[2];
    if (pipe(p) != 0) return "pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        std::string out;
        try {
            out = f();
        } catch (const std::exception& e) {
            out = std::string("Fehler: ") + e.what();
        }
        (void)!write(p[1], out.data(), out.size());
        _exit(0);
    }
    close(p[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(p[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

// A second process that does something with a table (opens it exclusive, locks a record)
// and holds it until the holder is released.
class Holder {
public:
    explicit Holder(const std::function<void()>& hold) {
        int ready[2], done[2];
        if (pipe(ready) != 0 || pipe(done) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(done[1]);
            try {
                hold();
            } catch (...) {
                _exit(2);
            }
            (void)!write(ready[1], "r", 1);
            char c;
            (void)!read(done[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(done[0]);
        done_ = done[1];
        char c;
        (void)!read(ready[0], &c, 1);
        close(ready[0]);
    }
    void release() {
        if (pid_ <= 0) return;
        close(done_);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    ~Holder() { release(); }

private:
    pid_t pid_ = 0;
    int done_ = -1;
};

}  // namespace test
