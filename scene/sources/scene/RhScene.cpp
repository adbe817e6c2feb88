#include "scene/RhScene.h"

#include "camera/RhCamera.h"
#include "light/RhLight.h"

#include <algorithm>

namespace {

template <typename T> void ReleaseAll(ts::vector<T*>* const ioList) {
    for (T*& node : *ioList) {
        ts::SafeRelease(&node);
    }
    ioList->free();
}

// Folds the nodes' slot values into value with pick (std::min or std::max).
template <typename T, typename Pick>
float Fold(float value, const ts::vector<T*>& inList, float (RhFrame::*const inGet)() const, const Pick pick) {
    for (const T* const node : inList) {
        if (node != nullptr) {
            value = pick(value, (node->*inGet)());
        }
    }
    return value;
}

} // namespace

RhScene* RhScene::Create() {
    return Initialised(new RhScene());
}

bool RhScene::Init() {
    if (!RhDrawable::Init()) {
        return false;
    }
    shadowLightIndex = 0;
    return true;
}

void RhScene::Shut() {
    clear();
    RhDrawable::Shut();
}

void RhScene::clear() {
    ReleaseAll(&cameras);
    ReleaseAll(&lights);
    ReleaseAll(&drawables);
}

float RhScene::GetAnimStart() const {
    const auto pick = [](const float a, const float b) { return std::min(a, b); };
    float start = RhDrawable::GetAnimStart();
    start = Fold(start, lights, &RhFrame::GetAnimStart, pick);
    start = Fold(start, cameras, &RhFrame::GetAnimStart, pick);
    return Fold(start, drawables, &RhFrame::GetAnimStart, pick);
}

float RhScene::GetAnimEnd() const {
    const auto pick = [](const float a, const float b) { return std::max(a, b); };
    float end = RhDrawable::GetAnimEnd();
    end = Fold(end, lights, &RhFrame::GetAnimEnd, pick);
    end = Fold(end, cameras, &RhFrame::GetAnimEnd, pick);
    return Fold(end, drawables, &RhFrame::GetAnimEnd, pick);
}

bool RhScene::Draw(RhCamera* const inCamera, const float inT) {
    for (RhDrawable* const drawable : drawables) {
        if (drawable != nullptr) {
            drawable->Draw(inCamera, inT);
        }
    }
    return true;
}

bool RhScene::CastsShadow() const {
    return std::any_of(drawables.begin(), drawables.end(),
                       [](const RhDrawable* const drawable) { return drawable != nullptr && drawable->CastsShadow(); });
}

void RhScene::DrawShadow(RhCamera* const inCamera, RhLight* const inLight, const std::uint8_t inSession,
                         RhDrawable** const ioFirst, RhDrawable** const ioLast) {
    for (RhDrawable* const drawable : drawables) {
        if (drawable != nullptr && drawable->CastsShadow()) {
            drawable->DrawShadow(inCamera, inLight, inSession, ioFirst, ioLast);
        }
    }
}
