// A match frame drawn through the shortcuts of the engine and of the Direct3D layer, and along
// the plain path where every call reaches GL as the engine makes it: four mages in a shipped
// arena with their shadows and the heads-up display, the same game state, the same pixels.

#include "MatchFrameFixture.h"

#include "managers/TsDpyManager.h"
#include "objects/TsFrameFx.h"
#include "objects/TsShadowingShader.h"

#include "d3d9/TestHooks.h"

#include <sstream>
#include <vector>

namespace {

// The outline, the one frame effect that reads the depth values.
constexpr int kOutlineEffect = 4;

void SetShortcuts(const bool iOn) {
    d3d9::SetDrawShortcuts(iOn);
    TsShadowingShaderBase::KeepUnmovedVolumes(iOn);
    DpyManager::SkipUnreadDepthValues(iOn);
}

class ShortcutFrameTest : public MatchFrameFixture {
protected:
    void TearDown() override {
        SetShortcuts(true);
        d3d9::SetGlCallCounting(false);
        MatchFrameFixture::TearDown();
    }

    std::vector<std::uint32_t> Drawn(const bool iShortcuts) {
        SetShortcuts(iShortcuts);
        Draw();
        return mGui.Pixels();
    }

    // The pixels where the frames differ, the first few named.
    static ::testing::AssertionResult Same(const std::vector<std::uint32_t>& iA, const std::vector<std::uint32_t>& iB) {
        if (iA.size() != iB.size() || iA.empty()) {
            return ::testing::AssertionFailure() << "frames of " << iA.size() << " and " << iB.size() << " pixels";
        }
        std::size_t differing = 0;
        std::ostringstream named;
        for (std::size_t i = 0; i < iA.size(); ++i) {
            if (iA[i] != iB[i] && ++differing <= 5) {
                named << " (" << i % FrameGui::kWidth << ", " << i / FrameGui::kWidth << "): " << std::hex << iA[i]
                      << " against " << iB[i] << std::dec;
            }
        }
        if (differing == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << differing << " pixels differ:" << named.str();
    }
};

} // namespace

TEST_F(ShortcutFrameTest, AMatchFrameIsTheSameThroughTheShortcutsAsAlongThePlainPath) {
    StartMatch({2, 6});
    opponent->set_life(std::int16_t(opponent->get_life_max() / 3));
    local->add_invoked_spell(3);
    Frame();
    Frame();

    d3d9::SetGlCallCounting(true);
    const unsigned long before = d3d9::GetGlCallCount();
    const std::vector<std::uint32_t> plain = Drawn(false);
    const unsigned long plainCalls = d3d9::GetGlCallCount() - before;
    // The first frame through the shortcuts builds what the next one keeps.
    Drawn(true);
    const unsigned long stencilOps = d3d9::GetGlCallCount("StencilOpSeparate");
    const unsigned long kept = d3d9::GetGlCallCount();
    const std::vector<std::uint32_t> shortcut = Drawn(true);
    const unsigned long shortcutCalls = d3d9::GetGlCallCount() - kept;
    EXPECT_GT(d3d9::GetGlCallCount("StencilOpSeparate"), stencilOps) << "the casters' shadow volumes are drawn";
    EXPECT_LT(shortcutCalls * 4, plainCalls * 3) << "the shortcuts save at least a quarter of the calls";
    EXPECT_TRUE(Same(shortcut, plain));

    // A frame that reads the depth values, after one that had no use for them.
    mWorld->EnableEffect(kOutlineEffect);
    const std::vector<std::uint32_t> outlinedShortcut = Drawn(true);
    const std::vector<std::uint32_t> outlinedPlain = Drawn(false);
    EXPECT_TRUE(Same(outlinedShortcut, outlinedPlain));
    EXPECT_FALSE(Same(outlinedShortcut, shortcut)) << "the outline is drawn";
}
