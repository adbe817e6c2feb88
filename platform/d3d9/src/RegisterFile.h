#pragma once
// A stage's shader constants: float registers in a uniform buffer of their own that every program
// of the stage reads, uploaded before a draw when registers that the draw's program reads differ
// from what the buffer holds; the others wait for a program that reads them. A buffer that queued draws still
// read makes the driver finish those draws before it is rewritten in place: the pixel stage's
// registers, read while pixels are filled, long after the draw call, take new storage at each
// upload instead, and the vertex stage's, rewritten at most draws, stay apart from them. Each
// buffer stays bound to a binding point of its own for uploads, so that uploads bind nothing. The
// compiler gives programs float constants only, so integer and boolean registers are checked and
// read by nothing. Vertex registers may instead go to the slots of a ring (RegisterRing.h).

#include "GlFunctions.h"
#include "RegisterRing.h"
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
    // Makes the zeroed buffer, binds it to the uniform binding point and, for good, to the upload
    // target, which nothing else may bind afterwards (GL_UNIFORM_BUFFER: no later Create either);
    // with `renew`, each upload gives the buffer new storage. The buffer holds `slots` register
    // files, the first of them uploaded.
    void Create(GLuint binding, GLenum uploadTarget, UINT floatRegisters, UINT slots, bool renew);
    // Binds the buffer again after the binding point held something else.
    void Bind();
    void Destroy();

    HRESULT SetF(UINT start, const float* data, UINT count);
    HRESULT SetI(UINT start, const int* data, UINT count);
    HRESULT SetB(UINT start, const BOOL* data, UINT count);
    // Sends the changed float registers among the first `read` to the buffer.
    void Upload(UINT read);
    // The slot of the ring that holds the first `read` float registers as they are, copied there
    // unless the last slot still does; the program reads `slots` slots a window.
    GLuint Snapshot(RegisterRing& ring, UINT read, GLuint slots);
    // The same, always copied to a new slot.
    GLuint SnapshotAnew(RegisterRing& ring, UINT read, GLuint slots);
    // Whether a new copy stays in the ring's bound window.
    bool FitsNextSnapshot(const RegisterRing& ring, UINT read, GLuint slots) const;
    // Whether any of the first `read` float registers differs from what the buffer holds.
    bool Changed(UINT read) const;

private:
    bool Uploaded(UINT r) const;
    UINT SnapshotRegisters(UINT read) const;

    GLuint mBuffer = 0;
    GLuint mBinding = 0;
    GLenum mTarget = GL_UNIFORM_BUFFER;
    bool mRenew = false;
    std::vector<float> mFloats;
    // What the buffer holds.
    std::vector<float> mUploaded;
    UINT mDirtyBegin = 0;
    UINT mDirtyEnd = 0;
    // The ring's last copy: its slot, window and registers, and whether one has changed since.
    GLuint mSlot = 0;
    std::uint64_t mSlotWindow = 0;
    UINT mSlotRegisters = 0;
    bool mSlotStale = true;
};

} // namespace d3d9
