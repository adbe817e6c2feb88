/*
 * Hands out slots for vertex registers in a ring of GL memory that stays mapped. Place copies
 * registers into the next slot of the bound window; once that is full, MoveWindow waits until the
 * GPU has finished with the bytes about to be reused and binds the next stretch. Positions only
 * count up and are taken modulo kRingBytes to address the buffer, so older and newer bytes compare
 * directly. The first window needs a call to Bind, since only MoveWindow binds by itself.
 */
#include "RegisterRing.h"

#include "GlStateCache.h"
#include "RegisterSlots.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace d3d9 {

namespace {

constexpr std::size_t kWindowBytes = std::size_t(kSlotWindowRegisters) * 16;
// With 16-byte registers a window is 4096 * 16 = 65536 bytes, the ring 4 MiB and the stretch
// between fences 512 KiB.
constexpr std::size_t kRingBytes = 64 * kWindowBytes;
// Bytes written between fences.
constexpr std::size_t kFenceBytes = kRingBytes / 8;
constexpr GLbitfield kMapping = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
constexpr GLuint64 kWaitNanoseconds = 1'000'000'000;

bool DriverOffersSlots() {
    GLint blockBytes = 0;
    gl.GetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockBytes);
    return gl.BufferStorage != nullptr && gl.BindBuffersRange != nullptr &&
           gl.DrawArraysInstancedBaseInstance != nullptr && gl.DrawElementsInstancedBaseVertexBaseInstance != nullptr &&
           SDL_GL_ExtensionSupported("GL_ARB_buffer_storage") == SDL_TRUE &&
           SDL_GL_ExtensionSupported("GL_ARB_multi_bind") == SDL_TRUE &&
           SDL_GL_ExtensionSupported("GL_ARB_base_instance") == SDL_TRUE &&
           SDL_GL_ExtensionSupported("GL_ARB_shader_draw_parameters") == SDL_TRUE &&
           std::size_t(blockBytes) >= kWindowBytes;
}

std::uint64_t AlignUp(const std::uint64_t at, const std::size_t alignment) {
    return (at + alignment - 1) / alignment * alignment;
}

} // namespace

void RegisterRing::Create(const GLuint binding, SceneQueue& scenes) {
    mBinding = binding;
    mScenes = &scenes;
    if (!DriverOffersSlots()) {
        return;
    }
    GLint alignment = 1;
    gl.GetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    mAlignment = std::size_t(alignment > 0 ? alignment : 1);
    gl.GenBuffers(1, &mBuffer);
    gl.BindBuffer(GL_UNIFORM_BUFFER, mBuffer);
    gl.BufferStorage(GL_UNIFORM_BUFFER, GLsizeiptr(kRingBytes), nullptr, kMapping);
    mMapped = static_cast<std::byte*>(gl.MapBufferRange(GL_UNIFORM_BUFFER, 0, GLsizeiptr(kRingBytes), kMapping));
    if (mMapped == nullptr) {
        // Deleting the buffer sets mBuffer back to 0, so a failed mapping leaves On() false.
        Destroy();
    }
}

void RegisterRing::Destroy() {
    for (const Fence& fence : mFences) {
        gl.DeleteSync(fence.sync);
    }
    mFences.clear();
    if (mMapped != nullptr) {
        gl.BindBuffer(GL_UNIFORM_BUFFER, mBuffer);
        gl.UnmapBuffer(GL_UNIFORM_BUFFER);
        mMapped = nullptr;
    }
    gl.DeleteBuffers(1, &mBuffer);
    mBuffer = 0;
}

GLuint RegisterRing::Place(const float* const registers, const UINT count, const GLuint slots) {
    const std::uint64_t stride = SlotStride(count);
    if (stride == 0) {
        return 0;
    }
    std::uint64_t slot = NextSlot(stride);
    // Draws that read earlier slots must be issued before this call: a move may fence them, and a
    // fence covers only commands already given.
    if (slot >= slots) {
        MoveWindow();
        slot = 0;
    }
    const std::uint64_t at = mWindowStart + slot * stride;
    std::memcpy(mMapped + at % kRingBytes, registers, stride);
    mCursor = at + stride;
    return GLuint(slot);
}

bool RegisterRing::HasRoom(const UINT count, const GLuint slots) const {
    // A count of 0 needs no slot and would make the stride a zero divisor.
    return count == 0 || NextSlot(SlotStride(count)) < slots;
}

std::uint64_t RegisterRing::NextSlot(const std::uint64_t stride) const {
    // Rounds up, as the last copy may have had another stride: 160 bytes into the window, a stride
    // of 96 gives slot 2 at byte 192, because slot 1 starts at 96 and would overlap.
    return (mCursor - mWindowStart + stride - 1) / stride;
}

void RegisterRing::Bind() {
    const GLintptr offset = GLintptr(mWindowStart % kRingBytes);
    const GLsizeiptr size = GLsizeiptr(kWindowBytes);
    gl.BindBuffersRange(GL_UNIFORM_BUFFER, mBinding, 1, &mBuffer, &offset, &size);
    CountGlStateChange();
}

void RegisterRing::MoveWindow() {
    if (mCursor - mFenced >= kFenceBytes) {
        FenceWritten();
    }
    std::uint64_t start = AlignUp(mCursor, mAlignment);
    // A window lies whole in the buffer.
    if (start % kRingBytes + kWindowBytes > kRingBytes) {
        // The skipped tail counts as written, which keeps positions and buffer offsets in step.
        start = AlignUp(start, kRingBytes);
    }
    WaitBelow(start + kWindowBytes);
    mWindowStart = start;
    mCursor = start;
    Bind();
}

void RegisterRing::FenceWritten() {
    mScenes->Ended();
    mFences.push_back({gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), mFenced});
    mFenced = mCursor;
}

void RegisterRing::WaitBelow(const std::uint64_t end) {
    if (end <= kRingBytes) {
        return;
    }
    // Position `end` shares its place with `end - kRingBytes`: an end of 4 MiB + 64 KiB reuses the
    // first 64 KiB, so fences that begin below 65536 are waited for.
    const std::uint64_t reused = end - kRingBytes;
    if (mFenced < reused) {
        // Bytes written since the last fence come round again: one frame fills the ring.
        FenceWritten();
    }
    while (!mFences.empty() && mFences.front().from < reused) {
        const GLsync sync = mFences.front().sync;
        while (gl.ClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds) == GL_TIMEOUT_EXPIRED) {
        }
        gl.DeleteSync(sync);
        mFences.pop_front();
    }
}

} // namespace d3d9
