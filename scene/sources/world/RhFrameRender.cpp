// The render of the current world into the display's open frame. The display plays the sessions
// back in ascending order: clear (0), geometry (2, 3), particles (5), shadow volumes (7), the 2D
// layer (11), frame effects (13).

#include "RhFrameInterface.h"

#include "RhFrameState.h"
#include "RhWorld.h"
#include "camera/RhCamera.h"
#include "kernel/TsDpyRaster.h"
#include "light/RhLight.h"
#include "managers/TsDpyManager.h"
#include "managers/TsProfManager.h"
#include "objects/TsFrameClear.h"
#include "objects/TsFrameFx.h"
#include "scene/RhScene.h"

namespace {

constexpr std::uint8_t kClearSession = 0;
constexpr std::uint8_t kSceneSession = 1;
constexpr std::uint8_t kShadowPassSession = 12;
constexpr std::uint8_t kShadowVolumeSession = 7;
constexpr std::uint8_t kFrameFxSession = 13;
// Display light 0 is the ambient one; scene light i is display light i + 1.
constexpr unsigned kDisplayLightCpt = 3;

void Clear(TsFrameClear* const inClear, std::uint32_t inColor) {
    // A connected profiling tool sees its frames cleared red.
    if (ProfManager::IsConnected()) {
        // Just the top byte, red, is replaced: 0x20408000 becomes 0xFF408000.
        inColor = (inColor & 0x00FFFFFFu) | 0xFF000000u;
    }
    inClear->SetColor(inColor);
    // The session is chosen before Draw, which is given none of its own; 0 is the lowest, so the
    // clear plays before the rest.
    DpyManager::SetSession(kClearSession);
    DpyManager::Draw(inClear);
}

void SetLights(const RhWorld& inWorld, const RhScene& inScene, const float inT) {
    const ts::math::Vec4 black(0.0f, 0.0f, 0.0f, 0.0f);
    const ts::math::Vec3 none(0.0f, 0.0f, 0.0f);
    // Blackened first, so a display light that the scene does not fill this time keeps nothing
    // from an earlier frame.
    for (unsigned i = 0; i < kDisplayLightCpt; ++i) {
        DpyManager::SetLight(i, &black, &none);
    }
    for (std::uint32_t i = 0; i < inScene.lights.size(); ++i) {
        RhLight* const light = inScene.lights[i];
        // A null entry still uses up its number: with lights {null, B}, display light 1 stays
        // black and B goes to 2.
        if (light == nullptr) {
            continue;
        }
        // Brought to the frame's time before its matrix, intensity and colour are read.
        light->update(inT);
        const ts::math::Matrix& world = light->GetWorldMatrix();
        // The direction is the negated third row of the world matrix: an identity matrix gives (0,
        // 0, -1).
        const ts::math::Vec3 direction(-world.m[2][0], -world.m[2][1], -world.m[2][2]);
        const float k = light->intensity;
        // Colour (1, 0.5, 0) at intensity 2 gives (2, 1, 0, 2): the fourth component carries the
        // intensity, and nothing is clamped here.
        const ts::math::Vec4 color(light->color.x * k, light->color.y * k, light->color.z * k, k);
        // The display refuses numbers past its last light.
        DpyManager::SetLight(i + 1, &color, &direction);
    }
    // Scene lights start at display light 1, so the ambient slot blackened above is filled here.
    DpyManager::SetLight(0, &inWorld.ambient, nullptr);
}

void DrawShadows(const RhWorld& inWorld, RhScene& ioScene) {
    DpyManager::SetSession(kShadowPassSession);
    RhDrawable* first = nullptr;
    RhDrawable* last = nullptr;
    const int index = ioScene.shadowLightIndex;
    // The index is a public field, so both ends are checked: with two lights, 0 and 1 draw
    // shadows, while -1 or 2 draws none.
    if (index >= 0 && std::uint32_t(index) < ioScene.lights.size()) {
        ioScene.DrawShadow(inWorld.GetCamera(), ioScene.lights[std::uint32_t(index)], kShadowVolumeSession, &first,
                           &last);
    }
}

void DrawFrameFx(RhWorld& ioWorld) {
    TsFrameFx* const frameFx = ioWorld.GetFrameFx();
    if (frameFx == nullptr) {
        return;
    }
    // The mask is sent only after a change. A world without the object has returned above and
    // stays dirty.
    if (ioWorld.IsDirty()) {
        // A refused mask is not retried until the mask changes again.
        frameFx->SetEffects(ioWorld.GetEffects());
        ioWorld.ClearDirty();
    }
    DpyManager::SetSession(kFrameFxSession);
    DpyManager::Draw(frameFx);
}

} // namespace

namespace rh::frame {

void Render(const float inT, const float) {
    FrameState& state = State();
    DpyManager::BeginFrame();
    const float viewport[4] = {0.0f, 0.0f, float(DpyManager::GetRasterWidth(DPYR_IN_FRAME)),
                               float(DpyManager::GetRasterHeight(DPYR_IN_FRAME))};
    DpyManager::SetView(nullptr, nullptr, nullptr, viewport);
    DpyManager::SetTarget(DPYR_IN_FRAME);
    if (state.mFrameClear != nullptr) {
        Clear(state.mFrameClear, state.clearColor);
    }
    RhWorld* const world = state.mWorld;
    // Without a world the frame is left open with just the clear queued.
    if (world == nullptr) {
        return;
    }
    RhCamera* const camera = world->GetCamera();
    // The camera is brought to time t, its matrices are updated and its view applied before
    // anything of the scene is queued. Without a camera the full-frame view set above stays, and
    // the scene is drawn with a null camera.
    if (camera != nullptr) {
        camera->Update(inT);
        camera->UpdateMatrices(inT);
        camera->ApplyView();
    }
    DpyManager::SetSession(kSceneSession);
    RhScene* const scene = world->GetScene();
    if (scene != nullptr) {
        if (scene->lights.size() != 0) {
            SetLights(*world, *scene, inT);
        }
        scene->Draw(camera, inT);
        if (scene->CastsShadow()) {
            DrawShadows(*world, *scene);
        }
    }
    // Reached without a scene too, so the effects of an empty world are still drawn.
    DrawFrameFx(*world);
}

} // namespace rh::frame
