/*
 * Builds a drawable from a model's mesh, shader, morph targets and morph animations, and queues it
 * for display and for shadow passes. Draw samples the morph weights, writes them to the mesh's
 * slots, updates the frame and hands the shader to the display manager with the world matrix and
 * session set just before. DrawShadow does the same with the shadowing shader, using the world
 * matrix the last Update left. The link between an animation's targets and the mesh's slots is
 * worked out once per animation change and reused by later draws. Shader, mesh and animations are
 * held by counted references until Shut.
 */
#include "RhGeometry.h"

#include "camera/RhCamera.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_Math.h"
#include "light/RhLight.h"
#include "load/RhLoadModel.h"
#include "managers/TsDpyManager.h"
#include "model/RhGeometryMdl.h"
#include "objects/TsDpyState.h"
#include "objects/TsGeomShader.h"
#include "objects/TsLightmapShader.h"
#include "objects/TsShader.h"
#include "objects/TsShadowingShader.h"
#include "resources/TsMesh.h"
#include "resources/TsMeshDraw.h"
#include "resources/TsMorphAnim.h"
#include "resources/TsMorphTarget.h"

#include <algorithm>

namespace {

// Shader flag of geometry seen through a camera whose geometry flag is set.
constexpr std::uint32_t kCameraGeometryFlag = 0x80;
// Morph animations give their weights in percent.
constexpr float kWeightScale = 0.01f;

// The blend mode that multiplies the frame by the sub-mesh's colour.
constexpr std::uint32_t kMultiplyBlend = 0x1A000;

bool HasMultiplySubMesh(TsMesh* const inMesh) {
    TsMeshDraw* const draw = inMesh->GetDrawInterface();
    ts::rsc::MeshSubMesh subMesh{};
    for (std::uint32_t i = 0; i < inMesh->GetNbSubMeshes(); ++i) {
        // The mask drops the other state bits, so just the blend mode is compared. One match
        // settles the shader for the whole mesh.
        if (draw->GetSubMesh(&subMesh, i) && (subMesh.stateMode & DSM_BLEND_MASK) == kMultiplyBlend) {
            return true;
        }
    }
    return false;
}

} // namespace

std::uint32_t RhGeometry::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhGeometry* RhGeometry::Create() {
    return Initialised(new RhGeometry());
}

RhGeometry* RhGeometry::CreateFromUID(const RscUID inUID) {
    return CreateFromModelUID<RhGeometry, RhGeometryMdl>(inUID, &LoadFromModel);
}

RhGeometry* RhGeometry::LoadFromModel(const RhGeometryMdl* const inModel) {
    if (inModel == nullptr) {
        return nullptr;
    }
    // The references made here for the mesh and the shader belong to this function. SetShader
    // takes the geometry's own, and the releases at the end drop these, which also cleans up when
    // no geometry could be created.
    TsMesh* mesh = TsMesh::Create(inModel->GetMeshUID());
    if (mesh == nullptr) {
        return nullptr;
    }
    TsShader* shader = HasMultiplySubMesh(mesh) ? TsLightmapShader_Mesh::Create(mesh) : TsGeomShader::Create(mesh);
    if (shader == nullptr) {
        mesh->Release();
        return nullptr;
    }
    if (mesh->IsMorphable()) {
        const std::uint32_t targetCpt = inModel->GetNbMorphTargets();
        // The slots must exist before they are filled; slot i shows the model's morph target i.
        mesh->SetNbMorphSlots(targetCpt);
        for (std::uint32_t i = 0; i < targetCpt; ++i) {
            TsMorphTarget* target = TsMorphTarget::Create(inModel->GetMorphTargetUID(i));
            mesh->SetMorphTarget(i, target);
            ts::SafeRelease(&target);
        }
    }
    RhGeometry* const geometry = Create();
    if (geometry != nullptr) {
        geometry->SetShader(shader, mesh);
        geometry->drawSession = mesh->IsCullInverted() ? 2 : 3;
        for (std::uint32_t i = 0; i < inModel->GetNbMorphAnims(); ++i) {
            TsMorphAnim* anim = TsMorphAnim::Create(inModel->GetMorphAnimUID(i));
            // A null animation is not added, so later ones move up: if the second of three is
            // missing, the third gets index 1.
            geometry->AddAnim(anim);
            ts::SafeRelease(&anim);
        }
    }
    shader->Release();
    mesh->Release();
    return geometry;
}

bool RhGeometry::Init() {
    if (!RhDrawable::Init()) {
        return false;
    }
    currentMorphAnim = -1;
    morphTime = 0.0f;
    drawSession = 2;
    return true;
}

void RhGeometry::Shut() {
    ts::SafeRelease(&shader);
    ts::SafeRelease(&shadowShader);
    ts::SafeRelease(&mesh);
    for (TsMorphAnim*& anim : morphAnims) {
        ts::SafeRelease(&anim);
    }
    morphAnims.free();
    targetMap.free();
    sampledWeights.free();
    RhDrawable::Shut();
}

bool RhGeometry::AddAnim(TsMorphAnim* const inAnim) {
    if (inAnim == nullptr) {
        return false;
    }
    inAnim->AddRef();
    morphAnims.push_back(inAnim);
    return true;
}

TsMorphAnim* RhGeometry::CurrentMorphAnim() const {
    // The sign is tested before the cast; -1 stands for no selection.
    if (currentMorphAnim < 0 || std::uint32_t(currentMorphAnim) >= morphAnims.size()) {
        return nullptr;
    }
    return morphAnims[std::uint32_t(currentMorphAnim)];
}

void RhGeometry::setMorphAnim(const int inIndex) {
    // Draw comes through here every frame, so the unchanged case must stay cheap and must not
    // reset the weights.
    if (mesh == nullptr || inIndex == currentMorphAnim) {
        return;
    }
    currentMorphAnim = inIndex;
    targetMap.clear();
    const std::uint32_t slotCpt = mesh->GetNbMorphSlots();
    // Slots the new animation does not drive would otherwise keep the weights of the previous one.
    for (std::uint32_t k = 0; k < slotCpt; ++k) {
        mesh->SetMorphWeight(k, 0.0f);
    }
    TsMorphAnim* const anim = CurrentMorphAnim();
    if (anim == nullptr) {
        return;
    }
    const std::uint32_t targetCpt = anim->GetNbTargets();
    targetMap.resize(targetCpt, -1);
    // Sized here, once per animation change, so drawing samples every target without allocating.
    sampledWeights.resize(targetCpt, 0.0f);
    for (std::uint32_t j = 0; j < targetCpt; ++j) {
        const std::uint32_t targetId = anim->GetTargetId(j);
        for (std::uint32_t k = 0; k < slotCpt; ++k) {
            const TsMorphTarget* const target = mesh->GetMorphTarget(k);
            // Targets are matched by id, not by position: animation ids 7 and 9 on slots showing 9
            // and 4 give the map -1, 0. If two slots show the same id, the later one wins.
            if (target != nullptr && target->GetTargetId() == targetId) {
                targetMap[j] = int(k);
            }
        }
    }
}

void RhGeometry::setMorphTime(const float inT) {
    if (inT >= 0.0f) {
        morphTime = inT;
    }
}

bool RhGeometry::SetShader(TsShader* const inShader, TsMesh* const inMesh) {
    if (inShader != shader) {
        // The new reference is taken before the old one is dropped, in case the old shader holds
        // the last reference to the new one.
        if (inShader != nullptr) {
            inShader->AddRef();
        }
        ts::SafeRelease(&shader);
        shader = inShader;
    }
    if (inMesh != mesh) {
        if (inMesh != nullptr) {
            inMesh->AddRef();
        }
        ts::SafeRelease(&mesh);
        mesh = inMesh;
    }
    // The shadowing shader is made from one particular mesh, so the old one goes before another is
    // made. This happens even when the mesh is unchanged.
    ts::SafeRelease(&shadowShader);
    if (mesh != nullptr) {
        shadowShader = TsShadowingShaderBase::Create(mesh);
    }
    return true;
}

float RhGeometry::GetAnimStart() const {
    const float start = RhDrawable::GetAnimStart();
    const TsMorphAnim* const anim = mesh != nullptr ? CurrentMorphAnim() : nullptr;
    // The range covers both the frame's animation and the morph: a frame without its own animation
    // reports 0 to 0, so a morph from 1 to 4 gives start 0 and end 4.
    return anim != nullptr ? std::min(start, anim->GetStartTime()) : start;
}

float RhGeometry::GetAnimEnd() const {
    const float end = RhDrawable::GetAnimEnd();
    const TsMorphAnim* const anim = mesh != nullptr ? CurrentMorphAnim() : nullptr;
    return anim != nullptr ? std::max(end, anim->GetEndTime()) : end;
}

bool RhGeometry::Draw(RhCamera* const inCamera, const float inT) {
    if (shader == nullptr) {
        return true;
    }
    // Drawing plays morph animation 0; another index set by a caller lasts until this line.
    setMorphAnim(0);
    setMorphTime(inT);
    TsMorphAnim* const anim = CurrentMorphAnim();
    // The empty test must precede the call, because size() - 1 would wrap around at 0. A map that
    // is not empty also means sampledWeights was sized to match, so the inclusive range fits the
    // buffer.
    if (mesh != nullptr && mesh->IsMorphable() && anim != nullptr && targetMap.size() != 0 &&
        anim->GetTargetWeight(morphTime, sampledWeights.begin(), 0, targetMap.size() - 1)) {
        for (std::uint32_t j = 0; j < targetMap.size(); ++j) {
            // The mesh ignores slot -1 (a target no slot shows).
            mesh->SetMorphWeight(std::uint32_t(targetMap[j]), sampledWeights[j] * kWeightScale);
        }
    }
    if (mesh != nullptr) {
        mesh->UpdateProcess();
    }
    // The flag lives in the shader, so it is set or cleared at each draw with a camera; without
    // one it stays as the last draw left it.
    if (inCamera != nullptr) {
        if (inCamera->geometryFlag) {
            shader->EnableFlags(kCameraGeometryFlag);
        } else {
            shader->DisableFlags(kCameraGeometryFlag);
        }
    }
    // Must run before the world matrix is handed over, or the mesh would be drawn where it stood
    // at the previous update.
    Update(inT);
    DpyManager::SetWorldTR(&GetWorldMatrix());
    DpyManager::SetSession(drawSession);
    DpyManager::Draw(shader);
    return true;
}

void RhGeometry::DrawShadow(RhCamera* const, RhLight* const inLight, const std::uint8_t inSession,
                            RhDrawable** const ioFirst, RhDrawable** const ioLast) {
    if (shadowShader == nullptr || inLight == nullptr) {
        return;
    }
    std::uint32_t flags = TsShadowingShader::FLAG_SIDES | TsShadowingShader::FLAG_NEAR_CAP |
                          TsShadowingShader::FLAG_FAR_CAP | TsShadowingShader::FLAG_DARKEN;
    // The first caster of the pass finds no predecessor and takes on the clear. For casters A, B
    // and C the flags end up as clear on A, neither on B and darken on C.
    if (*ioFirst == nullptr) {
        *ioFirst = this;
        flags |= TsShadowingShader::FLAG_CLEAR;
    }
    if (*ioLast != nullptr) {
        // Only the last caster of the pass darkens the frame.
        const RhGeometry* const last = dynamic_cast<RhGeometry*>(*ioLast);
        TsShadowingShader* const lastShadow = last != nullptr ? last->shadowShader : nullptr;
        TS_ASSERT(lastShadow);
        // This changes a shader that was already handed to the display manager earlier in the
        // pass. A last caster that is not a geometry has no such flag to remove and is reported by
        // the assertion.
        if (lastShadow != nullptr) {
            lastShadow->SetFlags(lastShadow->GetFlags() & ~std::uint32_t(TsShadowingShader::FLAG_DARKEN));
        }
    }
    *ioLast = this;

    float nearOffset = 0.0f;
    float length = 100.0f;
    if (mesh != nullptr) {
        // A radius of 2 gives a length of 100, the same as the default above.
        nearOffset = 0.001f;
        // 50 times the bounding sphere's radius, the distance from the centre of the mesh's box to
        // its farthest vertex.
        length = 50.0f * mesh->GetBoundingSphere()->radius;
    }
    const ts::math::Matrix& lightWorld = inLight->GetWorldMatrix();
    // Row 3 of the matrix holds the translation, here the light's position in the world.
    const ts::math::Vec3 lightAt(lightWorld.m[3][0], lightWorld.m[3][1], lightWorld.m[3][2]);
    shadowShader->SetLight(TsShadowingShader::LIGHT_POINT, &lightAt, nearOffset, length);
    // Replaces the whole set, so a clear or a removed darken from an earlier pass does not carry
    // over.
    shadowShader->SetFlags(flags);

    ts::math::Matrix volumeWorld;
    ts::math::MatrixPreScale(&volumeWorld, &GetWorldMatrix(), &scale);
    DpyManager::SetWorldTR(&volumeWorld);
    // The pass chooses the session here, not the drawSession used by Draw.
    DpyManager::SetSession(inSession);
    DpyManager::Draw(shadowShader);
}
