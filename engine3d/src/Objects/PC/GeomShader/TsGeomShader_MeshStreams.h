#pragma once
// How the mesh shaders feed a mesh to the device: its four streams and its strips.

#include "kernel/TsHrdwStream.h"
#include "resources/TsMeshDraw.h"

#include <cstdint>

namespace ts::geomshader {

// The missing streams read the dummy stream's first bytes; zero, they keep NaN out of the
// programs' 0 x (a - b) blends. A new device makes a new dummy stream, so each creation rewrites it.
void ZeroDummyStream();

// Location, normal, texture coordinate and colour on streams 0-3 under the declaration; a
// missing stream reads the dummy stream with stride 0.
void BindMeshStreams(Hrdw::DeclId inDecl, const TsMeshDraw::HrdwData& inData);

// The strips of one strip group. The mesh load has checked every strip a group reaches against
// the image and the buffers.
void DrawStripGroup(const TsMeshDraw& inMesh, std::uint32_t inGroup);

} // namespace ts::geomshader
