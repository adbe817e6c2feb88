#include "CountedInterface.h"

#include "core/TsCore_Mem_I.h"
#include "core/TsCore_Param.h"
#include "kernel/TsInterface.h"
#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

namespace {

struct Probe {
    Probe(int* const destroyed, const int value) : destroyed(destroyed), value(value) {}
    ~Probe() { ++*destroyed; }
    int* destroyed;
    int value;
};

} // namespace

TEST(InPlaceTest, ConstructAndDestructInGivenMemory) {
    tscore_Param_Init();
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    int destroyed = 0;
    Probe* const probe = ts::ConstructInPlace<Probe>(storage, &destroyed, 42);
    ASSERT_EQ(static_cast<void*>(probe), storage);
    EXPECT_EQ(probe->value, 42);
    EXPECT_EQ(ts::DestructInPlace(probe), storage);
    EXPECT_EQ(destroyed, 1);

    tstest::ReportCapture capture;
    EXPECT_EQ(ts::ConstructInPlace<Probe>(nullptr, &destroyed, 1), nullptr);
    EXPECT_EQ(ts::DestructInPlace<Probe>(nullptr), nullptr);
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"Assert has failed on inPtr", "Assert has failed on inPtr"}));
    EXPECT_EQ(destroyed, 1);
}

TEST(InPlaceTest, SafeReleaseReleasesOnceAndClears) {
    CountedInterface object;
    object.AddRef();
    CountedInterface* held = &object;
    ts::SafeRelease(&held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(object.releases, 1);
    ts::SafeRelease(&held);
    EXPECT_EQ(object.releases, 1);
    ts::SafeRelease<CountedInterface>(nullptr);
}
