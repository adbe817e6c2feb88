// The frame clear and the frame effect: the clear colour's packing and flags, the effect mask
// rules, and the outline drawn along a step of the depth values.

#include "DpyFixture.h"

#include "src/Kernel/PC/TsHrdw_Device.h"

#include "core/TsCore_Param.h"
#include "kernel/TsDpyRaster.h"
#include "kernel/TsHrdwRaster.h"
#include "kernel/TsHrdwState.h"
#include "kernel/TsHrdwTools.h"
#include "managers/TsDpyManager.h"
#include "objects/TsFrameClear.h"
#include "objects/TsFrameFx.h"

#include <gtest/gtest.h>

namespace {

// Writes depth value 0.5 into the left half of the in-frame raster's second target; the frame
// clear left the rest at 0.
class DepthStepObject final : public TsDpyObjectOf<TsDpyObject> {
public:
    bool Draw() override {
        const Hrdw::RasterId frame = DpyManager::hwraster[DPYR_IN_FRAME];
        EXPECT_TRUE(Hrdw::SetRaster(frame, true, true));
        Hrdw::SetViewPort(0, 0, DpyManager::GetRasterWidth(DPYR_IN_FRAME) / 2,
                          DpyManager::GetRasterHeight(DPYR_IN_FRAME), 0.0f, 1.0f);
        Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 0);
        Hrdw::SetRenderState(Hrdw::RS_CULLMODE, 0);
        Hrdw::SetRenderState(Hrdw::RS_ALPHABLENDENABLE, 0);
        Hrdw::SetRenderState(Hrdw::RS_ALPHATESTENABLE, 0);
        Hrdw::tools::SetCopyStream(false);
        Hrdw::tools::SetCopyShaders(false, true, true);
        const float depth[4] = {0.5f, 0.0f, 0.0f, 0.0f};
        Hrdw::tools::UpdateCopyMapping(depth);
        Hrdw::tools::DrawCopyQuad();
        Hrdw::SetRaster(frame, false, false);
        return true;
    }
};

class FrameObjectsTest : public DpyFixture {
protected:
    // A frame cleared to white, the depth step, then the effect with that mask.
    std::vector<std::uint32_t> DrawOutlined(TsFrameFxBase* const inFx) {
        TsFrameClear* const clear = TsFrameClearBase::Create();
        clear->SetColor(0xFFFFFF00);
        DepthStepObject* const step = ts::NewDpyObject<DepthStepObject>();
        EXPECT_TRUE(DpyManager::BeginFrame());
        EXPECT_TRUE(DpyManager::SetSession(0));
        EXPECT_TRUE(DpyManager::Draw(clear));
        EXPECT_TRUE(DpyManager::SetSession(2));
        EXPECT_TRUE(DpyManager::Draw(step));
        EXPECT_TRUE(DpyManager::SetSession(13));
        EXPECT_TRUE(DpyManager::Draw(inFx));
        EXPECT_TRUE(DpyManager::EndFrame());
        EXPECT_TRUE(DpyManager::FlushFrame(false, false));
        DpyManager::SyncFrame();
        std::vector<std::uint32_t> pixels(std::size_t(DpyManager::GetRasterWidth(DPYR_IN_FRAME)) *
                                          DpyManager::GetRasterHeight(DPYR_IN_FRAME));
        EXPECT_TRUE(DpyManager::ReadFrame(pixels.data()));
        clear->Release();
        step->Release();
        return pixels;
    }
};

TEST(FrameClearTest, ColourIsRotatedToTheDeviceOrderAndFlagsToggle) {
    TsFrameClearBase clear;
    EXPECT_EQ(clear.GetClearFlags(), Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH);
    EXPECT_EQ(clear.GetColor(), 0u);
    clear.SetColor(0x11223344);
    EXPECT_EQ(clear.GetColor(), 0x44112233u);
    // A profiler's forced top byte becomes a full red channel.
    clear.SetColor(0xFF8040FF);
    EXPECT_EQ(clear.GetColor(), 0xFFFF8040u);
    clear.EnableColorClear(false);
    EXPECT_EQ(clear.GetClearFlags(), Hrdw::CLEAR_DEPTH);
    clear.EnableDepthClear(false);
    EXPECT_EQ(clear.GetClearFlags(), 0);
    clear.EnableColorClear(true);
    clear.EnableDepthClear(true);
    EXPECT_EQ(clear.GetClearFlags(), Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH);
}

TEST_F(FrameObjectsTest, ClearFillsTheFrameWithItsColour) {
    InitDisplay(8, 8);
    TsFrameClear* const clear = TsFrameClearBase::Create();
    clear->SetColor(0x336699FF);
    ASSERT_TRUE(DpyManager::BeginFrame());
    ASSERT_TRUE(DpyManager::SetSession(0));
    ASSERT_TRUE(DpyManager::Draw(clear));
    ASSERT_TRUE(DpyManager::EndFrame());
    EXPECT_TRUE(DpyManager::FlushFrame(false, false));
    DpyManager::SyncFrame();
    std::vector<std::uint32_t> pixels(64);
    ASSERT_TRUE(DpyManager::ReadFrame(pixels.data()));
    for (const std::uint32_t p : pixels) {
        ASSERT_EQ(p, 0xFF336699u);
    }
    clear->Release();
}

TEST_F(FrameObjectsTest, BloomIsRefusedInTheLowRunningModes) {
    InitDisplay(8, 8);
    TsFrameFx* const itf = TsFrameFxBase::Create();
    ASSERT_NE(itf, nullptr);
    auto* const fx = static_cast<TsFrameFxBase*>(itf);
    EXPECT_TRUE(fx->SetEffects(0x10));
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, 1);
    EXPECT_FALSE(fx->SetEffects(0x04));
    EXPECT_EQ(fx->GetEffects(), 0x10u);
    EXPECT_TRUE(fx->SetEffects(0x0B));
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, 2);
    EXPECT_TRUE(fx->SetEffects(0x0F));
    EXPECT_EQ(fx->GetEffects(), 0x0Fu);
    fx->SetThreshold(0.5f);
    EXPECT_FLOAT_EQ(fx->GetThreshold(), 0.25f);
    itf->Release();
}

TEST_F(FrameObjectsTest, OnlyTheOutlineDraws) {
    InitDisplay(16, 16);
    auto* const fx = static_cast<TsFrameFxBase*>(TsFrameFxBase::Create());
    ASSERT_TRUE(fx->SetEffects(0x0F));
    const std::vector<std::uint32_t> frame = DrawOutlined(fx);
    EXPECT_EQ(fx->GetTmpRaster(), -1);
    for (const std::uint32_t p : frame) {
        ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
    }
    fx->Release();
}

TEST_F(FrameObjectsTest, OutlineIsBlackAlongTheDepthStepOnly) {
    InitDisplay(16, 16);
    auto* const fx = static_cast<TsFrameFxBase*>(TsFrameFxBase::Create());
    ASSERT_TRUE(fx->SetEffects(0x10));
    Hrdw::SetRenderState(Hrdw::RS_LOCALVIEWER, 0);
    const std::vector<std::uint32_t> frame = DrawOutlined(fx);
    EXPECT_GE(fx->GetTmpRaster(), 0);
    DWORD localViewer = 0;
    ASSERT_EQ(Hrdw::gDevice.device->GetRenderState(D3DRS_LOCALVIEWER, &localViewer), D3D_OK);
    EXPECT_EQ(localViewer, 1u) << "the effect's draw turns the local viewer on";
    for (unsigned y = 2; y < 14; ++y) {
        int black = 0;
        for (unsigned x = 0; x < 16; ++x) {
            const std::uint32_t p = frame[y * 16 + x] & 0xFFFFFF;
            ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << std::hex << p << " at " << x << ", " << y;
            if (p == 0) {
                ++black;
                EXPECT_GE(x, 6u) << y;
                EXPECT_LE(x, 9u) << y;
            }
        }
        EXPECT_GE(black, 1) << "row " << y;
    }
    fx->Release();
}

} // namespace
