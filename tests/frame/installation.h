// A fresh data root in a temporary folder (drive C made), a clean variable store and
// settings, the table engine installed and a scripted view; removed afterwards. Tests run
// another program with test::OtherProgram and test::read_in_child (support/other_program.h).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dbf/xbase.h"
#include "kit/key_bindings.h"
#include "kit/scripted/scripted_view.h"
#include "os/drives.h"
#include "os/error_handler.h"
#include "runtime/settings.h"
#include "runtime/variables.h"
#include "support/other_program.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

namespace test {

class Installation : public ::testing::Test {
protected:
    TempDir temp{"qor-frame"};
    std::filesystem::path root = temp.path();
    kit::scripted::ScriptedView view;
    ProcessState state;

    void SetUp() override {
        std::filesystem::create_directories(root / "c");
        os::init_drives(root);
        db::install();
        kit::set_view(&view);
    }
    void TearDown() override {
        db::DBCLOSEALL();
        os::run_exit_procedures();  // the end of the run the test stands for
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

}  // namespace test

using test::touch;
