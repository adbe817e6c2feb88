// Blending through the engine's state ids, drawn with the tool quad's colour programs.

#include "HrdwFixture.h"

#include "kernel/TsHrdwState.h"
#include "kernel/TsHrdwTools.h"

class HrdwBlendTest : public HrdwFixture {};

TEST_F(HrdwBlendTest, SourceAlphaBlendingMixesWithTheTarget) {
    InitWindowed();
    const Hrdw::RasterId id = Hrdw::CreateRaster(4, 4, 32, 24, false);
    ASSERT_TRUE(Hrdw::SetRaster(id, false, false));
    Hrdw::SetDefaultStates();
    Hrdw::ClearRaster(Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH, 0xFF0000FF, 1.0f);
    // Depth testing and culling are switched off so that neither the quad's depth nor its winding
    // can keep it from the target.
    Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_CULLMODE, 0);
    Hrdw::SetRenderState(Hrdw::RS_ALPHABLENDENABLE, 1);
    // Engine values are the device's less one: SRCALPHA 5 and INVSRCALPHA 6.
    Hrdw::SetRenderState(Hrdw::RS_SRCBLEND, 4);
    Hrdw::SetRenderState(Hrdw::RS_DESTBLEND, 5);
    ASSERT_TRUE(Hrdw::BeginScene());
    const Hrdw::tools::VsCopyMapping mapping = {{1.0f, 0.0f, 0.0f, 0.25f}};
    Hrdw::tools::UpdateCopyMapping(mapping.color);
    Hrdw::tools::SetCopyStream(false);
    Hrdw::tools::SetCopyShaders(false, true, true);
    Hrdw::tools::DrawCopyQuad();
    Hrdw::EndScene();
    const std::uint32_t pixel = ReadPixels(id)[5];
    // Red is 1.0 x 0.25 + 0 x 0.75 = 0.25, about 64; blue is 0 x 0.25 + 1.0 x 0.75 = 0.75, about
    // 191. The tolerance of one allows for rounding in the device.
    EXPECT_NEAR(int((pixel >> 16) & 0xFF), 64, 1);
    EXPECT_NEAR(int(pixel & 0xFF), 191, 1);
    // Alpha goes through the same factors: 0.25 x 0.25 + 1.0 x 0.75 = 0.8125, about 207.
    EXPECT_NEAR(int((pixel >> 24) & 0xFF), 207, 1);
}
