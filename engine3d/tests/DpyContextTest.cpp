// The display context: lazy copies of the draw state and the chain of pushes.

#include "core/TsCore_MathMatrix.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "kernel/TsDpyContext.h"
#include "kernel/TsDpyRaster.h"
#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Gives each test a context of its own, already reset. The memory module is a member, so it is up
// before SetUp and is taken down after TearDown has deleted the context. The pointer starts null
// because TearDown also runs when the assertion in SetUp fails.
class DpyContextTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCore.Started());
        mContext = new TsDpyContext();
        mContext->Reset();
    }
    void TearDown() override { delete mContext; }

    struct Sizes {
        std::uint32_t lights, views, worlds, contexts, chain;
        bool operator==(const Sizes&) const = default;
    };
    Sizes StackSizes() const {
        return {mContext->GetLights().size(), mContext->GetViews().size(), mContext->GetWorlds().size(),
                mContext->GetContexts().size(), mContext->GetChain().size()};
    }

    TsDpyContext* mContext = nullptr;
    const tstest::CoreModules mCore{tstest::CORE_MEM};
};

// The x in row 3 serves as a tag by which a test recognises the matrix later in the stacks.
ts::math::Matrix Translation(const float x) {
    ts::math::Matrix m;
    ts::math::MatrixIdentity(&m);
    m.m[3][0] = x;
    return m;
}

} // namespace

TEST_F(DpyContextTest, ResetInstallsTheDefaults) {
    const TsDpyContext::Light& light = mContext->GetLights()[0];
    for (const ts::math::Vec4& color : light.color) {
        // White with full alpha: four components of 1 add up to 4.
        EXPECT_EQ(color.x + color.y + color.z + color.w, 4.0f);
    }
    EXPECT_EQ(light.vector[0].x, 1.0f);
    EXPECT_EQ(light.vector[1].y, 1.0f);
    const TsDpyContext::View& view = mContext->GetViews()[0];
    EXPECT_TRUE(ts::math::MatrixIsIdentity(&view.view));
    EXPECT_TRUE(ts::math::MatrixIsIdentity(&view.projection));
    EXPECT_FLOAT_EQ(view.depthRange[0], 0.1f);
    EXPECT_FLOAT_EQ(view.depthRange[1], 500.0f);
    EXPECT_EQ(view.viewport[2], 256.0f);
    EXPECT_EQ(view.viewport[3], 256.0f);
    EXPECT_TRUE(ts::math::MatrixIsIdentity(&mContext->GetWorlds()[0]));
    const TsDpyContext::Context& context = mContext->GetContexts()[0];
    EXPECT_EQ(context.target, DPYR_IN_FRAME);
    EXPECT_EQ(context.view + context.light + context.world, 0);
    // The stacks start with one base record each, while the chain is empty because nothing has
    // been pushed.
    EXPECT_EQ(StackSizes(), (Sizes{1, 1, 1, 1, 0}));
    EXPECT_EQ(mContext->GetDirtyFlags(), 0u);
}

TEST_F(DpyContextTest, PushesCopyOnlyWhatChanged) {
    // A push without changes refers to the base record.
    EXPECT_EQ(mContext->Push(-1), 0);
    EXPECT_EQ(StackSizes(), (Sizes{1, 1, 1, 1, 1}));
    EXPECT_EQ(mContext->GetChain()[0].context, 0);
    // Push stores its argument as the new link's next and returns the index of that link; -1 marks
    // the end.
    EXPECT_EQ(mContext->GetChain()[0].next, -1);

    const ts::math::Matrix one = Translation(1.0f);
    const ts::math::Matrix two = Translation(2.0f);
    mContext->SetWorldTR(&one);
    EXPECT_EQ(mContext->Push(0), 1);
    mContext->SetWorldTR(&two);
    EXPECT_EQ(mContext->Push(1), 2);
    // Two changed worlds add two world records and two contexts that refer to them. Lights and
    // views did not change and keep their single base record.
    EXPECT_EQ(StackSizes(), (Sizes{1, 1, 3, 3, 3}));
    // Following next from link 2 leads to 1 and then 0, so a chain is read from the newest push to
    // the oldest.
    EXPECT_EQ(mContext->GetChain()[2].next, 1);
    EXPECT_EQ(mContext->GetContexts()[2].world, 2);
    EXPECT_EQ(mContext->GetWorlds()[2].m[3][0], 2.0f);

    // Unchanged state shares the last record.
    EXPECT_EQ(mContext->Push(-1), 3);
    EXPECT_EQ(mContext->GetChain()[3].context, 2);
    EXPECT_EQ(StackSizes(), (Sizes{1, 1, 3, 3, 4}));

    // A null world changes nothing.
    mContext->SetWorldTR(nullptr);
    EXPECT_EQ(mContext->GetDirtyFlags(), 0u);
}

TEST_F(DpyContextTest, TheNullTargetRecordsNothingAndStaysDirty) {
    EXPECT_TRUE(mContext->SetTarget(DPYR_NULL));
    EXPECT_EQ(mContext->Push(-1), -1);
    EXPECT_EQ(StackSizes(), (Sizes{1, 1, 1, 1, 0}));
    // The flag has to outlast the refused push; otherwise the next push would take the target for
    // unchanged and refer to an outdated context.
    EXPECT_EQ(mContext->GetDirtyFlags(), std::uint32_t(TsDpyContext::DIRTY_TARGET));
    EXPECT_TRUE(mContext->SetTarget(DPYR_OFF_FRAME_C32Z32));
    EXPECT_EQ(mContext->Push(-1), 0);
    EXPECT_EQ(StackSizes(), (Sizes{1, 1, 1, 2, 1}));
    EXPECT_EQ(mContext->GetContexts()[1].target, DPYR_OFF_FRAME_C32Z32);
}

TEST_F(DpyContextTest, ATargetOutsideTheTableIsRefused) {
    tstest::ReportCapture capture;
    EXPECT_FALSE(mContext->SetTarget(8));
    EXPECT_FALSE(mContext->SetTarget(-1));
    // Cut down to eight bits this value would be the valid DPYR_IN_FRAME, so the check must see
    // the full number. Together with 8 it accounts for the two reports of the upper bound.
    EXPECT_FALSE(mContext->SetTarget(256 + DPYR_IN_FRAME));
    const std::vector<std::string> errors = capture.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Assert has failed on inTarget.Raster <= DPYR_OFF_FRAME_C32Z32"),
              2);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Assert has failed on inTarget.Raster >= DPYR_NULL"), 1);
    EXPECT_EQ(mContext->GetDirtyFlags(), 0u);
    mContext->Push(-1);
    EXPECT_EQ(mContext->GetContexts()[0].target, DPYR_IN_FRAME);
}

TEST_F(DpyContextTest, LightsAndViewsReplaceOnlyTheirGivenParts) {
    const ts::math::Vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    const ts::math::Vec3 down(0.0f, -1.0f, 0.0f);
    mContext->SetLight(0, &red, &down);
    mContext->Push(-1);
    const TsDpyContext::Light& light = mContext->GetLights()[1];
    EXPECT_EQ(light.color[0].y, 0.0f);
    // Light 0 takes a colour but no direction, so the vector passed with it leaves both stored
    // ones alone. Light 2 below writes vector[1].
    EXPECT_EQ(light.vector[0].x, 1.0f);
    EXPECT_EQ(light.vector[1].y, 1.0f);

    mContext->SetLight(3, &red, &down);
    EXPECT_EQ(mContext->GetDirtyFlags(), 0u);
    mContext->SetLight(2, nullptr, &down);
    mContext->Push(-1);
    EXPECT_EQ(mContext->GetLights()[2].vector[1].y, -1.0f);
    // A new record starts as a copy of the last one, so the red set for light 0 is still there.
    EXPECT_EQ(mContext->GetLights()[2].color[0].y, 0.0f);

    const ts::math::Matrix view = Translation(5.0f);
    const ts::math::Matrix projection = Translation(6.0f);
    mContext->SetView(&view, &projection, nullptr, nullptr);
    mContext->Push(-1);
    const float viewport[4] = {1.0f, 2.0f, 30.0f, 40.0f};
    mContext->SetView(nullptr, nullptr, nullptr, viewport);
    mContext->Push(-1);
    const TsDpyContext::View& last = mContext->GetViews()[2];
    EXPECT_EQ(last.view.m[3][0], 5.0f);
    EXPECT_EQ(last.projection.m[3][0], 6.0f);
    EXPECT_FLOAT_EQ(last.depthRange[0], 0.1f);
    EXPECT_EQ(last.viewport[0], 1.0f);
    EXPECT_EQ(last.viewport[3], 40.0f);
    // Four pushes with changes stand behind context 4, two of lights and two of views. The call
    // for light 3 was refused and added none.
    EXPECT_EQ(mContext->GetContexts()[4].view, 2);
    EXPECT_EQ(mContext->GetContexts()[4].light, 2);
}

// Push returns a 16-bit signed index and uses -1 for failure, so the chain has to stop before its
// indices turn negative. Each round changes the world, which makes the contexts grow along with
// the chain.
TEST_F(DpyContextTest, AFullChainRefusesPushesSoIndicesNeverWrap) {
    for (std::uint32_t i = 0; i < TsDpyContext::kMaxChain; ++i) {
        const ts::math::Matrix world = Translation(float(i));
        mContext->SetWorldTR(&world);
        ASSERT_EQ(mContext->Push(-1), std::int16_t(i));
    }
    tstest::ReportCapture capture;
    EXPECT_EQ(mContext->Push(-1), -1);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"DpyManager::Draw() stack overflow (>32000) !"});
    EXPECT_EQ(mContext->GetChain().size(), TsDpyContext::kMaxChain);
    // The base context plus one for each accepted push; the refused one leaves no record behind.
    EXPECT_EQ(mContext->GetContexts().size(), TsDpyContext::kMaxChain + 1);
    mContext->Reset();
    EXPECT_EQ(mContext->Push(-1), 0);
}
