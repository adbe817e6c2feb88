#pragma once
// The shader of meshes with baked colours: no scene light enters; each vertex shows its colour (or
// white) times its texture. Lightmap layers use the multiply blend mode to modulate the frame.

#include "TsShader.h"

#include <cstdint>

class TsResource;

namespace TsLightmapShader_Mesh {

// For a mesh; null for a surface (there is no surface lightmap shader), anything else or null.
TsShader* Create(TsResource* inResource);

// Sub-mesh i's blend mode: multiply by the frame's colour, or opaque. False past the count or
// for a shader this namespace did not create.
bool SetMultiply(TsShader* inShader, std::uint32_t inIndex, bool inOn);

} // namespace TsLightmapShader_Mesh
