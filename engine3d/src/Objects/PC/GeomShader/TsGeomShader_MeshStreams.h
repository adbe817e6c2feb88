#pragma once
// What the mesh shaders share: the sub-mesh states, the four streams and the strips.

#include "kernel/TsHrdwStream.h"
#include "objects/TsDpyState.h"
#include "resources/TsMeshDraw.h"
#include "resources/TsMeshImage.h"

#include <cstdint>

namespace ts::geomshader {

// A sub-mesh's display state from its record: flags, mode, alpha reference, blend factor, bitmap.
void InitSubMeshState(DpyState_PC* ioState, const ts::rsc::MeshSubMesh& inDesc, std::uint32_t inShaderFlags,
                      std::uint8_t inVertexFlags);

// The missing streams read the dummy stream's first bytes; zero, they keep NaN out of the
// programs' 0 x (a - b) blends. A new device makes a new dummy stream, so each creation rewrites it.
void ZeroDummyStream();

// The declaration of streams 0-3 (location, normal, texture coordinate, colour) with an element
// only for each buffer the mesh has, and the vertex flags of those buffers.
Hrdw::DeclId BuildMeshDeclaration(const TsMeshDraw::HrdwData& inData, std::uint8_t* outVertexFlags);

// Location, normal, texture coordinate and colour on streams 0-3 under the declaration; a
// missing stream reads the dummy stream with stride 0.
void BindMeshStreams(Hrdw::DeclId inDecl, const TsMeshDraw::HrdwData& inData);

// The strips of one strip group. The mesh load has checked every strip a group reaches against
// the image and the buffers.
void DrawStripGroup(const TsMeshDraw& inMesh, std::uint32_t inGroup);

} // namespace ts::geomshader
