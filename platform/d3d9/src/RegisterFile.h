#pragma once
// A stage's shader constants: float registers in a range of a uniform buffer that every program
// of the stage reads, uploaded before a draw when they changed. The compiler gives programs float
// constants only, so integer and boolean registers are checked and read by nothing.

#include "GlFunctions.h"
#include "d3d9/Types.h"

#include <vector>

namespace d3d9 {

constexpr GLuint kVertexRegisterBinding = 0;
constexpr GLuint kPixelRegisterBinding = 1;
constexpr UINT kVertexFloatRegisters = 256;
constexpr UINT kPixelFloatRegisters = 224;
constexpr UINT kIntRegisters = 16;
constexpr UINT kBoolRegisters = 16;

class RegisterFile {
public:
    // Zeroes the range from `base` and binds it; the buffer stays bound as the uniform buffer.
    void Create(GLuint buffer, GLintptr base, GLuint binding, UINT floatRegisters);

    HRESULT SetF(UINT start, const float* data, UINT count);
    HRESULT SetI(UINT start, const int* data, UINT count);
    HRESULT SetB(UINT start, const BOOL* data, UINT count);
    // Sends the changed float registers to the buffer.
    void Upload();

private:
    GLintptr mBase = 0;
    std::vector<float> mFloats;
    UINT mDirtyBegin = 0;
    UINT mDirtyEnd = 0;
};

} // namespace d3d9
