// The graphics device alone: a coloured triangle drawn through a vertex buffer into a raster, shown
// in the engine's main window, for "--frames N" frames or until the window is closed. "--dump
// FILE" writes the last frame, read back from the raster, as a TGA file.
//
// The raster reaches the window as the display layer's frames do: drawn by the copy quad's
// programs onto the back buffer (Hrdw::CopyBackToFront).

#include "DemoOptions.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "kernel/TsHrdw.h"
#include "kernel/TsHrdwRaster.h"
#include "kernel/TsHrdwStream.h"
#include "kernel/TsHrdwTools.h"
#include "win32/Sleep.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kFrameMilliseconds = 10;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::uint32_t kClearColour = 0xFF203040;

struct Vertex {
    float x, y, z;
    std::uint32_t colour;
};

// Clockwise on screen, so that the default culling keeps it.
constexpr Vertex kTriangle[3] = {
    {0.0f, 0.75f, 0.5f, 0xFFFF0000},
    {0.75f, -0.75f, 0.5f, 0xFF00FF00},
    {-0.75f, -0.75f, 0.5f, 0xFF0000FF},
};

bool WriteTga(const char* const path, const std::vector<std::uint8_t>& pixels, const int width, const int height) {
    std::uint8_t header[18] = {};
    header[2] = 2; // uncompressed true colour
    header[12] = static_cast<std::uint8_t>(width & 0xFF);
    header[13] = static_cast<std::uint8_t>(width >> 8);
    header[14] = static_cast<std::uint8_t>(height & 0xFF);
    header[15] = static_cast<std::uint8_t>(height >> 8);
    header[16] = 32;
    header[17] = 32; // top-left origin
    std::FILE* const file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written =
        std::fwrite(header, sizeof(header), 1, file) == 1 && std::fwrite(pixels.data(), pixels.size(), 1, file) == 1;
    return std::fclose(file) == 0 && written;
}

class Scene {
public:
    bool Create(const HWND window) {
        mRaster = Hrdw::CreateRaster(kWidth, kHeight, 32, 32, false);
        mTarget = Hrdw::CreateTarget(window, 0, 0);
        mVertices = Hrdw::CreateVertexBuffer(sizeof(kTriangle), false);
        if (mRaster < 0 || mTarget < 0 || mVertices == 0 || !Hrdw::SetTarget(mTarget)) {
            return false;
        }
        void* const data = Hrdw::LockVertexBuffer(mVertices, 0, 0, Hrdw::LOCK_DISCARD);
        if (data == nullptr) {
            return false;
        }
        std::memcpy(data, kTriangle, sizeof(kTriangle));
        Hrdw::UnlockVertexBuffer(mVertices);
        Hrdw::BeginVertexDeclaration();
        Hrdw::AddToVertexDeclaration(0, 0, 2, 0, 0);   // FLOAT3 POSITION
        Hrdw::AddToVertexDeclaration(0, 12, 4, 10, 0); // D3DCOLOR COLOR
        mDeclaration = Hrdw::EndVertexDeclaration();
        Hrdw::SetFrameRaster(mRaster);
        return mDeclaration != 0;
    }

    void Release() {
        if (mVertices != 0) {
            Hrdw::ReleaseVertexBuffer(mVertices);
        }
        if (mTarget >= 0) {
            Hrdw::ReleaseTarget(mTarget);
        }
        if (mRaster >= 0) {
            Hrdw::ReleaseRaster(mRaster);
        }
    }

    void Draw() const {
        Hrdw::SetRaster(mRaster, false, false);
        Hrdw::SetDefaultStates();
        Hrdw::ClearRaster(Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH | Hrdw::CLEAR_STENCIL, kClearColour, 1.0f);
        Hrdw::SetVertexDeclaration(mDeclaration);
        Hrdw::SetVertexBuffer(mVertices, 0, 0, sizeof(Vertex));
        Hrdw::BeginScene();
        Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLELIST, 1, 0);
        Hrdw::CopyBackToFront();
        Hrdw::EndScene();
    }

    bool Dump(const char* const path) const {
        std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
        return Hrdw::ReadRaster(pixels.data(), mRaster) && WriteTga(path, pixels, kWidth, kHeight);
    }

private:
    Hrdw::RasterId mRaster = -1;
    Hrdw::TargetId mTarget = -1;
    Hrdw::VertexBufferId mVertices = 0;
    Hrdw::DeclId mDeclaration = 0;
};

HWND RenderWindow() {
    std::uintptr_t window = 0;
    ts::core::GetPointerParam(ts::core::PR_RENDER_WINDOW, &window);
    if (window == 0) {
        ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &window);
    }
    return reinterpret_cast<HWND>(window);
}

} // namespace

void GameMain() {
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, kWidth);
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, kHeight);
    const char* commandLine = "";
    ts::core::GetStringParam(ts::core::PR_COMMAND_LINE, &commandLine);
    const long limit = demo::FrameLimit("gfx_demo", commandLine);
    const std::string dumpPath = demo::OptionValue(commandLine, "--dump");
    if (!ts::core::Init()) {
        return;
    }
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, std::uint32_t(Hrdw::GetRunningMode(0)));
    Scene scene;
    if (!Hrdw::Init(0, RenderWindow(), false, kWidth, kHeight, false) || !scene.Create(RenderWindow())) {
        std::fprintf(stderr, "gfx_demo: the graphics device could not start\n");
        scene.Release();
        Hrdw::Shut();
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
    long frames = 0;
    while (limit == demo::kRunUntilClosed || frames < limit) {
        const std::uint32_t flags = ts::core::Update();
        if ((flags & (ts::core::QUIT | ts::core::CLOSE)) != 0) {
            break;
        }
        if (Hrdw::GetDeviceState() == Hrdw::DEVICE_OK) {
            scene.Draw();
        }
        ++frames;
        SleepEx(kFrameMilliseconds, FALSE);
    }
    const bool dumped = dumpPath.empty() || scene.Dump(dumpPath.c_str());
    std::fprintf(stderr, "gfx_demo: %ld frames drawn\n", frames);
    scene.Release();
    Hrdw::Shut();
    ts::core::Shutdown();
    if (!dumped) {
        std::fprintf(stderr, "gfx_demo: the frame could not be written to \"%s\"\n", dumpPath.c_str());
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
}
