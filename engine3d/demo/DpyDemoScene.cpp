#include "DpyDemoScene.h"

#include "core/TsCore.h"
#include "core/TsCore_Color.h"
#include "core/TsCore_Math.h"
#include "kernel/TsHrdwRaster.h"
#include "managers/TsDpyManager.h"
#include "managers/TsRscManager.h"
#include "objects/TsDpyObject.h"
#include "objects/TsDpyState.h"
#include "objects/TsGeomShader.h"
#include "objects/TsLightmapShader.h"
#include "objects/TsShadowingShader.h"
#include "resources/TsMesh.h"
#include "resources/TsRscUID.h"
#include "resources/TsSkelAnim.h"
#include "resources/TsSkeleton.h"
#include "resources/TsSurface.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kMeshName = "meshes\\flag.msh";
constexpr const char* kSkeletonName = "meshes\\flag.skl";
constexpr const char* kAnimName = "meshes\\flag_wave.ska";
constexpr const char* kBoxName = "meshes\\shadowbox.msh";
constexpr const char* kPanelName = "meshes\\bakedpanel.msh";
constexpr int kLoadSteps = 1000;
constexpr std::uint32_t kCullClockwise = 0x1000;
// The way the sunlight goes: left, down and away from the camera, so that the box's shadow falls
// on the floor left of it and its front face is sunlit.
const ts::math::Vec3 kSunVector(-0.5f, -0.4f, 0.77f);

// Stands in for the frame clear: colour and depth of the current target.
class ClearObject final : public TsDpyObjectOf<TsDpyObject> {
public:
    bool Draw() override {
        Hrdw::ClearRaster(Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH, DpyDemoScene::kClearColour, 1.0f);
        return true;
    }
};

bool LoadResources() {
    RscManager::PrefetchQ request;
    request.uids.push_back(ts::UIDFromName(kMeshName));
    request.uids.push_back(ts::UIDFromName(kAnimName));
    request.uids.push_back(ts::UIDFromName(kBoxName));
    request.uids.push_back(ts::UIDFromName(kPanelName));
    if (!RscManager::AddPrefetchQ(&request)) {
        return false;
    }
    for (int i = 0; i < kLoadSteps && request.state == RscManager::PQ_QUEUED; ++i) {
        ts::core::Update();
        RscManager::Update(10.0f);
    }
    return request.state == RscManager::PQ_DONE;
}

TsSurface* MakeQuad() {
    TsSurface* const surface = TsSurface::Create(4, SURF_POSITION | SURF_COLOR);
    if (surface == nullptr || !surface->Begin(0)) {
        return surface;
    }
    const float l = float(DpyDemoScene::kQuadLeft);
    const float t = float(DpyDemoScene::kQuadTop);
    const float r = float(DpyDemoScene::kQuadRight);
    const float b = float(DpyDemoScene::kQuadBottom);
    const float corners[4][3] = {{l, t, 0.0f}, {r, t, 0.0f}, {l, b, 0.0f}, {r, b, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        surface->Color(DpyDemoScene::kQuadColour, ts::color::FORMAT_ARGB);
        surface->Vertex(corners[i], i == 0);
    }
    surface->End();
    return surface;
}

// A grey floor right of the flag and below it, under the shadow box.
TsSurface* MakeFloor() {
    TsSurface* const surface = TsSurface::Create(4, SURF_POSITION | SURF_COLOR);
    if (surface == nullptr || !surface->Begin(0)) {
        return surface;
    }
    const float y = DpyDemoScene::kFloorHeight;
    const float corners[4][3] = {{-1.0f, y, 8.0f}, {7.0f, y, 8.0f}, {-1.0f, y, 1.0f}, {7.0f, y, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        surface->Color(DpyDemoScene::kFloorColour, ts::color::FORMAT_ARGB);
        surface->Vertex(corners[i], i == 0);
    }
    surface->End();
    return surface;
}

// The i-th of n places in a square grid before the camera, two units apart.
ts::math::Matrix GridPlace(const int inIndex, const int inCount) {
    const int side = int(std::ceil(std::sqrt(float(inCount))));
    const float x = float(inIndex % side) - 0.5f * float(side - 1);
    const float y = float(inIndex / side) - 0.5f * float(side - 1);
    ts::math::Matrix world;
    ts::math::MatrixTranslation(&world, 2.0f * x, 2.0f * y - 1.0f, 2.0f * float(side - 1));
    return world;
}

} // namespace

bool DpyDemoScene::Create() {
    if (!RscManager::OpenBigFile("BIGFILE_DX") || !LoadResources()) {
        std::fprintf(stderr, "dpy_demo: the archive BIGFILE_DX of the working folder cannot be loaded\n");
        return false;
    }
    mesh = TsMesh::Create(ts::UIDFromName(kMeshName));
    skeleton = TsSkeleton::Create(ts::UIDFromName(kSkeletonName));
    anim = TsSkelAnim::Create(ts::UIDFromName(kAnimName));
    if (mesh == nullptr || skeleton == nullptr || anim == nullptr) {
        std::fprintf(stderr, "dpy_demo: the flag, its skeleton or its animation is missing\n");
        return false;
    }
    mesh->LoadSubMeshBitmaps();
    skeleton->InitState(&states);
    skeleton->InitTarget(&target);
    anim->MapSkeleton(skeleton);
    Pose(0.0f);
    if (!mesh->MapSkeleton(skeleton->GetNbBones(), skeleton->GetBoneUIDs(), &target.skinTR[0])) {
        std::fprintf(stderr, "dpy_demo: the flag does not fit its skeleton\n");
        return false;
    }
    meshShader = TsGeomShader::Create(mesh);
    box = TsMesh::Create(ts::UIDFromName(kBoxName));
    boxShader = TsGeomShader::Create(box);
    boxShadow = TsShadowingShaderBase::Create(box);
    panel = TsMesh::Create(ts::UIDFromName(kPanelName));
    panelShader = TsLightmapShader_Mesh::Create(panel);
    floor = MakeFloor();
    floorShader = TsGeomShader::Create(floor);
    quad = MakeQuad();
    quadShader = TsGeomShader::Create(quad);
    clear = ts::NewDpyObject<ClearObject>();
    if (meshShader == nullptr || quadShader == nullptr || clear == nullptr || boxShader == nullptr ||
        boxShadow == nullptr || floorShader == nullptr || panelShader == nullptr) {
        std::fprintf(stderr, "dpy_demo: the display objects cannot be made\n");
        return false;
    }
    floorShader->SetKickCount(4);
    // The box's data leaves its states off: it is drawn and written to depth like the flag.
    boxShader->GetDpyState(0)->SetFlags(DSF_COLOR_WRITE | DSF_DEPTH_WRITE | DSF_DEPTH_TEST);
    // Its faces are wound for the scene's right-handed camera; this left-handed one mirrors them.
    boxShader->GetDpyState(0)->SetMode(kCullClockwise);
    quadShader->EnableFlags(SHF_PIXEL_ORTHO);
    quadShader->SetKickCount(4);
    quadShader->GetDpyState(0)->DisableFlags(DSF_DEPTH_TEST | DSF_DEPTH_WRITE);
    ts::math::MatrixPerspectiveLH(&projection, ts::math::kHalfPi, DpyManager::GetAspectRatio(), 0.5f, 100.0f);
    return true;
}

void DpyDemoScene::Release() {
    DpyManager::SyncFrame();
    ts::SafeRelease(&clear);
    ts::SafeRelease(&quadShader);
    ts::SafeRelease(&meshShader);
    ts::SafeRelease(&boxShadow);
    ts::SafeRelease(&boxShader);
    ts::SafeRelease(&panelShader);
    ts::SafeRelease(&floorShader);
    DpyManager::FlushGarbager();
    ts::SafeRelease(&quad);
    ts::SafeRelease(&floor);
    ts::SafeRelease(&box);
    ts::SafeRelease(&panel);
    if (mesh != nullptr) {
        mesh->UnmapSkeleton();
        mesh->ReleaseSubMeshBitmaps();
    }
    ts::SafeRelease(&mesh);
    ts::SafeRelease(&anim);
    ts::SafeRelease(&skeleton);
}

void DpyDemoScene::Pose(const float inSeconds) {
    const float length = anim->GetEndTime() - anim->GetStartTime();
    const float t = length > 0.0f ? anim->GetStartTime() + std::fmod(inSeconds, length) : anim->GetStartTime();
    anim->ComputeState(t, &states[0]);
    skeleton->ComputeTarget(&target, &states);
}

// The box on the floor, casting its shadow onto the floor away from the sun: the only caster,
// so it clears the stencil and darkens.
void DpyDemoScene::DrawShadowScene() {
    ts::math::Matrix world;
    ts::math::MatrixIdentity(&world);
    DpyManager::SetWorldTR(&world);
    DpyManager::Draw(floorShader);
    ts::math::MatrixTranslation(&world, 4.0f, kFloorHeight + 0.5f, 2.5f);
    DpyManager::SetWorldTR(&world);
    DpyManager::Draw(boxShader);
    boxShadow->SetFlags(TsShadowingShader::FLAG_SIDES | TsShadowingShader::FLAG_NEAR_CAP |
                        TsShadowingShader::FLAG_FAR_CAP | TsShadowingShader::FLAG_CLEAR |
                        TsShadowingShader::FLAG_DARKEN);
    boxShadow->SetLight(TsShadowingShader::LIGHT_DIRECTIONAL, &kSunVector, 0.001f, 50.0f);
    DpyManager::SetSession(7);
    DpyManager::Draw(boxShadow);
    DpyManager::SetSession(2);
}

// Left of the flag, at its height.
void DpyDemoScene::DrawBakedPanel() {
    ts::math::Matrix world;
    ts::math::MatrixTranslation(&world, -1.9f, 0.0f, 0.0f);
    DpyManager::SetWorldTR(&world);
    DpyManager::Draw(panelShader);
}

bool DpyDemoScene::Frame(const float inSeconds, const int inMeshCount) {
    if (!DpyManager::BeginFrame()) {
        return false;
    }
    DpyManager::SetSession(0);
    DpyManager::Draw(clear);
    if (inMeshCount > 0) {
        Pose(inSeconds);
        mesh->UpdateProcess();
        ts::math::Matrix view;
        ts::math::MatrixTranslation(&view, 0.0f, 0.0f, 3.0f);
        DpyManager::SetView(&view, &projection, nullptr, nullptr);
        const ts::math::Vec4 ambient(0.35f, 0.35f, 0.35f, 1.0f);
        const ts::math::Vec4 sun(1.0f, 0.95f, 0.8f, 1.0f);
        const ts::math::Vec4 none(0.0f, 0.0f, 0.0f, 1.0f);
        const ts::math::Vec3 away(0.0f, 0.0f, 1.0f);
        DpyManager::SetLight(0, &ambient, nullptr);
        DpyManager::SetLight(1, &sun, &kSunVector);
        DpyManager::SetLight(2, &none, &away);
        DpyManager::SetSession(2);
        DrawShadowScene();
        DrawBakedPanel();
        for (int i = 0; i < inMeshCount; ++i) {
            const ts::math::Matrix world = GridPlace(i, inMeshCount);
            DpyManager::SetWorldTR(&world);
            DpyManager::Draw(meshShader);
        }
        // The quad's vertices are pixels already.
        ts::math::Matrix identity;
        ts::math::MatrixIdentity(&identity);
        DpyManager::SetWorldTR(&identity);
        DpyManager::SetSession(11);
        DpyManager::Draw(quadShader);
    }
    DpyManager::EndFrame();
    return DpyManager::FlushFrame(true, false);
}
