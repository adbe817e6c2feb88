#pragma once
// GL texture storage for a colour format.

#include "Formats.h"
#include "GlStateCache.h"

namespace d3d9 {

// `levels` levels from width x height down; 0 when the storage cannot be had. Storage that is
// `sampled` reads the alpha of an opaque format as 1.
GLuint AllocateGlTexture(GlStateCache& state, const FormatInfo& format, UINT width, UINT height, UINT levels,
                         bool sampled);
void DeleteGlTexture(GlStateCache& state, GLuint texture);
// The number of levels of a full chain.
UINT FullChainLevels(UINT width, UINT height);

} // namespace d3d9
