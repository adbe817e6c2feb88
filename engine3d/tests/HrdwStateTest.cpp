// The engine's state numbering and value translation, read back from the device.

#include "HrdwFixture.h"

#include "kernel/TsHrdwState.h"
#include "src/Kernel/PC/TsHrdw_Device.h"
#include "testing/ReportCapture.h"

namespace {

// The tests write through the engine's setters with its own numbering and read the result from the
// Direct3D device with the device's numbering, so an error in either the state or the value
// translation shows up.
class HrdwStateTest : public HrdwFixture {};

// Selects the engine setter in Set and the device getter in Read. A new kind needs a branch in
// both.
enum class Kind { Render, Stage, Sampler };

// id and value use the engine's numbering, while state and expected use Direct3D's.
struct Case {
    Kind kind;
    std::uint32_t id;
    std::uint32_t value;
    DWORD state;
    DWORD expected;
};

DWORD Read(const Kind kind, const DWORD state) {
    // A filler that none of the cases expects, so a getter that fails without writing cannot pass
    // by chance.
    DWORD value = 0xDEADBEEF;
    IDirect3DDevice9* const device = Hrdw::gDevice.device;
    switch (kind) {
    case Kind::Render:
        EXPECT_EQ(device->GetRenderState(D3DRENDERSTATETYPE(state), &value), D3D_OK);
        break;
    case Kind::Stage:
        // Stage 1 here and for samplers must be the stage that Set writes to, or the test would
        // read a state it never changed.
        EXPECT_EQ(device->GetTextureStageState(1, D3DTEXTURESTAGESTATETYPE(state), &value), D3D_OK);
        break;
    case Kind::Sampler:
        EXPECT_EQ(device->GetSamplerState(1, D3DSAMPLERSTATETYPE(state), &value), D3D_OK);
        break;
    }
    return value;
}

void Set(const Kind kind, const std::uint32_t id, const std::uint32_t value) {
    switch (kind) {
    case Kind::Render:
        Hrdw::SetRenderState(id, value);
        break;
    case Kind::Stage:
        Hrdw::SetTextureStageState(1, id, value);
        break;
    case Kind::Sampler:
        Hrdw::SetSamplerState(1, id, value);
        break;
    }
}

} // namespace

TEST_F(HrdwStateTest, EngineIdsAndValuesReachTheDeviceTranslated) {
    InitWindowed();
    // Values go through tables or bit mappings and are not just passed on. The colour write bits
    // run in the opposite order: engine 1 is alpha, which is 8 on the device, engine 8 is red,
    // which is 1, and bits above the low four are dropped. Several rows write the same state, so
    // each is read back before the next is set.
    const Case cases[] = {
        {Kind::Render, 65, 0xFFFFFFFF, D3DRS_COLORWRITEENABLE, 0xF},
        {Kind::Render, 65, 1, D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_ALPHA},
        {Kind::Render, 65, 8, D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED},
        {Kind::Render, 8, 0, D3DRS_CULLMODE, D3DCULL_NONE},
        {Kind::Render, 0, 2, D3DRS_ZENABLE, 2},
        {Kind::Render, 6, 14, D3DRS_SRCBLEND, D3DBLEND_INVBLENDFACTOR},
        {Kind::Render, 11, 6, D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
        {Kind::Render, 10, 136, D3DRS_ALPHAREF, 136},
        {Kind::Render, 25, 7, D3DRS_STENCILPASS, D3DSTENCILOP_DECR},
        {Kind::Render, 50, 4, D3DRS_VERTEXBLEND, 255},
        {Kind::Render, 68, 3, D3DRS_POSITIONDEGREE, 5},
        {Kind::Render, 67, 4, D3DRS_BLENDOP, D3DBLENDOP_MAX},
        // Unlike their counterparts, the separate alpha states take the device's values.
        {Kind::Render, 100, D3DBLEND_SRCALPHA, D3DRS_SRCBLENDALPHA, D3DBLEND_SRCALPHA},
        {Kind::Render, 102, D3DBLENDOP_ADD, D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
        {Kind::Stage, 0, 2, D3DTSS_COLOROP, D3DTOP_SELECTARG2},
        {Kind::Stage, 1, 0x40, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {Kind::Stage, 2, 0x4, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {Kind::Stage, 4, 0x40 | 0x200 | 0x100, D3DTSS_ALPHAARG1,
         D3DTA_TEXTURE | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE},
        {Kind::Stage, 10, 4, D3DTSS_TEXCOORDINDEX, 0x40000},
        {Kind::Stage, 13, 5, D3DTSS_TEXTURETRANSFORMFLAGS, 256},
        {Kind::Sampler, 4, 1, D3DSAMP_MAGFILTER, D3DTEXF_POINT},
        {Kind::Sampler, 0, 2, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
        {Kind::Sampler, 6, 5, D3DSAMP_MIPFILTER, D3DTEXF_GAUSSIANQUAD},
    };
    for (const Case& c : cases) {
        Set(c.kind, c.id, c.value);
        EXPECT_EQ(Read(c.kind, c.state), c.expected) << "id " << c.id << " value " << c.value;
    }
}

TEST_F(HrdwStateTest, AnIdOrValueBeyondItsTableIsReportedAndNotSet) {
    InitWindowed();
    // Sets a known cull mode first, so the refused calls below have something they could wrongly
    // overwrite.
    Hrdw::SetRenderState(Hrdw::RS_CULLMODE, 1);
    tstest::ReportCapture capture;
    // The COUNT values are the first ids past the end of each table, the nearest ones that must be
    // refused.
    Hrdw::SetRenderState(Hrdw::RS_COUNT, 0);
    Hrdw::SetTextureStageState(1, Hrdw::TSS_COUNT, 0);
    Hrdw::SetSamplerState(1, Hrdw::SAMP_COUNT, 0);
    EXPECT_EQ(capture.Questions(), 3);
    // Here the ids are good and the values are past the end of their tables. Each adds one
    // question to the three above.
    Hrdw::SetRenderState(Hrdw::RS_CULLMODE, 3);
    Hrdw::SetSamplerState(1, Hrdw::SAMP_MINFILTER, 6);
    EXPECT_EQ(capture.Questions(), 5);
    // Still the mode that engine value 1 set at the start, so neither the bad id nor the bad value
    // reached the device.
    EXPECT_EQ(Read(Kind::Render, D3DRS_CULLMODE), D3DCULL_CW);
    // The test sets no valid filter, so this is the value from before the refused call; point is
    // also Direct3D 9's default.
    EXPECT_EQ(Read(Kind::Sampler, D3DSAMP_MINFILTER), D3DTEXF_POINT);
}
