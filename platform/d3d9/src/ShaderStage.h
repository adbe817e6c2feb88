#pragma once
// A vertex or pixel stage compiled from this layer's shader code (d3d9/ShaderCode.h), with the
// device's conventions added: Direct3D's clip space and pixel centres for the position, the
// alpha test on colour 0.

#include "GlFunctions.h"
#include "d3d9/ShaderCode.h"

#include <vector>

namespace d3d9 {

class ShaderStage {
public:
    // False when the code is not of that kind or the driver refuses its text.
    bool Compile(const DWORD* function, bool vertex);
    void Destroy();

    GLuint Name() const { return mShader; }
    const std::vector<ShaderInput>& Inputs() const { return mInputs; }
    // Vertex stages: whether they write the varyings the fixed-function pixel stage reads.
    bool WritesColour() const { return mWritesColour; }
    bool WritesTexCoord() const { return mWritesTexCoord; }

private:
    GLuint mShader = 0;
    std::vector<ShaderInput> mInputs;
    bool mWritesColour = false;
    bool mWritesTexCoord = false;
};

} // namespace d3d9
