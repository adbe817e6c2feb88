#pragma once
// A test whose working folder is a fresh temporary folder holding a resource archive made by the
// packer's own writers, served to the kit's streams through the engine as the binding serves it.

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class ArchiveFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the archive of these raw files (archive name, bytes) and opens it.
    void OpenArchive(const std::vector<std::pair<std::string, std::string>>& iFiles);
    // Writes a file of the working folder, creating its folders.
    void WriteLocal(const std::string& iPath, const std::string& iBytes) const;
    std::string ReadLocal(const std::string& iPath) const;

    tstest::TempFolder mFolder;

private:
    std::string mPreviousFolder;
};
