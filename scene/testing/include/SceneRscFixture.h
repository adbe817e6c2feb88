#pragma once
// The engine services the scene layer's resources run on, with the model factories and the
// loader, over archives that the packer's own writers build from text sources in a temporary
// folder.

#include "enginetesting/CoreModules.h"
#include "resources/TsRscUID.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class SceneRscTest : public testing::Test {
protected:
    SceneRscTest() : SceneRscTest(tstest::CORE_MEM | tstest::CORE_LIBC | tstest::CORE_FILE) {}
    // A fixture that starts the whole engine itself takes none of the modules.
    explicit SceneRscTest(const unsigned inModules) : mCore{inModules} {}

    // A source file of the archive: its path in the folder and its text.
    using SourceFile = std::pair<std::string, std::string>;

    void SetUp() override;
    void TearDown() override;

    // Writes the sources and the manifest lines (a root marker is added), builds the archive with
    // the packer's manifest reader and opens it.
    void OpenArchive(const std::vector<SourceFile>& sources, const std::string& manifest);
    // Hands a copy of the image to the class's factory as the resource manager would; false when
    // the factory refuses it. What the factory reports goes to report.
    static bool Prefetch(RscClassUID classUID, RscUID uid, const std::vector<std::uint8_t>& image,
                         std::string* report = nullptr);
    // Loads the UIDs through the loader, synchronously.
    static void Load(std::initializer_list<const char*> names);

    tstest::TempFolder mFolder;
    const tstest::CoreModules mCore;
};

inline RscUID UID(const char* const name) {
    return ts::UIDFromName(name);
}

template <typename T> std::vector<std::uint8_t> BytesOf(const T& record) {
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return {bytes, bytes + sizeof(T)};
}
