/*
 * Holds a scene and a camera by reference, owns the frame-effect object, and records effect
 * switches as a bit mask. Enabling or disabling goes through SetEffects, which raises the dirty
 * flag on a change; the render then hands the mask over and lowers the flag. Animation range
 * queries pass to the scene.
 */
#include "RhWorld.h"

#include "camera/RhCamera.h"
#include "core/TsCore_Assert.h"
#include "objects/TsFrameFx.h"
#include "scene/RhScene.h"

#include <iterator>

namespace {

constexpr const char* kEffectNames[] = {"DFOG", "DOF", "BLOOM", "BLUR"};

std::uint32_t EffectBit(const int inEffect) {
    // The cast comes before the modulo, so a negative number still gives a valid shift: 33 maps to
    // bit 1 and -1 to bit 31.
    return std::uint32_t(1) << (std::uint32_t(inEffect) % 32);
}

} // namespace

std::uint32_t RhWorld::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhWorld* RhWorld::Create() {
    return Initialised(new RhWorld());
}

bool RhWorld::Init() {
    if (!RhObject::Init()) {
        return false;
    }
    // A null result does not fail Init: the render skips the effects of a world without the
    // object.
    frameFx = TsFrameFxBase::Create();
    effects = 0;
    dirty = false;
    ambient = ts::math::Vec4(0.5f, 0.5f, 0.5f, 1.0f);
    return true;
}

void RhWorld::Shut() {
    scene.reset();
    camera.reset();
    ts::SafeRelease(&frameFx);
    RhObject::Shut();
}

bool RhWorld::SetScene(RhScene* const inScene) {
    if (inScene == scene.get()) {
        return true;
    }
    // Cleared while this reference still keeps it alive.
    if (scene.get() != nullptr) {
        scene->clear();
    }
    scene.reset(inScene);
    return true;
}

float RhWorld::GetAnimStart() const {
    return scene.get() != nullptr ? scene->GetAnimStart() : 0.0f;
}

float RhWorld::GetAnimEnd() const {
    return scene.get() != nullptr ? scene->GetAnimEnd() : 0.0f;
}

void RhWorld::SetEffects(const std::uint32_t inEffects) {
    // Enabling an effect that is already on leaves the flag alone, so it causes no new hand-over
    // at the render.
    if (inEffects != effects) {
        effects = inEffects;
        dirty = true;
    }
}

void RhWorld::EnableEffect(const int inEffect) {
    SetEffects(effects | EffectBit(inEffect));
}

void RhWorld::DisableEffect(const int inEffect) {
    SetEffects(effects & ~EffectBit(inEffect));
}

bool RhWorld::IsEffectEnabled(const int inEffect) const {
    return (effects & EffectBit(inEffect)) != 0;
}

const char* RhWorld::GetEffectName(const int inEffect) const {
    if (inEffect < 0 || inEffect >= int(std::size(kEffectNames))) {
        return nullptr;
    }
    return kEffectNames[inEffect];
}

void RhWorld::setCamera(RhCamera* const inCamera) {
    camera.reset(inCamera);
}
