/*
 * Draws the stencil shadow of one mesh. Draw takes the light into object space, has the shadow
 * volume built on the CPU in scratch that all casters share, and copies the result into two vertex
 * buffers owned by the object. It then counts volume faces in the stencil and, on request,
 * subtracts a colour where the count is not zero. SetLight just stores values for the next Draw.
 * Built vertices are kept between frames while the key made from the transform, light and build
 * flags stays the same.
 */
#include "objects/TsShadowingShader.h"

#include "TsShadowingShader_Programs.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_MathMatrix.h"
#include "core/TsCore_MathVec.h"
#include "kernel/TsDpyContext.h"
#include "kernel/TsHrdwRaster.h"
#include "kernel/TsHrdwState.h"
#include "kernel/TsHrdwTools.h"
#include "managers/TsDpyManager.h"
#include "objects/TsShadowVolume.h"
#include "resources/TsMesh.h"
#include "resources/TsMeshDraw.h"

#include <cstring>

namespace {

using ts::math::Matrix;
using ts::math::Vec3;
using ts::math::Vec4;

// Engine values of the device's enumerations (the device's value less one where it starts at 1).
enum : std::uint32_t {
    CULL_CW = 1,
    CULL_CCW = 2,
    CMP_LESS = 1,
    // Direct3D 9 numbers its less-or-equal test 4, for example, so the engine value is 3.
    CMP_LESSEQUAL = 3,
    CMP_NOTEQUAL = 5,
    CMP_ALWAYS = 7,
    BLEND_ONE = 1,
    BLENDOP_REVSUBTRACT = 2,
    // The wrapping forms: the back faces are counted first, so a saturating decrement would lose them.
    STENCILOP_KEEP = 0,
    // With 8 stencil bits a back face takes 0 to 255 and the matching front face brings it back to
    // 0, so that pixel ends unshadowed.
    STENCILOP_INCR = 6,
    STENCILOP_DECR = 7,
    CW_ALL = Hrdw::CW_ALPHA | Hrdw::CW_BLUE | Hrdw::CW_GREEN | Hrdw::CW_RED,
};

// Both strides must agree with the declarations made in AcquireShadowingShared: 16 bytes for a
// volume position, 24 for a correction position and normal.
constexpr std::uint32_t kVolumeStride = sizeof(Vec4);
constexpr std::uint32_t kCorrectionStride = sizeof(ts::dpy::ShadowCorrectionVertex);

// The scratch grown to hold the entries; null when it cannot be.
template <typename T> T* Fit(ts::sysvector<T>* const inScratch, const std::uint32_t inCount) {
    if (inScratch == nullptr) {
        return nullptr;
    }
    // The scratch grows but does not shrink here, and it keeps what the last caster wrote, so
    // callers must not expect cleared entries.
    if (inScratch->size() < inCount) {
        inScratch->resize(inCount, T{});
    }
    return inScratch->size() >= inCount ? inScratch->begin() : nullptr;
}

// Only the bytes built reach the buffer, and nothing when there are none.
bool Send(const Hrdw::VertexBufferId inBuffer, const void* const inBytes, const std::uint32_t inSize) {
    // An empty build is a success: the zero count later makes DrawVolume skip the draw.
    if (inSize == 0) {
        return true;
    }
    // Discarding the old contents spares a wait for the GPU, but bytes past inSize are then
    // undefined, so draws must stay within the counts of this build.
    void* const locked = Hrdw::LockVertexBuffer(inBuffer, 0, inSize, Hrdw::LOCK_DISCARD);
    if (locked == nullptr) {
        return false;
    }
    std::memcpy(locked, inBytes, inSize);
    Hrdw::UnlockVertexBuffer(inBuffer);
    return true;
}

// Row vector times the upper 3x3 part. The fourth row, the translation, is left out because a
// direction must not change with the object's position.
Vec3 RotateOnly(const Vec3& inV, const Matrix& inM) {
    return Vec3(inV.x * inM.m[0][0] + inV.y * inM.m[1][0] + inV.z * inM.m[2][0],
                inV.x * inM.m[0][1] + inV.y * inM.m[1][1] + inV.z * inM.m[2][1],
                inV.x * inM.m[0][2] + inV.y * inM.m[1][2] + inV.z * inM.m[2][2]);
}

} // namespace

// Shared by all casters. When false, each Draw that has something to build builds it again, even
// if nothing moved.
bool TsShadowingShaderBase::keepUnmoved = true;

// Returns null unless the resource is a mesh whose draw interface casts shadows and hands out its
// shadow data. The face count read here fixes the buffer sizes for the object's whole life.
TsShadowingShader* TsShadowingShaderBase::Create(TsResource* const inRsc) {
    if (inRsc == nullptr || inRsc->GetClassUID() != TsMesh::kClassUID) {
        return nullptr;
    }
    TsMeshDraw* const draw = static_cast<TsMesh*>(inRsc)->GetDrawInterface();
    std::uint32_t vtxCpt = 0;
    std::uint32_t faceCpt = 0;
    const ts::rsc::MeshShadowVertex* vertices = nullptr;
    const ts::rsc::MeshShadowFace* faces = nullptr;
    if (draw == nullptr || !draw->IsShadowing() || !draw->GetShadowing(&vtxCpt, &faceCpt, &vertices, &faces)) {
        return nullptr;
    }
    TsShadowingShaderBase* const object = ts::NewDpyObject<TsShadowingShaderBase>(draw, faceCpt);
    if (object == nullptr) {
        return nullptr;
    }
    // A buffer that could not be created shows as id 0, as the constructor has no return value to
    // report it.
    if (object->vbVolume == 0 || object->vbCorrection == 0) {
        object->Release();
        return nullptr;
    }
    return object;
}

// Both buffers are sized for the worst case, the face count times the most vertices one face can
// give, so a build within faceCapacity fits. The length starts at 0, which keeps Draw from
// building until SetLight supplies a positive one.
TsShadowingShaderBase::TsShadowingShaderBase(TsMeshDraw* const inMesh, const std::uint32_t inFaceCpt)
    : mesh(inMesh), lightKind(LIGHT_DIRECTIONAL), lightVector(0.0f, 0.0f, -1.0f), nearOffset(0.0f), length(0.0f),
      color(0x40404040), flags(FLAG_SIDES), faceCapacity(inFaceCpt),
      vbVolume(Hrdw::CreateVertexBuffer(inFaceCpt * ts::dpy::kShadowVolumeVerticesPerFace * kVolumeStride, true)),
      vbCorrection(
          Hrdw::CreateVertexBuffer(inFaceCpt * ts::dpy::kShadowCorrectionVerticesPerFace * kCorrectionStride, true)),
      correctionCpt(0), volumeCpt(0), correctionConstant(0.0f, 0.0f, 0.0f, 0.0f), built{}, builtValid(false) {
    // Draw reads the mesh's shadow data each time, so the mesh has to live as long as the caster.
    mesh->AddRef();
    ts::dpy::AcquireShadowingShared();
}

TsShadowingShaderBase::~TsShadowingShaderBase() {
    ts::dpy::ReleaseShadowingShared();
    mesh->Release();
    Hrdw::ReleaseVertexBuffer(vbVolume);
    Hrdw::ReleaseVertexBuffer(vbCorrection);
}

// The vector is in world space: the direction the light travels for a directional light, the
// position for a point light. A null vector keeps the stored one, so the offset and length can
// change alone.
void TsShadowingShaderBase::SetLight(const int inKind, const Vec3* const inVector, const float inNearOffset,
                                     const float inLength) {
    lightKind = inKind;
    if (inVector != nullptr) {
        lightVector = *inVector;
        // A zero direction is stored as given, since it has no length to divide by.
        if (inKind == LIGHT_DIRECTIONAL && ts::math::Vec3LengthSq(&lightVector) > 0.0f) {
            ts::math::Vec3Normalize(&lightVector, &lightVector);
        }
    }
    nearOffset = inNearOffset;
    // With a length of zero or less Draw skips the build and both vertex counts stay zero.
    length = inLength;
}

// Works in object space, so the vertices can be drawn with the full transform alone. The counts
// are set only after both buffers are filled; on failure they keep the zeros Draw gave them, and
// no partial volume is drawn.
bool TsShadowingShaderBase::BuildGeometry(const Matrix& inWorld, const std::uint32_t inVtxCpt,
                                          const std::uint32_t inFaceCpt, const void* const inVertices,
                                          const void* const inFaces) {
    Matrix toObject;
    ts::math::MatrixInverseRigid(&toObject, &inWorld);
    ts::dpy::ShadowLight light{lightKind == LIGHT_POINT, Vec3(0, 0, 0), nearOffset, length};
    // A point light needs the full transform and passes its position to the correction program; a
    // directional one needs the rotation alone and passes its reversed direction.
    if (light.point) {
        light.vector = lightVector * toObject;
        correctionConstant = Vec4(light.vector.x, light.vector.y, light.vector.z, 0.0f);
    } else {
        light.vector = RotateOnly(lightVector, toObject);
        // Light travelling along (0, 0, -1) gives the constant (0, 0, 1). A normal of (0, 0, -1)
        // then yields a side of +1 in the program, which marks it as turned away.
        correctionConstant = Vec4(-light.vector.x, -light.vector.y, -light.vector.z, 0.0f);
    }

    // Every caster's build overwrites this scratch, so its contents count only until Send has
    // copied them.
    const ts::dpy::ShadowingShared& shared = ts::dpy::GetShadowingShared();
    std::uint8_t* const vtxLit = Fit(shared.vtxLit, inVtxCpt);
    std::uint8_t* const faceFlags = Fit(shared.faceFlags, inFaceCpt);
    ts::dpy::ShadowCorrectionVertex* const correction =
        Fit(shared.correction, inFaceCpt * ts::dpy::kShadowCorrectionVerticesPerFace);
    Vec4* const volume = Fit(shared.volume, inFaceCpt * ts::dpy::kShadowVolumeVerticesPerFace);
    if (vtxLit == nullptr || faceFlags == nullptr || correction == nullptr || volume == nullptr) {
        return false;
    }
    // The mask passes on just the bits that choose volume parts; the clear, darken and debug flags
    // concern drawing.
    const ts::dpy::ShadowVolumeCounts counts =
        ts::dpy::BuildShadowVolume(static_cast<const ts::rsc::MeshShadowVertex*>(inVertices), inVtxCpt,
                                   static_cast<const ts::rsc::MeshShadowFace*>(inFaces), inFaceCpt, light,
                                   flags & ts::dpy::SVP_ALL, vtxLit, faceFlags, correction, volume);
    TS_ASSERT(counts.badFaces == 0);
    if (!Send(vbCorrection, correction, counts.correctionVertices * kCorrectionStride) ||
        !Send(vbVolume, volume, counts.volumeVertices * kVolumeStride)) {
        return false;
    }
    correctionCpt = counts.correctionVertices;
    volumeCpt = counts.volumeVertices;
    return true;
}

// Counts by the depth-pass method: a front face that passes the depth test adds one, a back face
// takes one away. A surface inside the volume passes the front face only and ends at 1. Depth is
// tested but not written, so the volume hides nothing drawn later.
void TsShadowingShaderBase::DrawVolume(const Matrix& inVpm) {
    const ts::dpy::ShadowingShared& shared = ts::dpy::GetShadowingShared();
    Hrdw::SetRenderState(Hrdw::RS_ZWRITEENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_ALPHABLENDENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_COLORWRITEENABLE, Hrdw::CW_ALPHA);
    // The correction program outputs alpha 0, which an alpha test could reject along with its
    // stencil count.
    Hrdw::SetRenderState(Hrdw::RS_ALPHATESTENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_STENCILENABLE, 1);
    Hrdw::SetRenderState(Hrdw::RS_STENCILREF, 0);
    Hrdw::SetRenderState(Hrdw::RS_STENCILFUNC, CMP_ALWAYS);
    Hrdw::SetRenderState(Hrdw::RS_STENCILFAIL, STENCILOP_KEEP);
    Hrdw::SetRenderState(Hrdw::RS_STENCILZFAIL, STENCILOP_KEEP);
    Hrdw::SetRenderState(Hrdw::RS_STENCILPASS, STENCILOP_INCR);
    Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 1);
    // The corrections lie on the caster's own surface, so equal depths must pass here.
    Hrdw::SetRenderState(Hrdw::RS_ZFUNC, CMP_LESSEQUAL);
    Hrdw::SetRenderState(Hrdw::RS_CULLMODE, CULL_CCW);
    // The matrix fills c0 to c3 and serves both passes, while c4 is set anew for each draw.
    Hrdw::SetVertexShaderConstantF(0, &inVpm.m[0][0], 4);

    if (correctionCpt > 0) {
        Hrdw::SetVertexDeclaration(shared.declCorrection);
        Hrdw::SetVertexBuffer(vbCorrection, 0, 0, kCorrectionStride);
        Hrdw::SetVertexShaderConstantF(4, &correctionConstant.x, 1);
        Hrdw::SetShaderProgram(lightKind == LIGHT_POINT ? shared.vsCorrectionPoint : shared.vsCorrectionDir);
        Hrdw::SetShaderProgram(shared.psCorrection);
        Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLELIST, correctionCpt / 3, 0);
    }
    if (volumeCpt > 0) {
        const bool debug = (flags & FLAG_DEBUG) != 0;
        // Normally the volume touches the stencil alone. In debug mode it is also painted, back
        // faces red and front faces green.
        Hrdw::SetRenderState(Hrdw::RS_COLORWRITEENABLE, debug ? std::uint32_t(CW_ALL) : 0u);
        Hrdw::SetShaderProgram(debug ? shared.vsDebug : shared.vsVolume);
        Hrdw::SetShaderProgram(debug ? shared.psDebug : shared.psVolume);
        Hrdw::SetVertexDeclaration(shared.declVolume);
        Hrdw::SetVertexBuffer(vbVolume, 0, 0, kVolumeStride);
        // Stricter than for the corrections: a volume face at exactly the stored depth is not
        // counted.
        Hrdw::SetRenderState(Hrdw::RS_ZFUNC, CMP_LESS);
        const float backColor[4] = {1.0f, 0.0f, 0.0f, 0.5f};
        const float frontColor[4] = {0.0f, 1.0f, 0.0f, 0.5f};
        // The stencil operation holds for a whole draw, not per facing, so the same triangles are
        // drawn twice with opposite culling.
        Hrdw::SetRenderState(Hrdw::RS_CULLMODE, CULL_CW);
        Hrdw::SetVertexShaderConstantF(4, backColor, 1);
        Hrdw::SetRenderState(Hrdw::RS_STENCILPASS, STENCILOP_DECR);
        Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLELIST, volumeCpt / 3, 0);
        Hrdw::SetRenderState(Hrdw::RS_CULLMODE, CULL_CCW);
        Hrdw::SetVertexShaderConstantF(4, frontColor, 1);
        Hrdw::SetRenderState(Hrdw::RS_STENCILPASS, STENCILOP_INCR);
        Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLELIST, volumeCpt / 3, 0);
    }
}

// False means there was no shadow data, no chain entry or too few stencil bits. A failed build
// still returns true: the passes run with zero counts, and the next call builds again.
bool TsShadowingShaderBase::Draw() {
    // What an earlier frame built is never drawn again, unless it is built from the same.
    const std::uint32_t keptCorrection = correctionCpt;
    const std::uint32_t keptVolume = volumeCpt;
    correctionCpt = 0;
    volumeCpt = 0;
    // Cleared before the early returns, so a frame that stops there cannot leave old geometry
    // marked as current.
    const bool wasBuilt = builtValid;
    builtValid = false;
    std::uint32_t vtxCpt = 0;
    std::uint32_t faceCpt = 0;
    const ts::rsc::MeshShadowVertex* vtxA = nullptr;
    const ts::rsc::MeshShadowFace* faceA = nullptr;
    mesh->GetShadowing(&vtxCpt, &faceCpt, &vtxA, &faceA);
    TS_ASSERT(vtxCpt && faceCpt);
    TS_ASSERT(vtxA && faceA);
    TS_ASSERT(chainHead >= 0);
    if (vtxCpt == 0 || faceCpt == 0 || vtxA == nullptr || faceA == nullptr || chainHead < 0) {
        return false;
    }
    // The buffers hold faceCapacity faces. If they were made for 200 and the mesh now reports 260,
    // the first 200 are built.
    faceCpt = faceCpt < faceCapacity ? faceCpt : faceCapacity;

    const TsDpyContext& dpyctxt = *DpyManager::GetContext();
    // The chain entry names a context, and the context gives the indices of the view, the world
    // matrix and the target.
    const TsDpyContext::Context& context =
        dpyctxt.GetContexts()[std::uint32_t(dpyctxt.GetChain()[std::uint32_t(chainHead)].context)];
    const TsDpyContext::View& view = dpyctxt.GetViews()[std::uint32_t(context.view)];
    const Matrix& world = dpyctxt.GetWorlds()[std::uint32_t(context.world)];
    const Hrdw::RasterId raster = DpyManager::hwraster[context.target];
    int stencilBpp = 0;
    Hrdw::GetRasterDepthInfo(raster, nullptr, nullptr, &stencilBpp);
    TS_ASSERT(stencilBpp > 2);
    // The count wraps at the stencil's size: with 2 bits, four overlapping volumes give 4 mod 4 =
    // 0 and would read as unshadowed.
    if (stencilBpp <= 2) {
        return false;
    }

    Matrix vpm;
    // Row-vector order: world, view, projection, then depth remap. The later calls use vpm as both
    // input and output, so MatrixMultiply must allow that.
    ts::math::MatrixMultiply(&vpm, &world, &view.view);
    ts::math::MatrixMultiply(&vpm, &vpm, &view.projection);
    ts::math::MatrixMultiply(&vpm, &vpm, &DpyManager::GetDepthRemap());
    if (length > 0.0f && (flags & ts::dpy::SVP_ALL) != 0) {
        BuildKey key;
        // Compared bytewise: every member is 4 bytes, so there is no padding.
        std::memset(&key, 0, sizeof(key));
        // Anything new that BuildGeometry reads has to join this key, or a stale volume would be
        // kept. The colour and the drawing flags stay out because they do not change the vertices.
        key = {world, lightVector, lightKind, nearOffset, length, flags & ts::dpy::SVP_ALL, faceCpt};
        // A skinned or morphed mesh changes its shadow vertices in place.
        const bool rigid = !mesh->IsSkinnable() && !mesh->IsMorphable();
        // On a match the buffers still hold the right vertices and only the counts need restoring.
        // Being bytewise, the test takes 0.0 and -0.0 as different, which costs one extra build
        // and nothing else.
        if (keepUnmoved && rigid && wasBuilt && std::memcmp(&key, &built, sizeof(key)) == 0) {
            correctionCpt = keptCorrection;
            volumeCpt = keptVolume;
            builtValid = true;
        } else {
            builtValid = BuildGeometry(world, vtxCpt, faceCpt, vtxA, faceA);
            built = key;
        }
    }

    Hrdw::SetRaster(raster, false, false);
    Hrdw::SetViewPort(unsigned(view.viewport[0]), unsigned(view.viewport[1]), unsigned(view.viewport[2]),
                      unsigned(view.viewport[3]), 0.0f, 1.0f);
    // Without this flag the counts of casters drawn before remain and this one adds to them, so
    // one darkening pass can serve several.
    if ((flags & FLAG_CLEAR) != 0) {
        Hrdw::ClearRaster(Hrdw::CLEAR_STENCIL, 0, 1.0f);
    }
    DrawVolume(vpm);

    if ((flags & FLAG_DARKEN) != 0) {
        Hrdw::SetRenderState(Hrdw::RS_ALPHABLENDENABLE, 1);
        Hrdw::SetRenderState(Hrdw::RS_SRCBLEND, BLEND_ONE);
        Hrdw::SetRenderState(Hrdw::RS_DESTBLEND, BLEND_ONE);
        // Gives destination minus source: a channel at 0.80 less a shadow of 0.25 becomes 0.55.
        Hrdw::SetRenderState(Hrdw::RS_BLENDOP, BLENDOP_REVSUBTRACT);
        Hrdw::SetRenderState(Hrdw::RS_COLORWRITEENABLE, CW_ALL);
        // The stencil alone picks the pixels, whatever their depth.
        Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 0);
        // Compares with the reference 0 that DrawVolume set, and relies on the stencil test it
        // left enabled, so this pass has to follow it.
        Hrdw::SetRenderState(Hrdw::RS_STENCILFUNC, CMP_NOTEQUAL);
        Hrdw::SetRenderState(Hrdw::RS_STENCILFAIL, STENCILOP_KEEP);
        Hrdw::SetRenderState(Hrdw::RS_STENCILZFAIL, STENCILOP_KEEP);
        Hrdw::SetRenderState(Hrdw::RS_STENCILPASS, STENCILOP_KEEP);
        Hrdw::tools::SetCopyShaders(false, true, true);
        Hrdw::tools::SetCopyStream(false);
        // Unpacked from the top byte down; the default 0x40404040 gives 64 / 255, about 0.25, in
        // each component.
        const float shadow[4] = {float(color >> 24) / 255.0f, float((color >> 16) & 0xFF) / 255.0f,
                                 float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f};
        Hrdw::tools::UpdateCopyMapping(shadow);
        Hrdw::tools::DrawCopyQuad();
    }

    // Only these states are put back. Cull mode, depth function and blend operation are not, so
    // later drawing must set its own.
    Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 1);
    Hrdw::SetRenderState(Hrdw::RS_ZWRITEENABLE, 1);
    Hrdw::SetRenderState(Hrdw::RS_STENCILENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_ALPHABLENDENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_ALPHATESTENABLE, 1);
    Hrdw::SetRenderState(Hrdw::RS_COLORWRITEENABLE, CW_ALL);
    return true;
}
