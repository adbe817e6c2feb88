#include "RscTestSupport.h"

#include "resources/TsRscFactory.h"
#include "resources/TsUID.h"
#include "resources/TsUIDImage.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

class UIDTableTest : public RscTest {
protected:
    // Opens an archive of the names and loads its name table.
    void OpenTable(const std::vector<std::string>& names) {
        std::vector<rscpack::Resource> resources;
        for (const std::string& name : names) {
            resources.push_back(Raw(name, "x"));
        }
        Open(resources);
        const RscUID uid = RscManager::FindUIDByClass(TsUID::kClassUID, 0);
        mRequest.uids.push_back(uid);
        ASSERT_TRUE(RscManager::AtomPrefetch(nullptr, &mRequest));
        mTable = TsUID::Create(uid);
        ASSERT_NE(mTable, nullptr);
    }
    void TearDown() override {
        ts::SafeRelease(&mTable);
        mRequest.uids.free();
        RscTest::TearDown();
    }

    std::vector<unsigned int> Find(const char* const pattern) const {
        ts::vector<unsigned int> found;
        found.push_back(1);
        mTable->FindUIDByName(found, pattern, TsUIDBase::kMatchFlags);
        return {found.begin(), found.end()};
    }

    RscManager::PrefetchQ mRequest;
    TsUID* mTable = nullptr;
};

// A name table image written here with names the packer tool would not write.
std::vector<std::uint8_t> TableImage(const std::vector<std::string>& names) {
    std::vector<std::uint8_t> image(sizeof(ts::rsc::NameTableHeader) + names.size() * sizeof(ts::rsc::NameTableEntry));
    const ts::rsc::NameTableHeader header = {ts::rsc::kUIDTableFormat.tag, ts::rsc::kUIDTableFormat.variant, 0,
                                             static_cast<std::uint32_t>(names.size()),
                                             sizeof(ts::rsc::NameTableHeader)};
    std::memcpy(image.data(), &header, sizeof(header));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const ts::rsc::NameTableEntry entry = {ts::UIDFromName(names[i].c_str()), 1,
                                               static_cast<std::uint32_t>(image.size())};
        std::memcpy(image.data() + sizeof(header) + i * sizeof(entry), &entry, sizeof(entry));
        image.insert(image.end(), names[i].begin(), names[i].end());
        image.push_back(0);
    }
    return image;
}

// Hands the image to the name-table factory as the manager would.
bool Prefetch(const RscUID uid, const std::vector<std::uint8_t>& image) {
    RscFactory* const factory = RscManager::FindFactory(TsUID::kClassUID);
    void* const buffer = factory->Alloc(static_cast<std::uint32_t>(image.size()));
    std::memcpy(buffer, image.data(), image.size());
    if (factory->PrefetchRsc(uid, buffer, static_cast<std::uint32_t>(image.size()))) {
        return true;
    }
    factory->Free(buffer, static_cast<std::uint32_t>(image.size()));
    return false;
}

} // namespace

TEST_F(UIDTableTest, ListsEveryResourceOfAToolBuiltArchive) {
    OpenTable({"data\\setup.ini", "texts/hello.txt"});
    ASSERT_EQ(mTable->GetNbEntries(), 4u);
    const char* name = nullptr;
    RscUID uid = 0;
    RscClassUID classUID = 0;
    for (std::uint32_t i = 0; i < mTable->GetNbEntries(); ++i) {
        ASSERT_TRUE(mTable->GetEntry(i, &name, &uid, &classUID));
        EXPECT_EQ(ts::UIDFromName(name), uid);
        EXPECT_TRUE(RscManager::GetRscInfo(uid, nullptr)) << name;
        EXPECT_STREQ(mTable->FindNameByUID(uid), name);
    }
    EXPECT_FALSE(mTable->GetEntry(4, &name, nullptr, nullptr));
    EXPECT_TRUE(mTable->GetEntry(0, nullptr, nullptr, nullptr));
    EXPECT_STREQ(mTable->FindNameByUID(ts::UIDFromName("TEXTS/HELLO.TXT")), "texts\\hello.txt");
    EXPECT_EQ(mTable->FindNameByUID(0), nullptr);
    EXPECT_EQ(mTable->FindNameByUID(0x5EED), nullptr);
    EXPECT_EQ(mTable->GetClassUID(), TsUID::kClassUID);
}

TEST_F(UIDTableTest, FindsNamesByWildcardsIgnoringCase) {
    OpenTable({"data\\setup.ini", "data\\Ressources\\lang.ini", "texts\\hello.txt", "texts\\bye.txt"});
    struct Case {
        const char* pattern;
        std::vector<unsigned int> found;
    };
    const Case cases[] = {
        {"*_root.txt", UIDs({"_root.txt"})},
        {"TEXTS\\*.TXT", UIDs({"texts\\bye.txt", "texts\\hello.txt"})},
        {"data\\*.ini", UIDs({"data\\Ressources\\lang.ini", "data\\setup.ini"})},
        {"data\\setup.ini", UIDs({"data\\setup.ini"})},
        {"data/setup.ini", {}},
        {"*.csv", {}},
        {"", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned int> found = Find(c.pattern);
        std::vector<unsigned int> expected = c.found;
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << (c.pattern != nullptr ? c.pattern : "null");
    }
}

TEST_F(UIDTableTest, AStarDoesNotCrossASlash) {
    Open({});
    ASSERT_TRUE(Prefetch(0x77, TableImage({"_root.txt", "sub/x_root.txt", "Data/Sounds/a.wav"})));
    mTable = TsUID::Create(0x77);
    ASSERT_NE(mTable, nullptr);
    EXPECT_EQ(Find("*_root.txt"), UIDs({"_root.txt"}));
    EXPECT_EQ(Find("*/*_root.txt"), UIDs({"sub/x_root.txt"}));
}

TEST_F(UIDTableTest, FindPathCutsTheFirstNameHoldingTheText) {
    Open({});
    ASSERT_TRUE(Prefetch(0x77, TableImage({"_root.txt", "Data/Sounds/a.wav"})));
    mTable = TsUID::Create(0x77);
    char buffer[32];
    ASSERT_TRUE(mTable->FindPath(buffer, sizeof(buffer), "sounds"));
    EXPECT_STREQ(buffer, "Data/Sounds");
    EXPECT_TRUE(mTable->FindPath(nullptr, 0, "A.WAV"));
    EXPECT_FALSE(mTable->FindPath(buffer, 11, "sounds")) << "no room for the terminator";
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(mTable->FindPath(buffer, sizeof(buffer), "music"));
    EXPECT_FALSE(mTable->FindPath(buffer, sizeof(buffer), ""));
    EXPECT_FALSE(mTable->FindPath(buffer, sizeof(buffer), nullptr));
}

TEST_F(UIDTableTest, AnEntryWithoutANameIsLoggedAndSkippedByEachLookUp) {
    Open({});
    std::vector<std::uint8_t> image = TableImage({"a.txt", "hidden.txt", "b.txt"});
    const std::uint32_t noName = 0;
    std::memcpy(image.data() + sizeof(ts::rsc::NameTableHeader) + sizeof(ts::rsc::NameTableEntry) +
                    offsetof(ts::rsc::NameTableEntry, nameOffset),
                &noName, sizeof(noName));
    ASSERT_TRUE(Prefetch(0x77, image));
    mTable = TsUID::Create(0x77);
    ASSERT_NE(mTable, nullptr);
    const RscUID hidden = ts::UIDFromName("hidden.txt");
    char line[96];
    std::snprintf(line, sizeof(line), "<Tarsel> TsUID: entry 1 (UID 0x%08X) has no name !\n", hidden);
    const auto logged = [&line](const tstest::ReportCapture& capture) {
        int count = 0;
        for (std::size_t at = capture.Output().find(line); at != std::string::npos;
             at = capture.Output().find(line, at + 1)) {
            ++count;
        }
        return count;
    };
    char buffer[32];
    struct Case {
        const char* what;
        std::function<void()> lookUp;
        int logged;
    };
    const Case cases[] = {
        {"wildcards",
         [&] {
             EXPECT_EQ(Find("*.txt"), UIDs({"a.txt", "b.txt"}));
         },
         1},
        {"its UID", [&] { EXPECT_EQ(mTable->FindNameByUID(hidden), nullptr); }, 1},
        {"another UID", [&] { EXPECT_STREQ(mTable->FindNameByUID(ts::UIDFromName("b.txt")), "b.txt"); }, 0},
        {"a path past it", [&] { EXPECT_TRUE(mTable->FindPath(buffer, sizeof(buffer), "b.t")); }, 1},
        {"a path of its own", [&] { EXPECT_FALSE(mTable->FindPath(buffer, sizeof(buffer), "hidden")); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tstest::ReportCapture capture;
        c.lookUp();
        EXPECT_EQ(logged(capture), c.logged) << capture.Output();
        EXPECT_TRUE(capture.Errors().empty());
    }
    const char* name = "unset";
    RscUID uid = 0;
    ASSERT_TRUE(mTable->GetEntry(1, &name, &uid, nullptr));
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(uid, hidden);
}

TEST_F(UIDTableTest, RefusesATableWhoseEntriesOrNamesLeaveTheImage) {
    Open({});
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"count", 12, 1000},
        {"entry array", 16, 0xFFF0},
        {"name offset", 20 + 8, 0xFFFF},
        {"name without a terminator", 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> image = TableImage({"_root.txt"});
        if (c.at != 0) {
            std::memcpy(image.data() + c.at, &c.value, sizeof(c.value));
        } else {
            image.pop_back();
        }
        tstest::ReportCapture capture;
        EXPECT_FALSE(Prefetch(0x77, image)) << c.what;
        EXPECT_EQ(capture.Boxes().size(), 1u) << c.what;
    }
    std::vector<std::uint8_t> empty = TableImage({});
    empty.resize(ts::rsc::kUIDTableFormat.minBSize);
    EXPECT_TRUE(Prefetch(0x77, empty));
}
