#pragma once
// A fresh temporary folder as the working directory for the length of a test, where the game's
// readers look for their files.

#include "testing/ReportCapture.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class WorkingFolderTest : public testing::Test {
protected:
    void SetUp() override {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mFolder.Path());
    }
    void TearDown() override { std::filesystem::current_path(mPrevious); }

    // Writes the bytes as they are, creating the folders of the path.
    static void WriteFile(const std::string& path, const std::string& text) {
        const std::filesystem::path file(path);
        if (file.has_parent_path()) {
            std::filesystem::create_directories(file.parent_path());
        }
        std::ofstream(file, std::ios::binary) << text;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Runs the call and gives what it logged.
    template <typename Call> static std::string LogOf(const Call& call) {
        const tstest::ReportCapture capture;
        call();
        return capture.Output();
    }

private:
    tstest::TempFolder mFolder;
    std::filesystem::path mPrevious;
};
