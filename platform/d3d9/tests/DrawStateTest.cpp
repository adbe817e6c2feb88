// States that change what a draw writes beyond the basic conventions: the scissor rectangle, depth
// bias, separate alpha blending, the alpha test, mirror-once addressing, and the report of values
// the device records without applying.

#include "DeviceFixture.h"

#include <cstring>
#include <string>

namespace {

// Draws small quads through a Direct3D 9 device under chosen render and sampler states, reads the
// target back and compares it with a picture or channel values worked out by hand. The
// table-driven tests run their rows on one device, where states persist, so a row sets the states
// it varies and clears the target before drawing, while states set ahead of the loop hold for all
// rows. Other tests capture stderr around state calls or draws and compare the text, because the
// device writes a line there for a value it stores without applying.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// D3D9 passes float render states through the same DWORD parameter as integers, so the bit pattern
// has to travel, not a converted number: 4.0f goes in as 0x40800000, where a cast would give 4.
// Copying with memcpy avoids reading a float through a DWORD pointer, which the language leaves
// undefined.
DWORD FloatBits(const float value) {
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class DrawStateTest : public DeviceFixture {};

} // namespace

TEST_F(DrawStateTest, ScissorRectangleClipsDrawsWhileTheTestIsOn) {
    MakeTarget(8, 8);
    // Right and bottom are exclusive, so this rectangle covers columns 2 to 5 and rows 1 to 3: 4
    // by 3 pixels. All four edges lie inside the 8 by 8 target, so clipping on any side would
    // show.
    const RECT rect = {2, 1, 6, 4};
    ASSERT_EQ(mDevice->SetScissorRect(&rect), D3D_OK);
    RECT read = {};
    ASSERT_EQ(mDevice->GetScissorRect(&read), D3D_OK);
    EXPECT_EQ(read.left, 2);
    EXPECT_EQ(read.bottom, 4);

    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    // The rectangle is already set but the test is still off, so red has to reach the whole
    // target. It then serves as the backdrop for the next draw.
    DrawTriangles(Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, kRed));
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, kRed, kRed)) << "test off: no clipping";

    ASSERT_EQ(mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), D3D_OK);
    // There is no clear before this draw: the red that survives outside the rectangle shows where
    // the green quad was cut.
    DrawTriangles(Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, kGreen));
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 2, 1, 6, 4, kGreen, kRed));

    // Setting the target again makes the rectangle the whole target.
    ASSERT_EQ(mDevice->SetRenderTarget(0, mTarget), D3D_OK);
    // The scissor test is still on, so a wholly blue target can come only from a rectangle reset
    // to 0, 0, 8, 8. The old one would have left red around a blue block of 4 by 3.
    DrawTriangles(Quad(0.0f, 0.0f, 8.0f, 8.0f, 0.5f, kBlue));
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, kBlue, kBlue));

    // One rule is broken by each: a right edge past the 8-pixel width, a negative left edge, no
    // width at all (left and right both 3), and edges in reverse order (left 4, right 2).
    const RECT refused[] = {{0, 0, 9, 8}, {-1, 0, 4, 4}, {3, 3, 3, 5}, {4, 2, 2, 6}};
    for (const RECT& r : refused) {
        EXPECT_EQ(mDevice->SetScissorRect(&r), D3DERR_INVALIDCALL) << r.left << " " << r.top << " " << r.right;
    }
    EXPECT_EQ(mDevice->SetScissorRect(nullptr), D3DERR_INVALIDCALL);
}

TEST_F(DrawStateTest, DepthBiasMovesTheDepthTested) {
    // A red quad at depth 0.5 first, then a green one under LESSEQUAL with a bias: the green one
    // shows only where its biased depth is not behind 0.5.
    struct Case {
        const char* name;
        // Depth at the left edge of the green quad, before slope and bias.
        float z;
        // Depth grows by this much per pixel to the right, for the slope-scaled bias.
        float slope;
        // Added to the depth as it stands, in depth units: -0.1 takes 0.55 to 0.45.
        float bias;
        // Multiplied by the steepest change of depth per pixel, so it has no effect where slope is
        // zero.
        float slopeScale;
        bool green;
    };
    // The sloped rows run from 0.3 at the left edge to 0.3 + 4 * 0.025 = 0.4 at the right, in
    // front of 0.5 throughout. A scale of 12 adds 12 * 0.025 = 0.3, which gives 0.6 to 0.7, behind
    // throughout, so the whole target has one colour in either case.
    const Case cases[] = {
        {"no bias, behind", 0.55f, 0.0f, 0.0f, 0.0f, false},
        {"negative bias brings it in front", 0.55f, 0.0f, -0.1f, 0.0f, true},
        {"positive bias sends it behind", 0.45f, 0.0f, 0.1f, 0.0f, false},
        {"no bias, in front", 0.45f, 0.0f, 0.0f, 0.0f, true},
        {"slope scale on a flat quad does nothing", 0.45f, 0.0f, 0.0f, 8.0f, true},
        {"slope scale on a sloped quad sends it behind", 0.3f, 0.025f, 0.0f, 12.0f, false},
        {"sloped quad without bias is in front", 0.3f, 0.025f, 0.0f, 0.0f, true},
    };
    MakeTarget(4, 4, D3DFMT_A8R8G8B8, true);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0), D3D_OK);
        // Both biases go back to zero before the red quad, because the previous row's values are
        // still set and would move the reference depth away from 0.5.
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(0.0f)), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(0.0f)), D3D_OK);
        DrawTriangles(Quad(0.0f, 0.0f, 4.0f, 4.0f, 0.5f, kRed));
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(c.bias)), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(c.slopeScale)), D3D_OK);
        // The quad starts flat at depth z, and the loop below tilts it by editing the vertices. At
        // x = -1 the added depth is 0 and at x = 1 it is 4 * slope, which over 4 pixels makes one
        // slope per pixel.
        std::vector<ColourVertex> quad = Quad(0.0f, 0.0f, 4.0f, 4.0f, c.z, kGreen);
        for (ColourVertex& v : quad) {
            // x runs -1..1 over 4 pixels.
            v.z += c.slope * (v.x + 1.0f) * 2.0f;
        }
        DrawTriangles(quad);
        // The inner rectangle is the whole target, so the last colour given to RectImage never
        // appears. A single pixel on the wrong side of the depth test fails the row.
        EXPECT_EQ(ReadTarget(), RectImage(4, 4, 0, 0, 4, 4, c.green ? kGreen : kRed, kRed));
    }
}

TEST_F(DrawStateTest, SeparateAlphaBlendsAlphaApart) {
    // Target (alpha 0x80, blue), source (alpha 0x40, red) blended SRCALPHA / INVSRCALPHA: the
    // colour is the same in every case, the alpha follows the alpha states only when separate.
    struct Case {
        const char* name;
        // In the FALSE row the alpha factors are still set to ZERO and ONE. Had they been used,
        // the result would be 0x80 and not 0x70.
        BOOL separate;
        D3DBLEND source;
        D3DBLEND dest;
        D3DBLENDOP op;
        // Expected target alpha. With the colour factors it is 0x40 * 64/255 + 0x80 * 191/255,
        // about 16 + 96 = 112, or 0x70. REVSUBTRACT takes the source from the target: 0x80 - 0x40
        // = 0x40.
        int alpha;
    };
    const Case cases[] = {
        {"not separate: the colour factors", FALSE, D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLENDOP_ADD, 0x70},
        {"separate: keep the target's", TRUE, D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLENDOP_ADD, 0x80},
        {"separate: the source's", TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x40},
        {"separate: target less source", TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0x40},
    };
    MakeTarget(2, 2);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    // The colour factors are set once, outside the loop, so any change in red or blue between rows
    // would have to come from the alpha states.
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x800000FF, 1.0f, 0), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, c.separate), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_SRCBLENDALPHA, c.source), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_DESTBLENDALPHA, c.dest), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_BLENDOPALPHA, c.op), D3D_OK);
        DrawTriangles(Quad(0.0f, 0.0f, 2.0f, 2.0f, 0.5f, 0x40FF0000));
        // Pixels are laid out as ARGB from the top byte down. Source alpha 0x40 is 64/255, so red
        // ends at 255 * 64/255 = 64 (0x40) and blue at 255 * 191/255 = 191 (0xBF). The tolerance
        // of 1 leaves room for rounding in the blender.
        for (const std::uint32_t pixel : ReadTarget()) {
            EXPECT_NEAR(static_cast<int>(pixel >> 24), c.alpha, 1);
            EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0x40, 1);
            EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0xBF, 1);
        }
    }
}

TEST_F(DrawStateTest, AlphaTestFollowsItsStatesFromDrawToDraw) {
    // A quad of alpha 0x80 over blue, the same draw each time: the device keeps a program with
    // the test and one without, so turning the test off and on again, or changing its function
    // or reference, must show in the very next draw.
    struct Case {
        const char* name;
        BOOL enabled;
        D3DCMPFUNC func;
        DWORD ref;
        // Whether the quad's alpha, 0x80, satisfies func against ref; with the test off it is
        // drawn whatever the two say.
        bool drawn;
    };
    // The order of the rows matters. The second and third change nothing but the enable state, and
    // the fourth nothing but the reference, from 0x90 to 0x70, so a device that kept using the
    // previous draw's program or reference would fail there.
    const Case cases[] = {
        {"greater than 0x90: fails", TRUE, D3DCMP_GREATER, 0x90, false},
        {"test off: drawn", FALSE, D3DCMP_GREATER, 0x90, true},
        {"on again: fails", TRUE, D3DCMP_GREATER, 0x90, false},
        {"greater than 0x70: passes", TRUE, D3DCMP_GREATER, 0x70, true},
        {"never: fails", TRUE, D3DCMP_NEVER, 0x00, false},
        {"always: drawn", TRUE, D3DCMP_ALWAYS, 0xFF, true},
        {"less than 0x90: passes", TRUE, D3DCMP_LESS, 0x90, true},
    };
    MakeTarget(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, c.enabled), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_ALPHAFUNC, c.func), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_ALPHAREF, c.ref), D3D_OK);
        DrawTriangles(Quad(0.0f, 0.0f, 2.0f, 2.0f, 0.5f, 0x80FF0000));
        // Blending is not enabled in this test, so a quad that passes is stored with its own
        // alpha, 0x80, and does not mix with the blue.
        EXPECT_EQ(ReadTarget(), RectImage(2, 2, 0, 0, 2, 2, c.drawn ? 0x80FF0000 : kBlue, kBlue));
    }
}

TEST_F(DrawStateTest, MirrorOnceMirrorsThenClampsOrIsReported) {
    // A texture of two texels (red, green) point-sampled across 8 pixels for u -2..2: mirrored
    // once, u -0.75 reads green like +0.75; clamped it would read red.
    MakeTarget(8, 1);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    const std::uint32_t texels[2] = {kRed, kGreen};
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The texture is a single row of two texels, so one copy fills it and the row pitch does not
    // come into it.
    std::memcpy(locked.pBits, texels, sizeof(texels));
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    // Screen x -0.5..7.5 and y -0.5..0.5, as clip coordinates: texels line up with pixels.
    const float x0 = -1.0f - 0.125f;
    const float x1 = 1.0f - 0.125f;
    // Each pixel spans 0.5 in u, with centres at -1.75, -1.25, -0.75, -0.25, 0.25, 0.75, 1.25 and
    // 1.75. None falls on a texel border, so point sampling has one clear answer for each pixel.
    const std::vector<TexturedVertex> quad = {{x0, 2.0f, 0.5f, -2, 0}, {x1, 2.0f, 0.5f, 2, 0},
                                              {x0, -2.0f, 0.5f, -2, 0}, {x1, 2.0f, 0.5f, 2, 0},
                                              {x1, -2.0f, 0.5f, 2, 0},  {x0, -2.0f, 0.5f, -2, 0}};

    // Only the sampler call is captured. Whether it printed anything decides below which of the
    // two pictures is expected.
    testing::internal::CaptureStderr();
    ASSERT_EQ(mDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRRORONCE), D3D_OK);
    const std::string report = testing::internal::GetCapturedStderr();
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(mDevice->SetTexture(0, texture), D3D_OK);
    DrawTexturedTriangles(quad);
    // Mirroring once samples at the absolute value of u and clamps beyond 1: 0.25 lands in the red
    // texel, 0.75 and above in the green one. Clamping sends all negative u to the red edge, so
    // the two pictures differ in the first three pixels.
    const std::vector<std::uint32_t> mirrored = {kGreen, kGreen, kGreen, kRed, kRed, kGreen, kGreen, kGreen};
    const std::vector<std::uint32_t> clamped = {kRed, kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen};
    if (report.empty()) {
        EXPECT_EQ(ReadTarget(), mirrored);
    } else {
        // State 1 is D3DSAMP_ADDRESSU and value 5 is D3DTADDRESS_MIRRORONCE.
        EXPECT_NE(report.find("sampler state 1 = 0x5 is recorded but not applied"), std::string::npos) << report;
        EXPECT_EQ(ReadTarget(), clamped);
    }
    texture->Release();
}

TEST_F(DrawStateTest, FirstUseOfAValueNotAppliedIsReportedOnce) {
    MakeTarget(2, 2);
    const PALETTEENTRY entries[256] = {};
    testing::internal::CaptureStderr();
    // FALSE is the D3D default for fog and prints nothing. The first TRUE prints a line and the
    // repeated TRUE adds none, so the three calls leave one line.
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_FOGENABLE, FALSE), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_FOGENABLE, TRUE), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_FOGENABLE, TRUE), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_WRAP9, 1), D3D_OK);
    EXPECT_EQ(mDevice->SetSamplerState(1, D3DSAMP_SRGBTEXTURE, TRUE), D3D_OK);
    // The two palette calls share a single line in the expected text.
    EXPECT_EQ(mDevice->SetPaletteEntries(3, entries), D3D_OK);
    EXPECT_EQ(mDevice->SetCurrentTexturePalette(3), D3D_OK);
    // Applied ones are not reported.
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(0.25f)), D3D_OK);
    const std::string report = testing::internal::GetCapturedStderr();
    // The whole text is compared, so an extra line, a missing one or a different order fails. The
    // numbers are the D3D enum values: 28 is D3DRS_FOGENABLE, 199 is D3DRS_WRAP9 and 11 is
    // D3DSAMP_SRGBTEXTURE.
    EXPECT_EQ(report, "d3d9: render state 28 = 0x1 is recorded but not applied\n"
                      "d3d9: render state 199 = 0x1 is recorded but not applied\n"
                      "d3d9: sampler state 11 = 0x1 is recorded but not applied\n"
                      "d3d9: texture palettes are recorded but not applied\n");
}

TEST_F(DrawStateTest, StatesTheFixedPathDoesNotDrawWithAreReported) {
    MakeTarget(2, 2);
    testing::internal::CaptureStderr();
    // D3D's defaults are applied: nothing to report.
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_POINTSIZE, FloatBits(1.0f)), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_COLORWRITEENABLE2, 0xF), D3D_OK);
    EXPECT_EQ(std::string(testing::internal::GetCapturedStderr()), "");

    testing::internal::CaptureStderr();
    // The texture factor appears twice with different values, yet the expected text holds only the
    // first: a state is reported once, not once for each value. Write mask 3 is reported for the
    // value 0 because its default is 0xF.
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } unapplied[] = {
        {D3DRS_TEXTUREFACTOR, 0x80FF0000}, {D3DRS_VERTEXBLEND, 1},       {D3DRS_POINTSIZE, FloatBits(4.0f)},
        {D3DRS_COLORWRITEENABLE2, 0x1},    {D3DRS_COLORWRITEENABLE3, 0}, {D3DRS_TEXTUREFACTOR, 0x12345678},
    };
    for (const auto& set : unapplied) {
        EXPECT_EQ(mDevice->SetRenderState(set.state, set.value), D3D_OK);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "d3d9: render state 60 = 0x80FF0000 is recorded but not applied\n"
              "d3d9: render state 151 = 0x1 is recorded but not applied\n"
              "d3d9: render state 154 = 0x40800000 is recorded but not applied\n"
              "d3d9: render state 191 = 0x1 is recorded but not applied\n"
              "d3d9: render state 192 = 0x0 is recorded but not applied\n");

    // The fixed path modulates the stage-0 texture by the vertex colour: another combine is
    // reported at the first draw that would use it, once.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(mDevice->SetTexture(0, texture), D3D_OK);
    // Stage 0 modulates colour by default but takes alpha from its first argument, so alpha has to
    // be set to modulate as well before the stage matches what the fixed path does.
    ASSERT_EQ(mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), D3D_OK);
    testing::internal::CaptureStderr();
    DrawTexturedTriangles(TexturedTargetQuad(0.0f));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "modulate is applied";
    // Two departures in two stages: stage 0 no longer modulates colour, and stage 1, which is
    // disabled by default, now takes part.
    ASSERT_EQ(mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
    ASSERT_EQ(mDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    testing::internal::CaptureStderr();
    const std::string recorded = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    DrawTexturedTriangles(TexturedTargetQuad(0.0f));
    // The second draw uses the same combine and must add nothing to the captured text.
    DrawTexturedTriangles(TexturedTargetQuad(0.0f));
    EXPECT_EQ(recorded, "") << "reported when drawn, not when set";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "d3d9: texture stage 0 state 1 = 0x2 is recorded but not applied\n"
              "d3d9: texture stage 1 state 1 = 0x4 is recorded but not applied\n");
    texture->Release();
}
