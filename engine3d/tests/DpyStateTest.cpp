// Display states: the mode word, the flags, the held texture and the device states of Activate.

#include "DpyFixture.h"

#include "kernel/TsDpyRaster.h"
#include "kernel/TsHrdwTexture.h"
#include "managers/TsDpyManager.h"
#include "objects/TsDpyState.h"
#include "resources/TsBitmap.h"
#include "src/Kernel/PC/TsHrdw_Device.h"
#include "testing/ReportCapture.h"

namespace {

// Stage operations the device layer names no constant for.
constexpr DWORD kTopAdd = 7;
constexpr DWORD kTopSubtract = 10;
constexpr DWORD kTopModulateInvColorAddAlpha = 21;

// A texture source over a real texture, counting its references and updates.
class FakeTexture final : public TsBitmapBase {
public:
    // The reported format is independent of the real texture, which is created as A8R8G8B8 in each
    // case. That lets a test present the same kind of texture as opaque (0) or as having alpha
    // (2).
    FakeTexture(const std::uint32_t inFormat, const std::uint32_t inLevels)
        : format(inFormat), texture(Hrdw::CreateTexture(8, 8, inLevels, Hrdw::TF_A8R8G8B8)) {}
    ~FakeTexture() { Hrdw::ReleaseTexture(texture); }

    TsInterface* GetInstance() override { return static_cast<TsBitmap*>(this); }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t GetRefCount() const override { return refs; }
    // Only counts and never deletes, so the fakes can live on the stack. The count starts at 1 for
    // the test itself; anything above that is held by a state.
    std::uint32_t Release() override { return --refs; }
    RscClassUID GetClassUID() const override { return 1; }
    RscUID GetUID() const override { return 0; }
    std::uint32_t DoGetWidth() const override { return 8; }
    std::uint32_t DoGetHeight() const override { return 8; }
    std::uint32_t DoGetAuxValue0() const override { return 0; }
    std::uint32_t DoGetAuxValue1() const override { return 0; }
    bool DoGetAuxFlag() const override { return false; }
    bool DoHasMask() const override { return false; }
    bool DoTestMask(std::uint32_t, std::uint32_t) const override { return false; }
    std::uint32_t DoGetFormat() const override { return format; }
    std::uint16_t DoGetHrdwTexture() const override { return texture; }
    std::int32_t DoGetPalette() const override { return -1; }
    void DoUpdate() override { ++updates; }

    std::uint32_t format;
    Hrdw::TextureId texture;
    std::uint32_t refs = 1;
    int updates = 0;
};

// The helpers ask the Direct3D device itself, so the tests see what Activate really set and not
// what the state object believes.
class DpyStateTest : public DpyFixture {
protected:
    static DWORD Render(const D3DRENDERSTATETYPE state) {
        // A value no checked state is expected to have, so a failed read cannot pass for a correct
        // zero.
        DWORD value = 0xDEAD;
        EXPECT_EQ(Hrdw::gDevice.device->GetRenderState(state, &value), D3D_OK);
        return value;
    }
    static DWORD Stage(const DWORD stage, const D3DTEXTURESTAGESTATETYPE state) {
        DWORD value = 0xDEAD;
        EXPECT_EQ(Hrdw::gDevice.device->GetTextureStageState(stage, state, &value), D3D_OK);
        return value;
    }
    static DWORD Sampler(const DWORD sampler, const D3DSAMPLERSTATETYPE state) {
        DWORD value = 0xDEAD;
        EXPECT_EQ(Hrdw::gDevice.device->GetSamplerState(sampler, state, &value), D3D_OK);
        return value;
    }
};

} // namespace

// Each field of the mode word is replaced only when the new value has a bit in it. 0x8000 replaces
// the 0x2000 in 0x229B2 and gives 0x289B2; the other fields stay.
TEST_F(DpyStateTest, TheModeWordMergesOnlyItsNonZeroFields) {
    InitDisplay();
    DpyState_PC state;
    EXPECT_EQ(state.GetMode(), 0x229B2u);
    EXPECT_EQ(state.SetMode(0x8000), 0x289B2u);
    EXPECT_EQ(state.SetMode(0), 0x289B2u);
    // Three fields change at once: 0x20000 becomes 0x40000, 0x0800 becomes 0x1000 and the low 2
    // becomes 3, while 0x8000 and 0x1B0 stay. The sum is 0x491B3.
    EXPECT_EQ(state.SetMode(0x40000 | 0x1000 | 0x3), 0x491B3u);
    // Alpha reference and blend factor are both held within 0 to 1; the two calls test one end
    // each.
    state.SetAlphaRef(-1.0f);
    EXPECT_EQ(state.GetAlphaRef(), 0.0f);
    state.SetBlendFactor(3.0f);
    EXPECT_EQ(state.GetBlendFactor(), 1.0f);
    EXPECT_EQ(state.GetFlags(), 0x17);
    state.SetChangeMask(0x17);
    // Returns the flags from before the call. The stored flags become 0x1F, but bit 0x08 is
    // outside the change mask, so the effective flags remain 0x17.
    EXPECT_EQ(state.SetFlags(0x1F), 0x17);
    EXPECT_EQ(state.GetFlags(), 0x1F);
    EXPECT_EQ(state.GetEffectiveFlags(), 0x17);
    // The result is the earlier effective value, 0x17, not the stored 0x1F. Clearing the
    // depth-write bit 0x02 then leaves 0x15.
    EXPECT_EQ(state.DisableFlags(DSF_DEPTH_WRITE), 0x17);
    EXPECT_EQ(state.GetEffectiveFlags(), 0x15);
    // Of 0xE2 only bit 0x02 takes effect, bringing the stored flags back to 0x1F. The three high
    // bits are not stored.
    state.EnableFlags(0xE2);
    EXPECT_EQ(state.GetFlags(), 0x1F);
    state.SetPair(1.5f, 2.5f);
    float first = 0.0f;
    float second = 0.0f;
    state.GetPair(&first, &second);
    // Checks only the sum, so the order in which the two values come back is not fixed by this
    // test.
    EXPECT_EQ(first + second, 4.0f);
}

// A state owns one reference to its texture source. It gives it back when another source or a
// display raster takes its place, and when the state is destroyed at the end of the inner scope.
TEST_F(DpyStateTest, TheTextureSourceIsHeldUntilReplaced) {
    InitDisplay();
    FakeTexture a(0, 1);
    FakeTexture b(0, 1);
    {
        DpyState_PC state;
        EXPECT_FALSE(state.HasTexture());
        EXPECT_TRUE(state.SetTexture(0, &a));
        EXPECT_EQ(a.refs, 2u);
        // Setting the same source again must leave the count at 2; a second reference would never
        // be given back.
        EXPECT_TRUE(state.SetTexture(0, &a));
        EXPECT_EQ(a.refs, 2u);
        EXPECT_TRUE(state.HasTexture());
        EXPECT_FALSE(state.IsTextured()) << "no texture coordinates";
        state.SetVertexFlags(DVF_TEXCOORD);
        EXPECT_TRUE(state.IsTextured());
        state.SetTexture(0, &b);
        EXPECT_EQ(a.refs, 1u);
        EXPECT_EQ(b.refs, 2u);
        TsBitmap* source = nullptr;
        EXPECT_EQ(state.GetTexture(&source), 0);
        EXPECT_EQ(source, static_cast<TsBitmap*>(&b));
        // Switching to a display raster drops the bitmap, yet the state still counts as having a
        // texture, because the raster now serves as one.
        state.SetTexture(DPYR_OFF_FRAME_C32Z32, nullptr);
        EXPECT_EQ(b.refs, 1u);
        EXPECT_TRUE(state.HasTexture());
        state.SetTexture(0, &b);
    }
    EXPECT_EQ(b.refs, 1u);
}

// Activates one state three times: with an opaque texture, with an alpha texture, and with
// texturing off. Each pass changes the same object, so a setting left over from the pass before
// would show up.
TEST_F(DpyStateTest, TheDefaultTexturedStateModulatesAndDepthTests) {
    InitDisplay();
    FakeTexture texture(0, 3);
    FakeTexture alpha(2, 1);
    DpyState_PC state;
    state.SetVertexFlags(DVF_COLOR | DVF_TEXCOORD);
    state.SetTexture(0, &texture);
    state.Activate();
    EXPECT_EQ(texture.updates, 1);
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), DWORD(D3DTA_DIFFUSE));
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG2), DWORD(D3DTA_TEXTURE));
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(Sampler(0, D3DSAMP_MAGFILTER), DWORD(D3DTEXF_LINEAR));
    EXPECT_EQ(Sampler(0, D3DSAMP_MINFILTER), DWORD(D3DTEXF_LINEAR));
    // Asks how many levels the texture really got, since the device may create fewer than the
    // three requested.
    EXPECT_EQ(Sampler(0, D3DSAMP_MIPFILTER),
              DWORD(Hrdw::GetMipmapLevel(texture.texture) > 1 ? D3DTEXF_POINT : D3DTEXF_NONE));
    EXPECT_EQ(Sampler(0, D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(Sampler(0, D3DSAMP_ADDRESSV), DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(Render(D3DRS_SHADEMODE), DWORD(D3DSHADE_GOURAUD));
    EXPECT_EQ(Render(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(Render(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(Render(D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATEREQUAL));
    // The opaque texture gets a small alpha threshold. The alpha texture below has to end at 0, or
    // its faint pixels would be cut away.
    EXPECT_EQ(Render(D3DRS_ALPHAREF), 5u);
    EXPECT_EQ(Render(D3DRS_COLORWRITEENABLE), 0xFu);
    EXPECT_EQ(Render(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(Render(D3DRS_ZENABLE), 1u);
    EXPECT_EQ(Render(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));

    // A texture with alpha blends, keeps every pixel and leaves the depth alone.
    state.SetTexture(0, &alpha);
    // Set bits block writing. The bytes read alpha, red, green, blue, so FF00FF00 blocks alpha and
    // green and leaves red and blue.
    state.SetColorMask(0xFF00FF00);
    state.DisableFlags(DSF_DEPTH_TEST);
    state.Activate();
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(Render(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(Render(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(Render(D3DRS_ALPHAREF), 0u);
    EXPECT_EQ(Render(D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(Render(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(Render(D3DRS_COLORWRITEENABLE), DWORD(D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_BLUE));

    // Without texturing the stage is switched off.
    state.DisableFlags(DSF_TEXTURING);
    state.Activate();
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    // Blending came from the texture's format, so it goes away together with the texturing.
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(DpyStateTest, BlendModesMapToTheirFactors) {
    InitDisplay();
    struct Case {
        DWORD enable, op, src, dst;
    };
    const DWORD A = D3DBLEND_SRCALPHA;
    const DWORD invA = D3DBLEND_INVSRCALPHA;
    const DWORD add = D3DBLENDOP_ADD;
    const DWORD rev = D3DBLENDOP_REVSUBTRACT;
    const DWORD one = D3DBLEND_ONE;
    const DWORD zero = D3DBLEND_ZERO;
    // Row mode - 1 belongs to mode. In the first two rows blending is off and the other columns
    // are not checked; mode 1 is off here because this state has no alpha texture.
    const Case cases[13] = {
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {1, add, A, invA},
        {1, add, A, one},
        {1, rev, A, one},
        {1, add, A, zero},
        {1, add, invA, A},
        {1, add, one, A},
        {1, rev, one, A},
        {1, add, zero, A},
        {1, add, zero, one},
        {1, add, zero, zero},
        {1, add, D3DBLEND_DESTCOLOR, zero},
    };
    for (int mode = 1; mode <= 13; ++mode) {
        SCOPED_TRACE(mode);
        DpyState_PC state;
        // The blend mode is a field that starts at 0x2000, so mode 4 is written as 0x8000.
        state.SetMode(std::uint32_t(mode) * 0x2000);
        state.SetBlendFactor(0.25f);
        state.Activate();
        const Case& c = cases[mode - 1];
        EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), c.enable);
        if (c.enable != 0) {
            EXPECT_EQ(Render(D3DRS_BLENDOP), c.op);
            EXPECT_EQ(Render(D3DRS_SRCBLEND), c.src);
            EXPECT_EQ(Render(D3DRS_DESTBLEND), c.dst);
            // 0.25 * 255 is 63.75, cut down to 63 = 0x3F, and the same byte fills all four
            // channels.
            EXPECT_EQ(Render(D3DRS_BLENDFACTOR), 0x3F3F3F3Fu);
        }
    }
    // The other alpha sources.
    DpyState_PC state;
    // 0xE000 is mode 7, the one with inverse source alpha and source alpha. The 0x40000 field
    // swaps in the destination's alpha while the pattern of factors stays.
    state.SetMode(0x40000 | 0xE000);
    state.Activate();
    EXPECT_EQ(Render(D3DRS_SRCBLEND), DWORD(D3DBLEND_INVDESTALPHA));
    EXPECT_EQ(Render(D3DRS_DESTBLEND), DWORD(D3DBLEND_DESTALPHA));
    // Gives only the alpha source; the zero blend field keeps mode 7 from the call before, now
    // with the constant blend factor.
    state.SetMode(0x60000);
    state.Activate();
    EXPECT_EQ(Render(D3DRS_SRCBLEND), DWORD(D3DBLEND_INVBLENDFACTOR));
    EXPECT_EQ(Render(D3DRS_DESTBLEND), DWORD(D3DBLEND_BLENDFACTOR));
}

TEST_F(DpyStateTest, AnInvalidBlendModeIsReportedOnceAndBlendsWithSourceAlpha) {
    InitDisplay();
    DpyState_PC state;
    // 0x1C000 is 14 * 0x2000, one past the last valid mode. Two activations must give a single
    // report, so a bad state does not flood the log on each draw.
    state.SetMode(0x1C000);
    tstest::ReportCapture capture;
    state.Activate();
    state.Activate();
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Invalid blend mode"});
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(Render(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(Render(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
}

// Checks how many texture stages each combine takes, counted from the state's own base stage, and
// that the stage after the last one is switched off. An active stage left behind there would still
// change the colour.
TEST_F(DpyStateTest, CombinesSetTheirStages) {
    InitDisplay();
    FakeTexture texture(0, 1);
    struct Case {
        std::uint32_t combine;
        std::uint8_t vertexFlags;
        // The digits count from the base stage: with base 1, colorOp2 is read from stage 3. A zero
        // there marks a combine that needs one stage only.
        DWORD colorOp0, alphaOp0, colorOp2, alphaOp2;
        DWORD disabledStage;
    };
    // Combine 2 takes the texture alone when vertices carry only coordinates, and modulates once
    // they have normals. Combines 3 and 4 differ just in the alpha operation of their last stage.
    const Case cases[] = {
        {1, DVF_COLOR | DVF_TEXCOORD, D3DTOP_SELECTARG2, D3DTOP_SELECTARG2, 0, 0, 2},
        {2, DVF_TEXCOORD, D3DTOP_SELECTARG2, D3DTOP_SELECTARG2, 0, 0, 2},
        {2, DVF_NORMAL | DVF_TEXCOORD, D3DTOP_MODULATE, D3DTOP_MODULATE, 0, 0, 2},
        {3, DVF_COLOR | DVF_TEXCOORD, D3DTOP_MODULATE, D3DTOP_SELECTARG2, kTopModulateInvColorAddAlpha, kTopAdd, 4},
        {4, DVF_COLOR | DVF_TEXCOORD, D3DTOP_MODULATE, D3DTOP_SELECTARG2, kTopModulateInvColorAddAlpha,
         D3DTOP_SELECTARG2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.combine << " flags " << int(c.vertexFlags));
        DpyState_PC state;
        // A base other than 0 shows that the offset is added to each stage that is set.
        state.SetStage(1);
        state.SetTexture(0, &texture);
        state.SetVertexFlags(c.vertexFlags);
        state.SetMode(c.combine);
        state.Activate();
        EXPECT_EQ(Stage(1, D3DTSS_COLOROP), c.colorOp0);
        EXPECT_EQ(Stage(1, D3DTSS_ALPHAOP), c.alphaOp0);
        if (c.colorOp2 != 0) {
            // The first stage saves its result in the temporary register, so that the subtraction
            // in the next stage does not overwrite it before the third stage runs.
            EXPECT_EQ(Stage(1, D3DTSS_RESULTARG), DWORD(D3DTA_TEMP));
            EXPECT_EQ(Stage(2, D3DTSS_COLOROP), kTopSubtract);
            EXPECT_EQ(Stage(2, D3DTSS_RESULTARG), DWORD(D3DTA_CURRENT));
            EXPECT_EQ(Stage(3, D3DTSS_COLOROP), c.colorOp2);
            EXPECT_EQ(Stage(3, D3DTSS_ALPHAOP), c.alphaOp2);
            EXPECT_EQ(Stage(3, D3DTSS_ALPHAARG1), DWORD(D3DTA_DIFFUSE));
        }
        EXPECT_EQ(Stage(c.disabledStage, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
        EXPECT_EQ(Stage(c.disabledStage, D3DTSS_ALPHAOP), DWORD(D3DTOP_DISABLE));
    }
}

// A state may name a display raster that was never created. With an off-frame width of 0 the
// raster is missing, and Activate must switch the stage off instead of binding nothing.
TEST_F(DpyStateTest, ADisplayRasterTexturesOnlyWhenItExists) {
    struct Case {
        std::uint32_t offFrameSize;
        DWORD colorOp;
    };
    const Case cases[] = {{16, D3DTOP_SELECTARG2}, {0, D3DTOP_DISABLE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offFrameSize);
        // Has to be set before InitDisplay, because the rasters are made during initialisation.
        // The Shut at the end of each pass lets the next one build them anew.
        ts::core::SetUInt32Param(ts::core::PR_OFF_RASTER_WIDTH, c.offFrameSize);
        InitDisplay();
        DpyState_PC state;
        state.SetVertexFlags(DVF_TEXCOORD);
        state.SetTexture(DPYR_OFF_FRAME_C32Z32, nullptr);
        state.Activate();
        EXPECT_EQ(Stage(0, D3DTSS_COLOROP), c.colorOp);
        DpyManager::Shut();
    }
}
