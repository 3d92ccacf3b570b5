// A data root in a fresh temporary folder, with drive C made; removed afterwards. The
// process state as at the program's start (support/process_state.h).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "os/drives.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

using test::touch;

class TempRoot : public ::testing::Test {
protected:
    test::TempDir temp{"qor-os"};
    std::filesystem::path root = temp.path();
    test::ProcessState state;

    void SetUp() override {
        std::filesystem::create_directories(root / "c");
        os::init_drives(root);
    }
};
