// The 3D engine end to end: the stack started through the kit's system binding, the demo arena of
// the game data with the demo figure idling in it and a fountain of particles, seen through the
// arena's camera orbiting it, in the engine's main window, for "--frames N" frames (1/60 s apart)
// or until the window is closed. "--dump FILE" writes the last frame as a TGA file.

#include "DemoApplication.h"
#include "DemoOptions.h"
#include "ViewerOrbit.h"

#include "body/BodyCap.h"
#include "body/RhBody.h"
#include "camera/RhCamera.h"
#include "core/TsCore.h"
#include "core/TsCore_Math.h"
#include "core/TsCore_Param.h"
#include "managers/TsDpyManager.h"
#include "object/RhRef.h"
#include "particle/RhParticle.h"
#include "particle/RhParticleEmitterPoint.h"
#include "particle/RhParticleSystem.h"
#include "resources/TsRscUID.h"
#include "scene/RhScene.h"
#include "win32/Sleep.h"
#include "world/RhFrameInterface.h"
#include "world/RhWorld.h"

#include <cstdio>
#include <string>

namespace {

using ts::math::Vec3;

constexpr DWORD kFrameMilliseconds = 10;
constexpr float kSecondsPerFrame = 1.0f / 60.0f;
const Vec3 kFountain(3.5f, 0.5f, -3.5f);
const Vec3 kFigurePlace(0.0f, 0.0f, 3.0f);

// What the viewer adds to the arena, and the world that shows it.
struct Viewer {
    BodyCap figureCap;
    RhRef<RhWorld> world;
    RhRef<RhScene> scene;
    RhRef<RhParticleSystem> particles;
    RhRef<RhParticleEmitterPoint> fountain;
};

bool MakeScene(Viewer& ioViewer) {
    ioViewer.scene.attach(RhScene::CreateFromUID(ts::UIDFromName("arena\\arena.scn")));
    RhScene* const scene = ioViewer.scene.get();
    if (scene == nullptr || scene->cameras.size() == 0) {
        std::fprintf(stderr, "scene_viewer: the arena or its camera is missing from the game data\n");
        return false;
    }
    ioViewer.figureCap.setBodyMdl("figure\\figure.bdy");
    ioViewer.figureCap.setAnimCount(1);
    ioViewer.figureCap.setAnim(0, "attente");
    RhBody* const figure = ioViewer.figureCap.createBody();
    if (figure == nullptr) {
        std::fprintf(stderr, "scene_viewer: the demo figure is missing from the game data\n");
        return false;
    }
    figure->location = kFigurePlace;
    figure->SetDirty();
    figure->playBonesGroupAnim(0, true, 1.0f, 0.0f, 0);
    scene->drawables.push_back(figure);

    ioViewer.particles.create();
    ioViewer.fountain.create();
    ioViewer.fountain->location = kFountain;
    ioViewer.fountain->SetDirty();
    ioViewer.particles->SetAgent(0, ioViewer.fountain.get());
    const std::uint32_t group = ioViewer.particles->CreateGroup();
    ioViewer.particles->SetGroupAgents(group, 1, 0);
    RhParticle* const sparks = RhParticle::Create();
    if (sparks == nullptr) {
        return false;
    }
    sparks->setSystem(ioViewer.particles.get(), group);
    scene->drawables.push_back(sparks);

    ioViewer.world.create();
    ioViewer.world->ambient = ts::math::Vec4(0.3f, 0.3f, 0.3f, 1.0f);
    ioViewer.world->setCamera(scene->cameras[0]);
    ioViewer.world->SetScene(scene);
    rh::frame::SetWorld(ioViewer.world.get());
    rh::frame::SetClearColor(0x20, 0x28, 0x38);
    return true;
}

void Orbit(RhCamera& ioCamera, const float inT) {
    const viewer::CameraPlace place = viewer::OrbitAt(inT);
    ioCamera.location = place.location;
    ioCamera.rotation = place.rotation;
    ioCamera.SetDirty();
}

void DrawFrame(RhCamera& ioCamera, const float inT) {
    Orbit(ioCamera, inT);
    rh::frame::Render(inT, kSecondsPerFrame);
    DpyManager::EndFrame();
    DpyManager::FlushFrame(true, false);
    DpyManager::SyncFrame();
}

// Frames drawn, or -1 when the scene could not be made.
long Run(SystemTarsel& ioSystem, const long inLimit, const std::string& inDumpPath) {
    Viewer viewer;
    long frames = -1;
    if (MakeScene(viewer)) {
        frames = 0;
        while ((inLimit == demo::kRunUntilClosed || frames < inLimit) && ioSystem.update() == 0) {
            DrawFrame(*viewer.world->GetCamera(), float(frames) * kSecondsPerFrame);
            ++frames;
            SleepEx(kFrameMilliseconds, FALSE);
        }
        if (!inDumpPath.empty() && !DpyManager::SaveFrameTGA(inDumpPath.c_str())) {
            std::fprintf(stderr, "scene_viewer: the frame could not be written to \"%s\"\n", inDumpPath.c_str());
            frames = -1;
        }
    }
    // The bodies go before the capsule that built them.
    rh::frame::SetWorld(nullptr);
    viewer.world.reset();
    viewer.scene.reset();
    DpyManager::SyncFrame();
    DpyManager::FlushGarbager();
    return frames;
}

} // namespace

void GameMain() {
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, 640);
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, 480);
    const char* commandLine = "";
    ts::core::GetStringParam(ts::core::PR_COMMAND_LINE, &commandLine);
    const long limit = demo::FrameLimit("scene_viewer", commandLine);
    const std::string dumpPath = demo::OptionValue(commandLine, "--dump");
    DemoApplication application;
    const int started = SystemTarsel::initStatic();
    if (started != 0) {
        std::fprintf(stderr, "scene_viewer: the engine binding could not start (%d)\n", started);
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
    SystemTarsel& system = application.adoptSystem(new SystemTarsel);
    if (system.init() != 0) {
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
    const long frames = Run(system, limit, dumpPath);
    std::fprintf(stderr, "scene_viewer: %ld frames drawn\n", frames);
    if (frames < 0) {
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
}
