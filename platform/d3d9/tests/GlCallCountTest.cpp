// Counting every GL call of the device, by function, while counting is on.

#include "DeviceFixture.h"

#include <cstring>

namespace {

unsigned long CallsOf(const char* const function) {
    struct Query {
        const char* function;
        unsigned long count;
    } query{function, 0};
    d3d9::VisitGlCallCounts(
        [](void* const context, const char* const name, const unsigned long count) {
            Query* const q = static_cast<Query*>(context);
            if (std::strcmp(name, q->function) == 0) {
                q->count = count;
            }
        },
        &query);
    return query.count;
}

class GlCallCountTest : public DeviceFixture {};

} // namespace

TEST_F(GlCallCountTest, CountsEachCallByFunctionOnlyWhileOn) {
    MakeTarget(8, 8);
    const unsigned long offTotal = d3d9::GetGlCallCount();
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(d3d9::GetGlCallCount(), offTotal) << "off: nothing counted";

    d3d9::SetGlCallCounting(true);
    const unsigned long clears = CallsOf("Clear");
    const unsigned long total = d3d9::GetGlCallCount();
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(CallsOf("Clear"), clears + 2);
    EXPECT_GE(d3d9::GetGlCallCount(), total + 4) << "each clear also sets its colour";
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, 0xFFFF0000, 0xFFFF0000)) << "counted calls still reach GL";

    d3d9::SetGlCallCounting(false);
    const unsigned long onTotal = d3d9::GetGlCallCount();
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(d3d9::GetGlCallCount(), onTotal);
}
