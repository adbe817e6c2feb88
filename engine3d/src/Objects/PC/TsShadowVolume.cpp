/*
 * Builds the triangles of a shadow volume from a mesh's vertices, faces and adjacency, for one
 * light. A first pass marks the lit vertices, a second classes the faces and collects those that
 * straddle the light's boundary, and a third extrudes the unlit faces into caps and sides. The
 * second pass has to finish before the third starts, because an edge is judged by the flag of the
 * face across it.
 */
#include "objects/TsShadowVolume.h"

#include "core/TsCore_MathVec.h"

namespace ts::dpy {

namespace {

using ts::math::Vec3;
using ts::math::Vec4;

// For a point light the vector is a position, and a normal at a right angle counts as lit. For a
// directional light it is the direction of travel, hence the reversed sign, and a right angle
// counts as unlit.
bool IsLit(const rsc::MeshShadowVertex& inV, const ShadowLight& inLight) {
    if (inLight.point) {
        const Vec3 toLight = inLight.vector - inV.position;
        return inV.normal.dot(toLight) >= 0.0f;
    }
    return inV.normal.dot(inLight.vector) < 0.0f;
}

// Away from the light. A vertex on a point light has no such direction: it leaves along its own
// back, so that no position becomes NaN.
Vec3 ExtrusionDirection(const rsc::MeshShadowVertex& inV, const ShadowLight& inLight) {
    if (!inLight.point) {
        return inLight.vector;
    }
    Vec3 away = inV.position - inLight.vector;
    if (math::Vec3LengthSq(&away) <= 1e-12f) {
        away = -inV.normal;
        if (math::Vec3LengthSq(&away) <= 1e-12f) {
            // The normal is near zero too, so it is returned without normalizing, which would
            // divide by almost nothing.
            return away;
        }
    }
    math::Vec3Normalize(&away, &away);
    return away;
}

bool HasValidVertices(const rsc::MeshShadowFace& inFace, const std::uint32_t inVtxCpt) {
    return inFace.vertices[0] < inVtxCpt && inFace.vertices[1] < inVtxCpt && inFace.vertices[2] < inVtxCpt;
}

// An index outside the faces is an open edge: the volume closes it as a silhouette edge.
std::uint8_t LitAcross(const std::int16_t inAdjacent, const std::uint8_t* const inFaceFlags,
                       const std::uint32_t inFaceCpt) {
    return inAdjacent < 0 || std::uint32_t(inAdjacent) >= inFaceCpt ? 1 : inFaceFlags[inAdjacent];
}

Vec4* Emit(Vec4* out, const Vec4& inA, const Vec4& inB, const Vec4& inC) {
    *out++ = inA;
    *out++ = inB;
    *out++ = inC;
    // The advanced pointer is the next free slot; callers must store it or the next triangle
    // overwrites this one.
    return out;
}

} // namespace

// The caller provides the arrays. A face adds at most 3 correction vertices and 24 volume
// vertices: 3 for each cap and 6 for each of three sides.
ShadowVolumeCounts BuildShadowVolume(const rsc::MeshShadowVertex* const inVertices, const std::uint32_t inVtxCpt,
                                     const rsc::MeshShadowFace* const inFaces, const std::uint32_t inFaceCpt,
                                     const ShadowLight& inLight, const std::uint32_t inParts,
                                     std::uint8_t* const ioVtxLit, std::uint8_t* const ioFaceFlags,
                                     ShadowCorrectionVertex* const outCorrection, Vec4* const outVolume) {
    ShadowVolumeCounts counts{0, 0, 0};
    for (std::uint32_t v = 0; v < inVtxCpt; ++v) {
        ioVtxLit[v] = IsLit(inVertices[v], inLight) ? 1 : 0;
    }

    ShadowCorrectionVertex* correction = outCorrection;
    for (std::uint32_t f = 0; f < inFaceCpt; ++f) {
        const rsc::MeshShadowFace& face = inFaces[f];
        if (!HasValidVertices(face, inVtxCpt)) {
            ++counts.badFaces;
            // Marked as lit, a face with a bad index is skipped by the last pass, and its unlit
            // neighbours close their edge towards it.
            ioFaceFlags[f] = 1;
            continue;
        }
        const std::uint8_t lit = std::uint8_t(ioVtxLit[face.vertices[0]] | ioVtxLit[face.vertices[1]] << 1 |
                                              ioVtxLit[face.vertices[2]] << 2);
        // One bit per corner: 0 is wholly unlit, 7 wholly lit. Corners lit, unlit, lit give 1 | 4
        // = 5, so the face goes to the correction list and still counts as lit.
        if (lit != 0 && lit != 7) {
            for (const std::uint16_t index : face.vertices) {
                *correction++ = {inVertices[index].position, inVertices[index].normal};
            }
        }
        ioFaceFlags[f] = lit != 0 ? 1 : 0;
    }
    counts.correctionVertices = std::uint32_t(correction - outCorrection);

    Vec4* volume = outVolume;
    for (std::uint32_t f = 0; f < inFaceCpt; ++f) {
        if (ioFaceFlags[f] != 0) {
            continue;
        }
        const rsc::MeshShadowFace& face = inFaces[f];
        std::uint32_t edges = 0;
        for (int i = 0; i < 3; ++i) {
            // Bit i stands for the edge from corner i to the next one, and is set when the face
            // across it is lit or absent.
            edges |= std::uint32_t(LitAcross(face.adjacent[i], ioFaceFlags, inFaceCpt)) << i;
        }
        if ((inParts & SVP_SIDES) == 0) {
            edges = 0;
        }
        if (edges == 0 && (inParts & (SVP_NEAR_CAP | SVP_FAR_CAP)) == 0) {
            continue;
        }
        Vec4 n[3];
        Vec4 e[3];
        for (int k = 0; k < 3; ++k) {
            const rsc::MeshShadowVertex& vertex = inVertices[face.vertices[k]];
            const Vec3 d = ExtrusionDirection(vertex, inLight);
            n[k] = Vec4(vertex.position + d * inLight.nearOffset);
            e[k] = Vec4(vertex.position + d * inLight.length);
        }
        if ((inParts & SVP_NEAR_CAP) != 0) {
            // Wound the opposite way to the far cap, so that the two caps face away from each
            // other.
            volume = Emit(volume, n[0], n[2], n[1]);
        }
        if ((inParts & SVP_FAR_CAP) != 0) {
            volume = Emit(volume, e[0], e[1], e[2]);
        }
        for (int i = 0; i < 3; ++i) {
            if ((edges & (1u << i)) == 0) {
                continue;
            }
            const int a = i;
            const int b = (i + 1) % 3;
            // Two triangles sharing the diagonal n[a] to e[b] make the side. For i = 2, b wraps
            // round to corner 0.
            volume = Emit(volume, n[a], n[b], e[b]);
            volume = Emit(volume, n[a], e[b], e[a]);
        }
    }
    counts.volumeVertices = std::uint32_t(volume - outVolume);
    return counts;
}

} // namespace ts::dpy
