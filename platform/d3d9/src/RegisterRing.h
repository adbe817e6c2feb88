#pragma once
// Vertex registers for draws that name their slot (RegisterSlots.h): each new set of registers is
// copied into the next slot of a window of a persistently mapped buffer, with no GL call; a full
// window moves on along the buffer and is bound in place of the last. A fence every so many bytes
// keeps the copies off what draws the driver has not finished still read.

#include "GlFunctions.h"
#include "SceneQueue.h"
#include "d3d9/Types.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace d3d9 {

class RegisterRing {
public:
    // Off, drawing nothing from slots, where the driver lacks persistent buffers, multiple binds,
    // base instances or draw parameters.
    // Its fences end the scenes of `scenes`.
    void Create(GLuint binding, SceneQueue& scenes);
    void Destroy();
    bool On() const { return mBuffer != 0; }

    // Copies `count` registers into a slot of the bound window, laid out `count` registers
    // apart, `slots` of them a window, and returns the slot.
    GLuint Place(const float* registers, UINT count, GLuint slots);
    // Whether the next such copy stays in the bound window.
    bool HasRoom(UINT count, GLuint slots) const;
    // Binds the window to the binding point, leaving GL_UNIFORM_BUFFER as it is.
    void Bind();
    // Changes each time the window moves: a slot named before it is gone.
    std::uint64_t Window() const { return mWindowStart; }

private:
    struct Fence {
        GLsync sync;
        // Where, in bytes written since the start, the writes it covers begin.
        std::uint64_t from;
    };
    void MoveWindow();
    // Fences the bytes written since the last fence.
    void FenceWritten();
    // Before bytes up to `end` are written over: waits for the draws that read them.
    void WaitBelow(std::uint64_t end);
    // The slot of the bound window that the next copy of registers `stride` bytes apart takes.
    std::uint64_t NextSlot(std::uint64_t stride) const;
    // The bytes apart of copies of `count` registers, four floats each.
    static std::uint64_t SlotStride(UINT count) { return std::uint64_t(count) * 4 * sizeof(float); }

    GLuint mBinding = 0;
    SceneQueue* mScenes = nullptr;
    GLuint mBuffer = 0;
    std::byte* mMapped = nullptr;
    std::size_t mAlignment = 1;
    // Counted in bytes written since the start; the buffer holds them modulo its size.
    std::uint64_t mWindowStart = 0;
    std::uint64_t mCursor = 0;
    std::uint64_t mFenced = 0;
    std::deque<Fence> mFences;
};

} // namespace d3d9
