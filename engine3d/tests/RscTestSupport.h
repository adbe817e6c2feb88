#pragma once
// Support for the resource tests: the engine services the resource manager runs on, and
// archives made by the packer tool's own writers, served from a temporary folder or from memory.

#include "MemoryFileDevice.h"

#include "enginetesting/CoreModules.h"
#include "managers/TsRscManager.h"
#include "rscpack/Archive.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RscTest : public testing::Test {
protected:
    // extraModules: core modules the test needs beside those the resource manager runs on.
    explicit RscTest(const unsigned extraModules = 0)
        : mCore{tstest::CORE_MEM | tstest::CORE_LIBC | tstest::CORE_FILE | extraModules} {}

    void SetUp() override;
    void TearDown() override;

    // A raw resource of the class of its extension.
    static rscpack::Resource Raw(const std::string& name, const std::string& bytes,
                                 const std::vector<std::string>& dependencies = {});
    // Builds the archive from the resources plus a root marker.
    static rscpack::Archive Build(std::vector<rscpack::Resource> resources);
    // Writes the archive to the temporary folder and returns its base name there.
    std::string WriteToFolder(const rscpack::Archive& archive);
    // Serves the archive from the memory device and returns its base name there.
    std::string ServeFromMemory(const rscpack::Archive& archive);
    // Builds, writes and opens.
    void Open(std::vector<rscpack::Resource> resources);

    // The classes of the raw files the tests use.
    static void RegisterRawClasses();
    // Queues the request and runs the engine and the loader until it leaves the queue; false
    // when that takes more than maxUpdates loader updates.
    static bool LoadAll(RscManager::PrefetchQ& request, float budgetMs = 1000.0f, int maxUpdates = 10000);
    static std::vector<unsigned int> UIDsOf(const RscManager::PrefetchQ& request);
    // The bytes of a loaded raw resource, through its instance; empty when it is not loaded.
    static std::string RawBytes(const std::string& name);

    tstest::TempFolder mFolder;
    MemoryFileDevice mDevice;
    const tstest::CoreModules mCore;
};

std::vector<unsigned int> UIDs(std::initializer_list<const char*> names);
