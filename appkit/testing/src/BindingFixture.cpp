/*
 * Builds small archives in memory, lets a test alter their table of contents, and starts the
 * resource system on them from the fixture's folder. Any change by RenameInTable or HideTable must
 * come between Build and Start, because Start writes the in-memory bytes to disk. StartWith and
 * StartOnGameData go on to a fully initialised mSystem.
 */
#include "BindingFixture.h"

#include "resources/TsRscArchive.h"
#include "resources/TsUID.h"
#include "rscpack/RawResource.h"
#include "testing/BuildFolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// The table of contents is a 32-bit count followed by the entries. The result points into
// ioArchive, so writing through it changes the archive. A missing entry is recorded as a failure
// without stopping the test, hence the null checks in the callers.
ts::rsc::TocEntry* FindEntry(rscpack::Archive& ioArchive, const RscUID inUID) {
    std::uint32_t count = 0;
    std::memcpy(&count, ioArchive.toc.data(), sizeof(count));
    auto* const entries = reinterpret_cast<ts::rsc::TocEntry*>(ioArchive.toc.data() + ts::rsc::kTocCountBSize);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (entries[i].uid == inUID) {
            return &entries[i];
        }
    }
    ADD_FAILURE() << "no archive entry 0x" << std::hex << inUID;
    return nullptr;
}

ts::rsc::TocEntry* NameTableEntry(rscpack::Archive& ioArchive) {
    return FindEntry(ioArchive, ts::UIDFromName(rscpack::kNameTableName));
}

} // namespace

void BindingTest::SetUp() {
    SceneEngineTest::SetUp();
    mOldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(mFolder.Path());
}

// A test that created no system gets one here just so that its destructor runs, and this happens
// before the folder and the base fixture are put back.
void BindingTest::TearDown() {
    // As the application does at its end: the manager's destructor stops the scene layer.
    if (mSystem == nullptr) {
        mSystem = std::make_unique<SystemTarsel>();
    }
    mSystem.reset();
    std::filesystem::current_path(mOldFolder);
    SceneEngineTest::TearDown();
}

rscpack::Archive BindingTest::Build(const std::vector<std::string>& inNames, std::vector<rscpack::Resource> inOthers) {
    std::vector<rscpack::Resource> resources = std::move(inOthers);
    // The content of each resource is its own name: "a.txt" holds the five bytes a.txt, which
    // shows which one was loaded.
    for (const std::string& name : inNames) {
        rscpack::Resource resource;
        std::string error;
        EXPECT_TRUE(rscpack::MakeRawResource(name, {name.begin(), name.end()}, &resource, &error)) << error;
        resources.push_back(resource);
    }
    rscpack::Archive archive;
    std::string error;
    EXPECT_TRUE(rscpack::BuildArchive(resources, &archive, &error)) << error;
    return archive;
}

void BindingTest::RenameInTable(rscpack::Archive& ioArchive, const std::string& inFrom, const std::string& inTo) {
    // The new name overwrites the old one in place, so an equal length keeps the offsets and sizes
    // valid. Just the first match within the table's own data is changed.
    ASSERT_EQ(inFrom.size(), inTo.size());
    const ts::rsc::TocEntry* const table = NameTableEntry(ioArchive);
    ASSERT_NE(table, nullptr);
    const auto begin = ioArchive.dat.begin() + table->datOffset;
    const auto end = begin + table->datBSsize;
    const auto at = std::search(begin, end, inFrom.begin(), inFrom.end());
    ASSERT_NE(at, end) << inFrom;
    std::copy(inTo.begin(), inTo.end(), at);
}

void BindingTest::HideTable(rscpack::Archive& ioArchive) {
    ts::rsc::TocEntry* const table = NameTableEntry(ioArchive);
    ASSERT_NE(table, nullptr);
    // The entry keeps its uid and data; a search by its former class no longer finds it.
    table->classUID = rscpack::RawClassOf("hidden.bin");
}

// Returns the result of the static initialisation instead of asserting on it, so a test can also
// expect a failure.
int BindingTest::Start(const rscpack::Archive& inArchive) {
    std::string error;
    EXPECT_TRUE(rscpack::WriteArchive(inArchive, mFolder.Path(rscpack::kBaseName), &error)) << error;
    return SystemTarsel::initStatic();
}

void BindingTest::StartOnGameData() {
    const std::filesystem::path base = tstest::ShippedGameData();
    for (const char* const extension : {".TOC", ".DAT"}) {
        const std::string file = std::string(rscpack::kBaseName) + extension;
        std::filesystem::copy_file(base / file, mFolder.Path(file));
    }
    ASSERT_EQ(SystemTarsel::initStatic(), 0);
    mSystem = std::make_unique<SystemTarsel>();
    ASSERT_EQ(mSystem->init(), 0);
}

void BindingTest::StartWith(const std::vector<std::string>& inNames, std::vector<rscpack::Resource> inOthers) {
    ASSERT_EQ(Start(Build(inNames, std::move(inOthers))), 0);
    mSystem = std::make_unique<SystemTarsel>();
    ASSERT_EQ(mSystem->init(), 0);
}
