#pragma once
// The stages the device draws with while no vertex or pixel program is bound: positions as
// given, the vertex colour modulated by the stage-0 texture when one is set. They read and write
// the varyings ts_v_COLOR0 and ts_v_TEXCOORD0, so either can pair with a program.

#include "GlFunctions.h"

namespace d3d9 {

class FixedFunction {
public:
    bool Create();
    void Destroy();

    GLuint VertexStage() const { return mVertex; }
    // For a vertex stage that writes the colour, the texture coordinate, both or neither; the
    // missing ones read white and (0, 0). With the alpha test or without it. Compiled on first
    // use; 0 when it does not compile.
    GLuint PixelStage(bool colour, bool texCoord, bool alphaTest);

private:
    GLuint mVertex = 0;
    GLuint mPixel[8] = {};
};

} // namespace d3d9
