// The device's start, state, reset protocol and adapter queries.

#include "HrdwFixture.h"

#include "src/Kernel/PC/TsHrdw_Device.h"
#include "src/Kernel/PC/TsHrdw_Stream.h"
#include "testing/ReportCapture.h"
#include "win32/DesktopWindow.h"
#include "win32/RegistryTestHooks.h"

#include <algorithm>

namespace {

class HrdwDeviceTest : public HrdwFixture {};

bool Reported(const tstest::ReportCapture& capture, const std::string& text) {
    const std::vector<std::string> errors = capture.Errors();
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

// The baseline that GetRunningMode must class as 3. The value-initialised struct leaves the other
// caps at zero, and 0x23FF contains the D3DPBLENDCAPS_BLENDFACTOR bit, so a table row can change
// one field and show what that field alone decides.
D3DCAPS9 FullCaps() {
    D3DCAPS9 caps = {};
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps.ZCmpCaps = D3DPCMPCAPS_LESSEQUAL;
    caps.MaxStreams = 4;
    caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps.SrcBlendCaps = 0x23FF;
    caps.AlphaCmpCaps = D3DPCMPCAPS_LESSEQUAL;
    caps.StencilCaps = D3DSTENCILCAPS_KEEP;
    caps.MaxSimultaneousTextures = 2;
    caps.NumSimultaneousRTs = 2;
    return caps;
}

} // namespace

TEST_F(HrdwDeviceTest, WindowedStartMakesASmallBackBufferOnTheDesktop) {
    // GetAdapterCount() is one past the last index, so this start asks for an adapter that does
    // not exist and must fall back to adapter 0.
    ASSERT_TRUE(Hrdw::Init(Hrdw::GetAdapterCount(), nullptr, false, 640, 480, false));
    EXPECT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_OK);
    EXPECT_EQ(Hrdw::gDevice.adapter, 0u);
    EXPECT_FALSE(Hrdw::IsFullscreen());
    // The 640 x 480 request applies to fullscreen. A windowed start reports a size of 0 x 0, while
    // the device itself holds a 16 x 16 back buffer.
    EXPECT_EQ(Hrdw::GetBackBufferWidth(), 0u);
    EXPECT_EQ(Hrdw::GetBackBufferHeight(), 0u);
    const D3DPRESENT_PARAMETERS& parameters = Hrdw::gDevice.presentParameters;
    EXPECT_EQ(parameters.BackBufferWidth, 16u);
    EXPECT_EQ(parameters.BackBufferHeight, 16u);
    EXPECT_EQ(parameters.hDeviceWindow, GetDesktopWindow());
    EXPECT_EQ(parameters.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_TRUE(Hrdw::Shut());
    EXPECT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_NONE);
}

TEST_F(HrdwDeviceTest, AFailedStartLeavesNothingForTheNextUpdate) {
    // The rows stop Init for different reasons. In each, the factory pointer must be null and the
    // state DEVICE_NONE afterwards, or the next UpdateDeviceState would work on a half-started
    // device.
    struct Case {
        const char* name;
        void (*inject)();
        bool fullscreen;
        const char* report; // null for a silent failure
    };
    const Case cases[] = {
        {"no factory", [] { d3d9::InjectFailure(d3d9::Call::Direct3DCreate9, E_FAIL); }, false, nullptr},
        {"no caps for either device type",
         [] {
             // One injected failure is used up by one call, so two are queued; with a single one
             // the query for the second device type would succeed.
             d3d9::InjectFailure(d3d9::Call::GetDeviceCaps, E_FAIL);
             d3d9::InjectFailure(d3d9::Call::GetDeviceCaps, E_FAIL);
         },
         false, nullptr},
        {"no 32-bit textures",
         [] {
             const D3DFORMAT formats[] = {D3DFMT_R5G6B5};
             d3d9::SetAcceptedFormats(formats, 1);
         },
         false, "32bpp texture not supported !"},
        {"no device", [] { d3d9::InjectFailure(d3d9::Call::CreateDevice, D3DERR_NOTAVAILABLE); }, false,
         "Creation of DX device has failed !"},
        {"a size listed at 75 Hz only",
         [] {
             // The wanted size exists at 75 Hz and the 60 Hz entry has another size, so no entry
             // satisfies both size and rate.
             const D3DDISPLAYMODE modes[] = {{640, 480, 75, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}};
             d3d9::SetDisplayModes(modes, 2);
         },
         true, "No matching fullscreen display mode found !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d3d9::ResetTestHooks();
        c.inject();
        tstest::ReportCapture capture;
        EXPECT_FALSE(Hrdw::Init(0, nullptr, c.fullscreen, 640, 480, false));
        EXPECT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_NONE);
        EXPECT_EQ(Hrdw::gDevice.d3d, nullptr);
        if (c.report != nullptr) {
            EXPECT_TRUE(Reported(capture, c.report)) << capture.Output();
        } else {
            EXPECT_EQ(capture.Questions(), 0);
        }
        // Init's own reports are discarded here, so the question count below belongs to
        // UpdateDeviceState alone.
        capture.Clear();
        Hrdw::UpdateDeviceState();
        EXPECT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_NONE);
        EXPECT_EQ(capture.Questions(), 0);
        EXPECT_TRUE(Hrdw::Shut());
    }
}

TEST_F(HrdwDeviceTest, FullscreenAcceptsAnUnknownRefreshRate) {
    // The 640 x 480 entry has rate 0, a rate that is not known. Init must take it, and
    // GetRefreshRate must hand the 0 on unchanged.
    const D3DDISPLAYMODE modes[] = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {640, 480, 0, D3DFMT_X8R8G8B8}};
    d3d9::SetDisplayModes(modes, 2);
    ASSERT_TRUE(Hrdw::Init(0, nullptr, true, 640, 480, false));
    EXPECT_TRUE(Hrdw::IsFullscreen());
    EXPECT_EQ(Hrdw::GetBackBufferWidth(), 640u);
    EXPECT_EQ(Hrdw::GetBackBufferHeight(), 480u);
    EXPECT_EQ(Hrdw::GetRefreshRate(), 0u);
    // Extra window targets belong to windowed mode: in fullscreen CreateTarget returns -1 and
    // SetTarget refuses.
    EXPECT_EQ(Hrdw::CreateTarget(GetDesktopWindow(), 0, 0), -1);
    EXPECT_FALSE(Hrdw::SetTarget(0));
}

TEST_F(HrdwDeviceTest, DeviceStateFollowsTheCooperativeLevel) {
    struct Case {
        Hrdw::DeviceState from;
        HRESULT level;
        Hrdw::DeviceState to;
    };
    using Hrdw::DEVICE_LOST;
    using Hrdw::DEVICE_NEEDS_RESET;
    using Hrdw::DEVICE_OK;
    // Three results decide the new state whatever the old one was: D3DERR_DEVICELOST,
    // D3DERR_DEVICENOTRESET and D3D_OK. The rows with E_FAIL and D3DERR_DRIVERINTERNALERROR expect
    // the old state back, so an unrelated error neither loses nor revives the device.
    const Case cases[] = {
        {DEVICE_LOST, D3DERR_DEVICELOST, DEVICE_LOST},
        {DEVICE_LOST, D3DERR_DEVICENOTRESET, DEVICE_NEEDS_RESET},
        {DEVICE_LOST, D3D_OK, DEVICE_OK},
        {DEVICE_LOST, E_FAIL, DEVICE_LOST},
        {DEVICE_OK, D3DERR_DEVICELOST, DEVICE_LOST},
        {DEVICE_OK, D3DERR_DEVICENOTRESET, DEVICE_NEEDS_RESET},
        {DEVICE_OK, D3D_OK, DEVICE_OK},
        {DEVICE_OK, E_FAIL, DEVICE_OK},
        {DEVICE_NEEDS_RESET, D3DERR_DEVICELOST, DEVICE_LOST},
        {DEVICE_NEEDS_RESET, D3DERR_DEVICENOTRESET, DEVICE_NEEDS_RESET},
        {DEVICE_NEEDS_RESET, D3D_OK, DEVICE_OK},
        {DEVICE_NEEDS_RESET, E_FAIL, DEVICE_NEEDS_RESET},
        {DEVICE_LOST, D3DERR_DRIVERINTERNALERROR, DEVICE_LOST},
        {DEVICE_OK, D3DERR_DRIVERINTERNALERROR, DEVICE_OK},
        {DEVICE_NEEDS_RESET, D3DERR_DRIVERINTERNALERROR, DEVICE_NEEDS_RESET},
    };
    InitWindowed();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " on 0x" << std::hex << c.level);
        Hrdw::gDevice.state = c.from;
        d3d9::SetCooperativeLevel(c.level);
        Hrdw::UpdateDeviceState();
        EXPECT_EQ(Hrdw::GetDeviceState(), c.to);
    }
}

TEST_F(HrdwDeviceTest, ResetReleasesThenRecreatesTargetsAndRasters) {
    InitWindowed();
    // frame owns three device objects, a colour texture, a depth surface and a second texture;
    // plain owns one texture. The call list after the reset is made of these and the target's swap
    // chain.
    const Hrdw::RasterId frame = Hrdw::CreateRaster(8, 8, 32, 32, true);
    const Hrdw::RasterId plain = Hrdw::CreateRaster(4, 4, 16, 0, false);
    const Hrdw::TargetId target = Hrdw::CreateTarget(MakeWindow(64, 48), 0, 0);
    ASSERT_GE(frame, 0);
    ASSERT_GE(plain, 0);
    // EndScene presents through the bound target, and the loss is noticed on that present, so a
    // target must be set first.
    ASSERT_TRUE(Hrdw::SetTarget(target));

    // Lost on present, then resettable, then reset.
    d3d9::SetCooperativeLevel(D3DERR_DEVICELOST);
    ASSERT_TRUE(Hrdw::BeginScene());
    EXPECT_FALSE(Hrdw::EndScene());
    EXPECT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_LOST);
    d3d9::SetCooperativeLevel(D3DERR_DEVICENOTRESET);
    Hrdw::UpdateDeviceState();
    ASSERT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_NEEDS_RESET);
    // Forgets the creation and present calls, so the list compared below holds the reset alone.
    TakeCalls();
    EXPECT_TRUE(Hrdw::ResetDevice());
    // Direct3D 9 refuses Reset while default-pool resources or extra swap chains exist, so the
    // releases must come before it. The chain goes first, then frame's three objects, then plain's
    // texture, and the objects come back in the same order.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"ReleaseSwapChain", "ReleaseTexture", "ReleaseSurface", "ReleaseTexture",
                                        "ReleaseTexture", "Reset", "CreateAdditionalSwapChain", "CreateTexture",
                                        "CreateDepthStencilSurface", "CreateTexture", "CreateTexture"}));
    // A successful ResetDevice does not touch the state. UpdateDeviceState moves it to DEVICE_OK
    // once the cooperative level reads D3D_OK, so a caller needs both calls in this order.
    EXPECT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_NEEDS_RESET);
    Hrdw::UpdateDeviceState();
    EXPECT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_OK);

    // The rasters work again, with their sizes and depth.
    int depthBits = 0;
    int stencilBits = 0;
    Hrdw::GetRasterDepthInfo(frame, nullptr, &depthBits, &stencilBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);
    ASSERT_TRUE(Hrdw::SetRaster(frame, true, false));
    Hrdw::ClearRaster(Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH | Hrdw::CLEAR_STENCIL, 0xFF336699, 1.0f);
    EXPECT_EQ(ReadPixels(frame), std::vector<std::uint32_t>(64, 0xFF336699));
    EXPECT_EQ(Hrdw::GetTargetWidth(target), 64);
    EXPECT_EQ(Hrdw::GetTargetHeight(target), 48);
    ASSERT_TRUE(Hrdw::BeginScene());
    EXPECT_TRUE(Hrdw::EndScene());

    // No creator makes default-pool buffers, so a reset never has to refill one.
    for (const Hrdw::VertexBufferRecord& record : Hrdw::vertexBufferA.records) {
        EXPECT_TRUE(record.VB == nullptr || record.pool != D3DPOOL_DEFAULT);
    }
}

TEST_F(HrdwDeviceTest, AFailedResetIsReportedAndTriedAgain) {
    InitWindowed();
    const Hrdw::RasterId raster = Hrdw::CreateRaster(4, 4, 32, 0, false);
    d3d9::SetCooperativeLevel(D3DERR_DEVICENOTRESET);
    Hrdw::UpdateDeviceState();
    // This failure is used up by the first ResetDevice. The second call below meets no fault and
    // must recover without another start.
    d3d9::InjectFailure(d3d9::Call::Reset, D3DERR_DRIVERINTERNALERROR);
    {
        tstest::ReportCapture capture;
        EXPECT_FALSE(Hrdw::ResetDevice());
        EXPECT_TRUE(Reported(capture, "Assert has failed on hr == D3D_OK"));
        EXPECT_NE(capture.Output().find("D3D Error: Internal driver error., No : 0x88760827"), std::string::npos);
    }
    EXPECT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_NEEDS_RESET);
    EXPECT_TRUE(Hrdw::ResetDevice());
    Hrdw::UpdateDeviceState();
    EXPECT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_OK);
    // Binding the raster shows that the failed attempt did not lose the record needed to recreate
    // it.
    EXPECT_TRUE(Hrdw::SetRaster(raster, false, false));
}

TEST_F(HrdwDeviceTest, AResultWithoutATextIsLoggedByItsCode) {
    InitWindowed();
    d3d9::SetCooperativeLevel(D3DERR_DEVICENOTRESET);
    Hrdw::UpdateDeviceState();
    // 0x8876ABCD has no error text here, so the log must fall back to the bare hexadecimal code.
    d3d9::InjectFailure(d3d9::Call::Reset, static_cast<HRESULT>(0x8876ABCDu));
    tstest::ReportCapture capture;
    EXPECT_FALSE(Hrdw::ResetDevice());
    EXPECT_TRUE(Reported(capture, "Assert has failed on hr == D3D_OK"));
    EXPECT_NE(capture.Output().find("D3D Error No : 0x8876abcd\n"), std::string::npos) << capture.Output();
    // The form with a colon belongs to results that have a text, so it must be absent here.
    EXPECT_EQ(capture.Output().find("D3D Error:"), std::string::npos) << capture.Output();
}

TEST_F(HrdwDeviceTest, RunningModeClassifiesTheCaps) {
    struct Case {
        const char* change;
        void (*apply)(D3DCAPS9&);
        Hrdw::RunningMode mode;
    };
    // A row's result is the highest mode whose demands still hold: three streams or pixel shader
    // 1.4 miss a demand of mode 2 and give 1, while missing T&L or LESSEQUAL depth gives 0. For
    // the stencil, KEEP or TWOSIDED alone is enough for 3, INVERT alone is not.
    const Case cases[] = {
        {"none", [](D3DCAPS9&) {}, 3},
        {"one render target", [](D3DCAPS9& c) { c.NumSimultaneousRTs = 1; }, 2},
        {"no blend factor", [](D3DCAPS9& c) { c.SrcBlendCaps &= ~D3DPBLENDCAPS_BLENDFACTOR; }, 2},
        {"no alpha test", [](D3DCAPS9& c) { c.AlphaCmpCaps = 0; }, 2},
        {"invert only", [](D3DCAPS9& c) { c.StencilCaps = D3DSTENCILCAPS_INVERT; }, 2},
        {"two-sided only", [](D3DCAPS9& c) { c.StencilCaps = D3DSTENCILCAPS_TWOSIDED; }, 3},
        {"one texture", [](D3DCAPS9& c) { c.MaxSimultaneousTextures = 1; }, 2},
        {"three streams", [](D3DCAPS9& c) { c.MaxStreams = 3; }, 1},
        {"pixel shader 1.4", [](D3DCAPS9& c) { c.PixelShaderVersion = D3DPS_VERSION(1, 4); }, 1},
        {"no hardware T&L", [](D3DCAPS9& c) { c.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT; }, 0},
        {"no LESSEQUAL depth", [](D3DCAPS9& c) { c.ZCmpCaps = D3DPCMPCAPS_LESS; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        D3DCAPS9 caps = FullCaps();
        c.apply(caps);
        d3d9::SetCaps(&caps);
        EXPECT_EQ(Hrdw::GetRunningMode(0), c.mode);
    }
    d3d9::SetCaps(nullptr);
    EXPECT_EQ(Hrdw::GetRunningMode(0), 3);
    d3d9::InjectFailure(d3d9::Call::GetDeviceCaps, E_FAIL);
    EXPECT_EQ(Hrdw::GetRunningMode(0), -1);
    EXPECT_STREQ(Hrdw::GetRunningModeName(-1), "unknow");
    EXPECT_STREQ(Hrdw::GetRunningModeName(3), "full");
    // GetRunningMode is used here without Init, and its queries must not leave a factory in
    // gDevice.
    EXPECT_EQ(Hrdw::gDevice.d3d, nullptr);
}

TEST_F(HrdwDeviceTest, FullscreenModesAreProbedAndMatched) {
    struct Case {
        std::vector<D3DDISPLAYMODE> modes;
        int width, height;
        bool probed;
        bool found;
        int bestWidth, bestHeight;
    };
    const auto mode = [](const UINT w, const UINT h, const UINT hz) {
        return D3DDISPLAYMODE{w, h, hz, D3DFMT_X8R8G8B8};
    };
    // ProbeFullscreen wants the exact size at 60 Hz. FindBestFullscreen also takes rate 0 and
    // returns the smallest size that covers the request, whatever the list order: 640 x 480
    // against 1024 x 768 and 800 x 600 gives 800 x 600 both ways round. A 75 Hz entry does not
    // count for either.
    const Case cases[] = {
        {{mode(640, 480, 60), mode(800, 600, 60)}, 640, 480, true, true, 640, 480},
        {{mode(800, 600, 60), mode(1024, 768, 60)}, 640, 480, false, true, 800, 600},
        {{mode(1024, 768, 60), mode(800, 600, 60)}, 640, 480, false, true, 800, 600},
        {{mode(640, 480, 75)}, 640, 480, false, false, 0, 0},
        {{mode(640, 480, 0)}, 640, 480, false, true, 640, 480},
        {{mode(1280, 1024, 60), mode(640, 480, 60)}, 1024, 768, false, true, 1280, 1024},
        {{}, 640, 480, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modes.size() << " modes for " << c.width << "x" << c.height);
        // Never null, which would restore the display's own modes.
        const D3DDISPLAYMODE none = {};
        d3d9::SetDisplayModes(c.modes.empty() ? &none : c.modes.data(), UINT(c.modes.size()));
        EXPECT_EQ(Hrdw::ProbeFullscreen(0, c.width, c.height), c.probed);
        // Starting at -1 shows that a failed search still writes 0 to both outputs.
        int width = -1;
        int height = -1;
        EXPECT_EQ(Hrdw::FindBestFullscreen(0, c.width, c.height, &width, &height), c.found);
        EXPECT_EQ(width, c.bestWidth);
        EXPECT_EQ(height, c.bestHeight);
    }
}

TEST_F(HrdwDeviceTest, MaximumValidationIsWarnedOfOnceAndOnlyWhenFullyOn) {
    // The warning depends on the three values together: FullDebug at 0 or EnableDebugging absent
    // keeps it quiet, and 1, 2, 3 brings it, so values other than 1 count as on.
    struct Case {
        DWORD values[3]; // LoadDebugRuntime, EnableDebugging, FullDebug; ~0 for absent
        int warnings;    // over two starts
    };
    // The warning comes once a run, so the case that warns comes last.
    const Case cases[] = {
        {{1, 1, 0}, 0},
        {{1, ~0u, 1}, 0},
        {{1, 2, 3}, 1},
    };
    const char* const names[] = {"LoadDebugRuntime", "EnableDebugging", "FullDebug"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values[0] << " " << c.values[1] << " " << c.values[2]);
        win32::ClearRegistry();
        for (int i = 0; i < 3; ++i) {
            // An absent value is left out of the registry rather than written as 0, so both ways
            // of being off are covered.
            if (c.values[i] != ~0u) {
                win32::SetRegistryDword("SOFTWARE\\Microsoft\\Direct3D", names[i], c.values[i]);
            }
        }
        win32::SetRegistryDword("SOFTWARE\\Microsoft\\Direct3D\\Drivers", "SoftwareOnly", 0x2A);
        tstest::ReportCapture capture;
        // Both starts run under one capture, so a repeated warning would be counted as 2.
        for (int start = 0; start < 2; ++start) {
            ASSERT_TRUE(Hrdw::Init(0, nullptr, false, 640, 480, false));
            Hrdw::Shut();
        }
        const std::string& output = capture.Output();
        int warnings = 0;
        // The search resumes one character past the last hit; otherwise it would find the same
        // warning forever.
        for (std::size_t at = output.find("Maximum debug validation"); at != std::string::npos;
             at = output.find("Maximum debug validation", at + 1)) {
            ++warnings;
        }
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_NE(output.find("DpyManager: D3D: SoftwareOnly (2ah)"), std::string::npos);
    }
}
