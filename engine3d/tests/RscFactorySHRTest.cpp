/*
 * Checks how a sharing factory turns one loaded image into instances and when it gives the image's
 * memory back. The fixture starts the memory module, builds a counting factory in its own storage
 * and loads 32-byte images into it; the tests then create and release instances and compare the
 * factory's table of live buffers with what the sharing mode calls for. Loading comes before
 * creating, and the last release drops both image and descriptor, so a UID has to be loaded again
 * afterwards. The final test calls the static offset checks on plain arrays, without a factory.
 */
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "resources/TsRscFactory_SHR.h"
#include "resources/TsRscImage.h"
#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A tiny resource type: its image holds the sharing mode to use and an offset to a text.
struct TestImage {
    std::uint32_t tag;
    std::uint32_t variant;
    std::uint32_t mode;
    std::uint32_t textOffset;
    std::uint32_t textBSize;
    char text[12];
};

// The last number is the smallest image accepted: 20 bytes, the five 32-bit words in front of the
// text.
constexpr ts::rsc::ImageFormat kTestFormat = {0x7E570001, 0x31545354, ts::rsc::kVariantNeutral, 20};

class TsTestRsc : public TsResource {
public:
    static constexpr RscClassUID kClassUID = kTestFormat.classUID;

    const void* Image() const;
    // The text, reached through the image's own offset.
    const char* Text() const;

protected:
    // Protected so that holders give an instance up through Release; the factory destroys the
    // object as a TestInstance.
    virtual ~TsTestRsc() = default;
};

class TestInstance final : public RscInstance<TsTestRsc> {};

const void* TsTestRsc::Image() const {
    // The downcast holds because CreateInstanceObject builds these objects as TestInstance. With
    // MODE_NO_IMAGE data is null, and so is the result.
    return static_cast<const TestInstance*>(this)->data;
}

const char* TsTestRsc::Text() const {
    const TestInstance& instance = *static_cast<const TestInstance*>(this);
    const auto& header = *static_cast<const TestImage*>(instance.data);
    // The offset counts from this instance's own data, so a copied image needs no patching. Offset
    // 20 with size 6 gives data + 20 and covers hello with its terminator.
    return ts::rsc::ImageAt<char>(instance.data, instance.size, header.textOffset, header.textBSize);
}

// Counts the image buffers it hands out and takes back.
class TestFactory final : public RscFactory_SHR {
public:
    RscClassUID GetClassUID() const override { return TsTestRsc::kClassUID; }
    bool CheckFormat(const void* const image, const std::uint32_t bsize) const override {
        return ts::rsc::CheckImageHeader(image, bsize, kTestFormat);
    }
    bool TranslateRsc(void* const image, const std::uint32_t bsize) override {
        std::uint32_t textOffset = 0;
        // The first call checks the offset field and hands out its value; only then is the text's
        // range checked against the image. Offset 20 with size 6 ends at 26 of 32 and passes,
        // while size 13 would end at 33 and fails.
        return TranslatePointer(image, bsize, offsetof(TestImage, textOffset), &textOffset) &&
               ts::rsc::ImageAt<char>(image, bsize, textOffset, static_cast<const TestImage*>(image)->textBSize);
    }
    // Asked for when an instance is created, not at loading: an image with mode 9 is accepted by
    // PrefetchRsc and fails in CreateInstance.
    std::uint32_t GetInstanceMode(const void* const image, std::uint32_t) const override {
        return static_cast<const TestImage*>(image)->mode;
    }
    TsResource* GetInterface(RscInstHeader* const inst) const override { return static_cast<TestInstance*>(inst); }
    RscInstHeader* CreateInstanceObject(const Desc* const desc, void* const image, const std::uint32_t bsize) override {
        return NewInstanceObject<TestInstance>(desc, image, bsize);
    }
    void DestroyInstanceObject(const Desc*, RscInstHeader* const inst) override {
        DeleteInstanceObject<TestInstance>(inst);
    }
    void* Alloc(const std::uint32_t bsize) override {
        // Copies the factory makes for its instances pass through here too, so they appear in live
        // next to the loaded images.
        void* const block = RscFactory_SHR::Alloc(bsize);
        live[block] = bsize;
        return block;
    }
    void Free(void* const ptr, const std::uint32_t bsize) override {
        EXPECT_EQ(live.count(ptr), 1u) << "freed twice or never handed out";
        // For an unknown pointer the lookup inserts a size of 0, so this check fails as well, and
        // the erase below removes that entry again.
        EXPECT_EQ(live[ptr], bsize);
        live.erase(ptr);
        RscFactory_SHR::Free(ptr, bsize);
    }

    std::map<void*, std::uint32_t> live;
};

class RscFactorySHRTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCore.Started());
        // Built by hand once the memory module is known to run. TearDown destroys it while mCore
        // is still alive, since members go only after TearDown. A test may rebuild the object,
        // provided mFactory points to a live one at the end.
        mFactory = ts::ConstructInPlace<TestFactory>(mStorage);
    }
    void TearDown() override { ts::DestructInPlace(mFactory); }

    // A loaded image of the given mode under the UID.
    bool Prefetch(const RscUID uid, const std::uint32_t mode) {
        // The buffer comes from the factory's own Alloc because a successful PrefetchRsc takes it
        // over and later returns it through Free. After a refusal it still belongs to the caller
        // and is freed below, so live counts accepted images only.
        void* const image = mFactory->Alloc(sizeof(TestImage));
        TestImage header = {kTestFormat.tag, kTestFormat.variant, mode, offsetof(TestImage, text), 6, "hello"};
        std::memcpy(image, &header, sizeof(header));
        const bool taken = mFactory->PrefetchRsc(uid, image, sizeof(TestImage));
        if (!taken) {
            mFactory->Free(image, sizeof(TestImage));
        }
        return taken;
    }

    TsTestRsc* Create(const RscUID uid) { return static_cast<TsTestRsc*>(mFactory->CreateInstance(uid)); }

    alignas(TestFactory) unsigned char mStorage[sizeof(TestFactory)];
    TestFactory* mFactory = nullptr;
    const tstest::CoreModules mCore{tstest::CORE_MEM};
};

constexpr RscUID kUID = 0x1234;

} // namespace

TEST_F(RscFactorySHRTest, SharedModeGivesOneInstanceFreedWithItsLastReference) {
    ASSERT_TRUE(Prefetch(kUID, RscFactory_SHR::MODE_SHARED));
    TsTestRsc* const first = Create(kUID);
    TsTestRsc* const second = Create(kUID);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(first->GetUID(), kUID);
    EXPECT_EQ(first->GetClassUID(), TsTestRsc::kClassUID);
    EXPECT_STREQ(first->Text(), "hello");
    RscUID uid = 0;
    std::uint32_t instances = 0;
    std::uint32_t references = 0;
    std::uint32_t bsize = 0;
    ASSERT_TRUE(mFactory->GetDescInfo(0, &uid, &instances, &references, &bsize));
    EXPECT_EQ(uid, kUID);
    EXPECT_EQ(instances, 1u);
    EXPECT_EQ(references, 2u);
    EXPECT_EQ(bsize, 2 * sizeof(TestImage));
    // Past the last descriptor the call fails and also clears uid, which held kUID until now.
    EXPECT_FALSE(mFactory->GetDescInfo(1, &uid, &instances, &references, &bsize));
    EXPECT_EQ(uid, 0u);

    // Release returns the count that is left: 2 becomes 1, then 0, and reaching 0 destroys the
    // instance.
    EXPECT_EQ(second->Release(), 1u);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_TRUE(mFactory->live.empty()) << "the image goes with the last instance";
    EXPECT_FALSE(mFactory->HasRsc(kUID));
    EXPECT_EQ(Create(kUID), nullptr) << "until it is prefetched again";
}

TEST_F(RscFactorySHRTest, PerCallModeGivesDistinctInstancesOverOneImage) {
    ASSERT_TRUE(Prefetch(kUID, RscFactory_SHR::MODE_PER_CALL));
    TsTestRsc* const first = Create(kUID);
    TsTestRsc* const second = Create(kUID);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Two objects, each with a count of its own, point to the same bytes. The first release must
    // therefore leave the single buffer alone, and the second frees it.
    EXPECT_EQ(first->Image(), second->Image());
    EXPECT_EQ(first->GetRefCount(), 1u);
    first->Release();
    EXPECT_TRUE(mFactory->HasRsc(kUID));
    EXPECT_EQ(mFactory->live.size(), 1u);
    second->Release();
    EXPECT_TRUE(mFactory->live.empty());
}

TEST_F(RscFactorySHRTest, FirstOwnsModeCopiesForLaterInstancesWhoseOffsetsReachTheirOwnCopy) {
    ASSERT_TRUE(Prefetch(kUID, RscFactory_SHR::MODE_FIRST_OWNS));
    // Only one buffer exists so far, so the map's first entry is the loaded image.
    const void* const loaded = mFactory->live.begin()->first;
    TsTestRsc* const first = Create(kUID);
    TsTestRsc* const second = Create(kUID);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Image(), loaded);
    EXPECT_NE(second->Image(), loaded);
    const auto* const copy = static_cast<const char*>(second->Image());
    // The range check shows that the text was found from the copy's own start. A pointer left
    // aiming into the loaded image would read hello too and pass the string comparison alone.
    EXPECT_GE(second->Text(), copy);
    EXPECT_LT(second->Text(), copy + sizeof(TestImage));
    EXPECT_STREQ(second->Text(), "hello");
    first->Release();
    EXPECT_STREQ(second->Text(), "hello") << "the copy outlives the first instance";
    EXPECT_EQ(mFactory->live.size(), 1u);
    second->Release();
    EXPECT_TRUE(mFactory->live.empty());
    EXPECT_FALSE(mFactory->HasRsc(kUID));
}

TEST_F(RscFactorySHRTest, CopyModeAndNoImageMode) {
    ASSERT_TRUE(Prefetch(kUID, RscFactory_SHR::MODE_COPY));
    const void* const loaded = mFactory->live.begin()->first;
    TsTestRsc* const copy = Create(kUID);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->Image(), loaded);
    EXPECT_STREQ(copy->Text(), "hello");
    EXPECT_EQ(mFactory->live.size(), 2u) << "the loaded image stays while copies live";
    copy->Release();
    EXPECT_TRUE(mFactory->live.empty());

    // The same UID can be loaded again because releasing the last copy removed its descriptor as
    // well.
    ASSERT_TRUE(Prefetch(kUID, RscFactory_SHR::MODE_NO_IMAGE));
    TsTestRsc* const bare = Create(kUID);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Image(), nullptr);
    bare->Release();
    EXPECT_TRUE(mFactory->live.empty());
}

TEST_F(RscFactorySHRTest, AnUnsupportedModeGivesNoInstance) {
    ASSERT_TRUE(Prefetch(kUID, 9));
    tstest::ReportCapture capture;
    EXPECT_EQ(Create(kUID), nullptr);
    ASSERT_EQ(capture.Boxes().size(), 1u);
    EXPECT_EQ(capture.Boxes()[0].text, "Unsupported sharing mode !");
    // The failed creation leaves the image loaded without an instance, so no release will ever
    // free it and it has to go by UID.
    EXPECT_TRUE(mFactory->FreeRsc(kUID));
    EXPECT_TRUE(mFactory->live.empty());
}

TEST_F(RscFactorySHRTest, FreeRscAndPrefetchRefusals) {
    ASSERT_TRUE(Prefetch(kUID, RscFactory_SHR::MODE_SHARED));
    EXPECT_FALSE(Prefetch(kUID, RscFactory_SHR::MODE_SHARED)) << "a UID already loaded";
    EXPECT_EQ(mFactory->live.size(), 1u);
    TsTestRsc* const instance = Create(kUID);
    EXPECT_FALSE(mFactory->FreeRsc(kUID)) << "an image with an instance stays";
    EXPECT_TRUE(mFactory->HasRsc(kUID));
    instance->Release();
    // A UID with nothing loaded counts as freed, while 0 is refused, here as in Prefetch.
    EXPECT_TRUE(mFactory->FreeRsc(0x9999)) << "nothing to free";
    EXPECT_FALSE(mFactory->FreeRsc(0));
    EXPECT_FALSE(Prefetch(0, RscFactory_SHR::MODE_SHARED));
    // A size of 24 would pass the minimum of 20, which leaves the null image as the cause of the
    // refusal.
    EXPECT_FALSE(mFactory->PrefetchRsc(kUID, nullptr, 24));

    ASSERT_TRUE(Prefetch(kUID, RscFactory_SHR::MODE_SHARED));
    EXPECT_TRUE(mFactory->FreeRsc(kUID));
    EXPECT_TRUE(mFactory->live.empty());
    EXPECT_EQ(mFactory->GetLoadBSize(kUID, 77), 77u);
    EXPECT_EQ(mFactory->GetLoadBSize(0, 77), 0u);
}

TEST_F(RscFactorySHRTest, DescriptorsStaySortedByUID) {
    // Loaded out of order, the table becomes 0x10, 0x30, 0x50, 0x90, 0xFFFFFFF0, which puts 0x90
    // at index 3. The last UID has its top bit set and would come first under a signed comparison.
    for (const RscUID uid : {0x50u, 0x10u, 0x90u, 0x30u, 0xFFFFFFF0u}) {
        ASSERT_TRUE(Prefetch(uid, RscFactory_SHR::MODE_SHARED));
    }
    RscUID previous = 0;
    for (std::uint32_t i = 0; i < mFactory->GetNbDescs(); ++i) {
        RscUID uid = 0;
        ASSERT_TRUE(mFactory->GetDescInfo(i, &uid, nullptr, nullptr, nullptr));
        EXPECT_GT(uid, previous);
        previous = uid;
    }
    std::uint32_t index = 0;
    EXPECT_NE(mFactory->FindDesc(0x90, &index), nullptr);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(mFactory->FindDesc(0x40, nullptr), nullptr);
    EXPECT_EQ(mFactory->AddDesc(0, nullptr), nullptr);
}

// A descriptor's UID is the table's order: one its holder rewrote is reported by the next insert
// that finds it out of place.
TEST_F(RscFactorySHRTest, ADescriptorUIDRewrittenByItsHolderIsReportedByTheNextInsert) {
    struct Case {
        const char* what;
        RscUID rewrittenTo; // the UID the second descriptor is given
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"kept", 0x30, {}},
        {"rewritten below the first", 0x10, {"Assert has failed on low == 0 || mDescs[low - 1].uid < inUID"}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty table, so the factory is rebuilt in the same storage. TearDown
        // destroys the one from the last case.
        ts::DestructInPlace(mFactory);
        mFactory = ts::ConstructInPlace<TestFactory>(mStorage);
        mFactory->AddDesc(0x20, nullptr)->uid = 0x20;
        // With 0x20, 0x30 in the table, 0x10 goes to slot 0, where the assert has nothing to
        // compare. With 0x20, 0x10 the new UID lands behind an entry that is not smaller, and that
        // is reported. The insert returns a descriptor either way.
        mFactory->AddDesc(0x30, nullptr)->uid = c.rewrittenTo;
        tstest::ReportCapture capture;
        EXPECT_NE(mFactory->AddDesc(0x10, nullptr), nullptr) << c.what;
        EXPECT_EQ(capture.Errors(), c.reports) << c.what;
    }
}

TEST_F(RscFactorySHRTest, ImagesOfAWrongFormatAreRefusedWithAWarning) {
    struct Case {
        const char* what;
        std::uint32_t word;
        std::uint32_t value;
        std::uint32_t bsize;
    };
    // The second field picks the header word to overwrite. Offset 400 lies beyond the 32 bytes,
    // and size 13 from offset 20 ends at 33, one byte too far. The size case writes 0 over a mode
    // that is 0 already, so only its bsize of 16 matters.
    const Case cases[] = {
        {"tag", 0, 0x58585858, sizeof(TestImage)},
        {"variant", 1, ts::rsc::kVariantPlatform, sizeof(TestImage)},
        {"below the minimum size", 2, 0, 16},
        {"text offset outside", 3, 400, sizeof(TestImage)},
        {"text beyond the image", 4, 13, sizeof(TestImage)},
    };
    for (const Case& c : cases) {
        void* const image = mFactory->Alloc(sizeof(TestImage));
        TestImage header = {kTestFormat.tag, kTestFormat.variant, 0, offsetof(TestImage, text), 6, "hello"};
        reinterpret_cast<std::uint32_t*>(&header)[c.word] = c.value;
        std::memcpy(image, &header, sizeof(header));
        tstest::ReportCapture capture;
        EXPECT_FALSE(mFactory->PrefetchRsc(0xAB, image, c.bsize)) << c.what;
        ASSERT_EQ(capture.Boxes().size(), 1u) << c.what;
        EXPECT_EQ(capture.Boxes()[0].text, "Invalid rsc format (UID: 0xAB) !");
        EXPECT_EQ(mFactory->live.count(image), 1u) << "the caller keeps the buffer";
        // Freed with the allocated size rather than c.bsize, because Free compares it with what
        // Alloc recorded.
        mFactory->Free(image, sizeof(TestImage));
    }
}

TEST(RscFactoryTest, OffsetChecksStandInForRelocation) {
    // Eight words make 32 bytes, so stored offsets may run from 0 to 31. The word at byte 12 holds
    // 8, the one at 16 holds 32 and the one at 20 holds 31.
    alignas(4) std::uint32_t image[8] = {0, 0, 0, 8, 32, 31, 0, 0};
    struct Case {
        std::uint32_t field;
        bool valid;
    };
    const Case cases[] = {
        {0, true},   // a stored 0 stays 0
        {12, true},  // an offset inside
        {16, false}, // an offset at the end
        {20, true},  // the last byte
        {14, false}, // a misaligned field
        {32, false}, // a field outside
    };
    for (const Case& c : cases) {
        std::uint32_t value = 0xDEAD;
        EXPECT_EQ(RscFactory::TranslatePointer(image, sizeof(image), c.field, &value), c.valid) << c.field;
        if (c.valid) {
            EXPECT_EQ(value, image[c.field / 4]);
        }
    }
    EXPECT_FALSE(RscFactory::TranslatePointer(nullptr, sizeof(image), 0));

    // Tables {N; N field offsets} inside the image.
    std::uint32_t tables[8] = {0, 2, 20, 16, 1, 24, 0, 40};
    // The table at byte 4 has N = 2 and names the fields at bytes 20 and 16. These hold 24 and 1,
    // both inside the 32 bytes, so the whole table passes.
    EXPECT_TRUE(RscFactory::TranslateData(tables, sizeof(tables), 4));
    tables[6] = 0;
    EXPECT_FALSE(RscFactory::TranslateData(tables, sizeof(tables), 24)) << "N = 0";
    // The count read at byte 28 is 40, whose entries alone would need 160 bytes.
    EXPECT_FALSE(RscFactory::TranslateData(tables, sizeof(tables), 28)) << "N runs past the image";
    EXPECT_TRUE(RscFactory::TranslateData(tables, sizeof(tables), 0)) << "no table";
    tables[2] = 30;
    EXPECT_FALSE(RscFactory::TranslateData(tables, sizeof(tables), 4)) << "a misaligned field";
}
