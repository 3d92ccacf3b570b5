// A data root in a fresh temporary folder, with drive C made; removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "os/drives.h"

class TempRoot : public ::testing::Test {
protected:
    std::filesystem::path root;

    void SetUp() override {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() / ("qor-os-" + std::to_string(rd()));
        std::filesystem::create_directories(root / "c");
        os::init_drives(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void touch(const std::filesystem::path& p, const std::string& content = "x") {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << content;
    }
};
