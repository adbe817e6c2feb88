/*
 * Starts the resource, display and sound managers in that order and stops them in reverse, once
 * the kept instances are released. Text sources become resource images; OpenAndLoad packs these
 * with a root marker into an archive on disk, opens it and loads them, after which a test can hand
 * its instances to Keep. SceneModelTest wraps the same sequence with the model factories and the
 * loader, and can take its resources from a manifest.
 */
#include "SceneFixture.h"

#include "core/TsCore_File.h"
#include "core/TsCore_LibC.h"
#include "core/TsCore_Math.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "d3d9/TestHooks.h"
#include "dsound8/TestHooks.h"
#include "enginetesting/CoreModules.h"
#include "load/RhLoader.h"
#include "managers/TsDpyManager.h"
#include "managers/TsRscManager.h"
#include "managers/TsSndManager.h"
#include "model/RhModelFactories.h"
#include "objects/TsFrameClear.h"
#include "resources/TsAnim.h"
#include "resources/TsMesh.h"
#include "rscpack/AnimWriter.h"
#include "rscpack/Manifest.h"
#include "rscpack/MeshSource.h"
#include "rscpack/RawResource.h"
#include "win32/Message.h"
#include "win32/RegistryTestHooks.h"
#include "win32/Window.h"
#include "win32/WindowClass.h"

#include <cstdlib>
#include <fstream>

namespace {

// The name goes through ArchiveName here, so OpenAndLoad can compute the UID straight from
// resource.name.
rscpack::Resource Typed(const std::string& name, const RscClassUID classUID, std::vector<std::uint8_t> image) {
    rscpack::Resource resource;
    resource.name = rscpack::ArchiveName(name);
    resource.classUID = classUID;
    resource.image = std::move(image);
    return resource;
}

} // namespace

void SceneTest::SetUp() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(mCore.Started());
    ASSERT_TRUE(RscManager::Init());

    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, 3);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "SCENE";
    // The result is not checked; a class that cannot be used shows up as a null window below.
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, "SCENE", "scene", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // DpyManager::Init is passed no window handle, so the parameter is set before it.
    ts::core::SetPointerParam(ts::core::PR_MAIN_WINDOW, reinterpret_cast<std::uintptr_t>(window));
    ASSERT_TRUE(DpyManager::Init(0));

    // Chosen before SndManager::Init, so that the manager starts on the virtual output.
    dsound8::SetOutput(dsound8::Output::Virtual);
    ASSERT_TRUE(SndManager::Init());
}

void SceneTest::TearDown() {
    // Each entry carries the one reference Keep took over; they go before the display and sound
    // managers stop.
    for (TsInterface*& instance : mKept) {
        ts::SafeRelease(&instance);
    }
    SndManager::Shut();
    dsound8::ResetTestState();
    DpyManager::Shut();
    d3d9::ResetTestHooks();
    win32::ClearRegistry();
    RscManager::Shut();
}

rscpack::Resource SceneTest::AnimResource(const std::string& name, const std::string& source) {
    std::vector<std::uint8_t> image;
    std::string error;
    // EXPECT, because ASSERT cannot be used in a function that returns a value: a bad source fails
    // the test, but a resource still comes back.
    EXPECT_TRUE(rscpack::MakeAnimImageFromSource(rscpack::SplitSourceText(source), &image, &error)) << error;
    return Typed(name, TsAnim::kClassUID, std::move(image));
}

rscpack::Resource SceneTest::MeshResource(const std::string& name, const std::string& source) {
    rscpack::MeshSource mesh;
    std::vector<std::uint8_t> image;
    std::string error;
    EXPECT_TRUE(rscpack::ParseMeshSource(rscpack::SplitSourceText(source), &mesh, &error)) << error;
    EXPECT_TRUE(rscpack::WriteMeshImage(mesh, &image, &error)) << error;
    return Typed(name, TsMesh::kClassUID, std::move(image));
}

void SceneTest::OpenAndLoad(std::vector<rscpack::Resource> resources) {
    RscManager::PrefetchQ request;
    for (const rscpack::Resource& resource : resources) {
        // Collected before the root marker is added, so the marker is archived but not requested:
        // two resources give two UIDs and three archive entries.
        request.uids.push_back(ts::UIDFromName(resource.name.c_str()));
    }
    rscpack::Resource root;
    std::string error;
    ASSERT_TRUE(rscpack::MakeRawResource("_root.txt", {'r'}, &root, &error)) << error;
    resources.push_back(std::move(root));
    rscpack::Archive archive;
    ASSERT_TRUE(rscpack::BuildArchive(resources, &archive, &error)) << error;
    const std::string base = mFolder.Path(rscpack::kBaseName);
    ASSERT_TRUE(rscpack::WriteArchive(archive, base, &error)) << error;
    ASSERT_TRUE(RscManager::OpenBigFile(base.c_str()));
    // EXPECT lets the UID list be freed below even when loading fails.
    EXPECT_TRUE(RscManager::AtomPrefetch(nullptr, &request));
    request.uids.free();
}

// Takes over the caller's reference: nothing is added here, and TearDown releases it once. Null
// fails the test and is not stored.
void SceneTest::Keep(TsInterface* const inInstance) {
    EXPECT_NE(inInstance, nullptr);
    if (inInstance != nullptr) {
        mKept.push_back(inInstance);
    }
}

// The calls follow the order used by rh::frame::Render. The colour is whatever inClear already
// holds, and the frame is left open for further draws.
void SceneTest::BeginClearedFrame(TsFrameClear* const inClear) {
    ASSERT_TRUE(DpyManager::BeginFrame());
    const float viewport[4] = {0.0f, 0.0f, float(kWidth), float(kHeight)};
    ASSERT_TRUE(DpyManager::SetView(nullptr, nullptr, nullptr, viewport));
    ASSERT_TRUE(DpyManager::SetTarget(DPYR_IN_FRAME));
    ASSERT_TRUE(DpyManager::SetSession(0));
    ASSERT_TRUE(DpyManager::Draw(inClear));
}

void SceneModelTest::SetUp() {
    SceneTest::SetUp();
    // The base SetUp has started the resource manager by now, which has to run before the
    // factories are registered.
    ASSERT_TRUE(rh::model::RegisterFactories());
    rh::load::Init();
}

void SceneModelTest::TearDown() {
    DpyManager::SyncFrame();
    DpyManager::FlushGarbager();
    rh::load::Shutdown();
    // The factories go once the resource manager has let go of them, before memory stops.
    RscManager::Shut();
    rh::model::DeleteFactories();
    // This shuts the resource manager a second time, so RscManager::Shut has to accept a repeated
    // call.
    SceneTest::TearDown();
}

void SceneModelTest::OpenAndLoadManifest(const std::vector<SourceFile>& sources, const std::string& manifest) {
    for (const auto& [path, text] : sources) {
        // The stream is a temporary closed at the end of the statement, so the file is complete
        // before ReadManifest reads it.
        std::ofstream(mSources.Path(path), std::ios::binary) << text;
    }
    std::ofstream(mSources.Path("test.manifest")) << manifest;
    std::vector<rscpack::Resource> resources;
    std::string error;
    ASSERT_TRUE(rscpack::ReadManifest(mSources.Path("test.manifest"), &resources, &error)) << error;
    // The manifest needs no root line, as OpenAndLoad appends the marker.
    OpenAndLoad(std::move(resources));
}
