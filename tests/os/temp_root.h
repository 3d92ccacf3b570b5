// A data root in a fresh temporary folder, with drive C made; removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "os/drives.h"
#include "support/temp_dir.h"

using test::touch;

class TempRoot : public ::testing::Test {
protected:
    test::TempDir temp{"qor-os"};
    std::filesystem::path root = temp.path();

    void SetUp() override {
        std::filesystem::create_directories(root / "c");
        os::init_drives(root);
    }
};
