#pragma once
// A vertex or pixel stage compiled from this layer's shader code (d3d9/ShaderCode.h), with the
// device's conventions added: Direct3D's clip space and pixel centres for the position, the
// alpha test on colour 0. A pixel stage that writes colour 0 is compiled twice, with the alpha
// test and without it.

#include "GlFunctions.h"
#include "d3d9/ShaderCode.h"

#include <vector>

namespace d3d9 {

class ShaderStage {
public:
    // False when the code is not of that kind or the driver refuses its text. A vertex stage
    // reads its registers from the slot its draw names when `slotFromDraw` (RegisterSlots.h).
    bool Compile(const DWORD* function, bool vertex, bool slotFromDraw);
    void Destroy();

    GLuint Name(bool alphaTest = false) const { return alphaTest ? mAlphaTested : mShader; }
    const std::vector<ShaderInput>& Inputs() const { return mInputs; }
    // Vertex stages: whether they write the varyings the fixed-function pixel stage reads.
    bool WritesColour() const { return mWritesColour; }
    bool WritesTexCoord() const { return mWritesTexCoord; }
    // Vertex stages: the slots of their registers a window holds.
    GLuint RegisterSlots() const { return mRegisterSlots; }

private:
    GLuint mShader = 0;
    GLuint mAlphaTested = 0; // mShader where the stage has no alpha test
    std::vector<ShaderInput> mInputs;
    bool mWritesColour = false;
    bool mWritesTexCoord = false;
    GLuint mRegisterSlots = 1;
};

} // namespace d3d9
