/*
 * Builds a scene from a model resource and passes drawing, shadow and animation-range calls on to
 * its nodes. LoadFromModel loads what the entries name, makes a frame per entry by the class of
 * its model, ties it to an earlier entry's frame where a parent is given, then copies transform
 * and animation. The cameras, lights and drawables lists hold the references that clear gives
 * back, and bodies, geometries and empty nodes share the drawables list. Drawing and shadows go
 * through that list, while the animation range takes in all three.
 */
#include "RhScene.h"

#include "body/RhBody.h"
#include "camera/RhPlayerCamera.h"
#include "core/RhReport.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_LibC.h"
#include "core/TsCore_Math.h"
#include "geometry/RhGeometry.h"
#include "light/RhPlayerLight.h"
#include "load/RhLoad.h"
#include "load/RhLoadModel.h"
#include "load/RhLoader.h"
#include "managers/TsRscManager.h"
#include "model/RhBodyMdlImage.h"
#include "model/RhCameraMdlImage.h"
#include "model/RhGeometryMdlImage.h"
#include "model/RhLightMdlImage.h"
#include "model/RhSceneMdl.h"
#include "resources/TsAnim.h"

#include <cstring>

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

// The class of the UID in the archive's table; 0 for 0 or a UID not in it.
RscClassUID ClassOf(const RscUID inUID) {
    std::uint32_t info[8] = {};
    return inUID != 0 && RscManager::GetRscInfo(inUID, info) ? info[1] : 0;
}

// Loads every model and animation the entries name, synchronously.
void LoadEntries(const RhSceneMdl& inModel) {
    RhLoad* const load = RhLoad::Create();
    if (load == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < inModel.GetNbEntries(); ++i) {
        load->Load(inModel.GetEntries()[i].modelUID);
        load->Load(inModel.GetEntries()[i].animUID);
    }
    // Blocks until the loader is idle, since LoadFromModel creates the nodes from these resources
    // right after.
    rh::load::WaitUntilIdle();
    load->Release();
}

void CopyTransform(const rh::mdl::SceneMdlEntry& inEntry, RhFrame* const ioFrame) {
    ioFrame->location = ts::math::Vec3(inEntry.location[0], inEntry.location[1], inEntry.location[2]);
    ioFrame->rotation =
        ts::math::Quat(inEntry.rotation[0], inEntry.rotation[1], inEntry.rotation[2], inEntry.rotation[3]);
    ioFrame->scale = ts::math::Vec3(inEntry.scale[0], inEntry.scale[1], inEntry.scale[2]);
    ts::math::Matrix local;
    // The size comes from the destination, so the entry's matrix must have the same extent and
    // layout.
    std::memcpy(local.m, inEntry.matrix, sizeof(local.m));
    ioFrame->SetLocalMatrix(local);
    ioFrame->SetDirty();
}

} // namespace

std::uint32_t RhScene::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhScene* RhScene::Create() {
    return Initialised(new RhScene());
}

RhScene* RhScene::CreateFromUID(const RscUID inUID) {
    return CreateFromModelUID<RhScene, RhSceneMdl>(inUID, &LoadFromModel);
}

RhScene* RhScene::LoadFromModel(const RhSceneMdl* const inModel) {
    if (inModel == nullptr) {
        return nullptr;
    }
    const std::uint32_t entryCpt = inModel->GetNbEntries();
    if (entryCpt != 0) {
        LoadEntries(*inModel);
    }
    RhScene* const scene = Create();
    // Past this check a scene is returned whatever happens to single entries: one that fails
    // becomes an empty node or is left out.
    if (scene == nullptr) {
        return nullptr;
    }
    // The frames made so far and their depths, in entry order, for the parent look-ups; the scene's
    // lists hold the frames.
    ts::vector<RhFrame*> frames;
    ts::vector<std::uint32_t> depths;
    for (std::uint32_t i = 0; i < entryCpt; ++i) {
        const rh::mdl::SceneMdlEntry& entry = inModel->GetEntries()[i];
        RhFrame* frame = nullptr;
        switch (ClassOf(entry.modelUID)) {
        case rh::mdl::kBodyMdlClassUID:
            if (RhBody* const body = RhBody::CreateFromUID(entry.modelUID)) {
                // No AddRef here or in the cases below: the reference from creation passes to the
                // list, and clear releases it.
                scene->drawables.push_back(body);
                frame = body;
            }
            break;
        case rh::mdl::kGeometryMdlClassUID:
            if (RhGeometry* const geometry = RhGeometry::CreateFromUID(entry.modelUID)) {
                scene->drawables.push_back(geometry);
                frame = geometry;
            }
            break;
        case rh::mdl::kCameraMdlClassUID:
            if (RhPlayerCamera* const camera = RhPlayerCamera::CreateFromUID(entry.modelUID)) {
                scene->cameras.push_back(camera);
                frame = camera;
            }
            break;
        case rh::mdl::kLightMdlClassUID:
            if (RhPlayerLight* const light = RhPlayerLight::CreateFromUID(entry.modelUID)) {
                scene->lights.push_back(light);
                frame = light;
            }
            break;
        default:
            break;
        }
        if (frame == nullptr) {
            // A UID of 0 gets an empty node without a report; a nonzero one arrives here when its
            // class is unknown or its creation failed.
            if (entry.modelUID != 0) {
                char text[96];
                ts::libc::Sprintf(text, sizeof(text), "entry %u, model 0x%08X not made, an empty node instead", i,
                                  entry.modelUID);
                rh::report::DataFault("RhScene::LoadFromModel", text);
            }
            RhDrawable* const empty = RhDrawable::Create();
            TS_ASSERT(empty);
            if (empty == nullptr) {
                // Both lists must keep one element per entry, as parents are found by entry index;
                // children of this null frame become roots.
                frames.push_back(nullptr);
                depths.push_back(0);
                continue;
            }
            scene->drawables.push_back(empty);
            frame = empty;
        }
        frame->nodeId = entry.nameUID;
        std::uint32_t depth = 0;
        // Only an earlier entry can be a parent, so no cycle can form. Entry 5 naming parent 7,
        // itself or a negative index stays a root.
        if (entry.parent >= 0 && std::uint32_t(entry.parent) < i && frames[std::uint32_t(entry.parent)] != nullptr) {
            depth = depths[std::uint32_t(entry.parent)] + 1;
            // A root has depth 0, its child 1; a depth equal to kMaxNodeDepth is still linked.
            if (depth > kMaxNodeDepth) {
                char text[96];
                ts::libc::Sprintf(text, sizeof(text), "entry %u nested deeper than %u parents, left a root", i,
                                  kMaxNodeDepth);
                rh::report::DataFault("RhScene::LoadFromModel", text);
                // Its own children then start again at depth 1 and stay linked to it.
                depth = 0;
            } else {
                frame->SetParent(frames[std::uint32_t(entry.parent)]);
            }
        }
        frames.push_back(frame);
        depths.push_back(depth);
        CopyTransform(entry, frame);
        if (entry.animUID != 0) {
            TsAnim* anim = TsAnim::Create(entry.animUID);
            frame->setTsAnim(anim);
            // Gives back the reference from Create after the frame has been handed the animation.
            ts::SafeRelease(&anim);
        }
    }
    frames.free();
    depths.free();
    return scene;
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
    // A lambda, because std::min is an overloaded template that cannot be passed to Fold by name
    // alone.
    const auto pick = [](const float a, const float b) { return std::min(a, b); };
    // The scene's own range seeds the result, so a scene with empty lists returns it unchanged; an
    // own start of 0 with a light at -2 and a camera at 3 gives -2.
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
            // The result is ignored: a node that draws nothing, such as a particle group without
            // particles, must not stop the ones after it.
            drawable->Draw(inCamera, inT);
        }
    }
    return true;
}

bool RhScene::CastsShadow() const {
    // Stops at the first caster; an empty list casts none.
    return std::any_of(drawables.begin(), drawables.end(),
                       [](const RhDrawable* const drawable) { return drawable != nullptr && drawable->CastsShadow(); });
}

void RhScene::DrawShadow(RhCamera* const inCamera, RhLight* const inLight, const std::uint8_t inSession,
                         RhDrawable** const ioFirst, RhDrawable** const ioLast) {
    for (RhDrawable* const drawable : drawables) {
        // Tested per node, since CastsShadow on the scene is already true when a single node
        // casts.
        if (drawable != nullptr && drawable->CastsShadow()) {
            // The same two pointers go to each caster in turn, so a node sees what the ones before
            // it left there.
            drawable->DrawShadow(inCamera, inLight, inSession, ioFirst, ioLast);
        }
    }
}
