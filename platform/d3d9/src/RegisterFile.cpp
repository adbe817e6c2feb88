/*
 * Keeps a stage's float registers in memory and copies them to GL in one of two ways: Upload sends
 * changes to the stage's own buffer, Snapshot places a copy in a ring slot. SetF feeds both,
 * widening a dirty range for the buffer and marking the last slot stale. The two are tracked
 * apart, so a snapshot leaves the buffer's upload due. Create must come first, since it sizes the
 * register arrays.
 */
#include "RegisterFile.h"

#include "GlStateCache.h"

#include <algorithm>
#include <cstring>

namespace d3d9 {

namespace {

// Subtracting avoids overflow: with size 256, start 250 and count 0xFFFFFFFF, the sum would wrap
// to 249 and pass, while count <= 6 fails.
bool InRange(const UINT start, const UINT count, const UINT size) {
    return start <= size && count <= size - start;
}

} // namespace

void RegisterFile::Create(const GLuint binding, const GLenum uploadTarget, const UINT floatRegisters,
                          const UINT slots, const bool renew) {
    mFloats.assign(std::size_t(floatRegisters) * 4, 0.0f);
    mUploaded = mFloats;
    mBinding = binding;
    mTarget = uploadTarget;
    mRenew = renew;
    gl.GenBuffers(1, &mBuffer);
    Bind();
    gl.BindBuffer(mTarget, mBuffer);
    const std::vector<float> zeros(mFloats.size() * slots, 0.0f);
    gl.BufferData(mTarget, GLsizeiptr(zeros.size() * sizeof(float)), zeros.data(), GL_DYNAMIC_DRAW);
    mDirtyBegin = mDirtyEnd = 0;
}


void RegisterFile::Destroy() {
    gl.DeleteBuffers(1, &mBuffer);
    mBuffer = 0;
}

void RegisterFile::Bind() {
    // Binding to an indexed point binds GL_UNIFORM_BUFFER too.
    gl.BindBufferBase(GL_UNIFORM_BUFFER, mBinding, mBuffer);
}

HRESULT RegisterFile::SetF(const UINT start, const float* const data, const UINT count) {
    if (data == nullptr || !InRange(start, count, UINT(mFloats.size() / 4))) {
        return D3DERR_INVALIDCALL;
    }
    float* const registers = mFloats.data() + std::size_t(start) * 4;
    const std::size_t bytes = std::size_t(count) * 4 * sizeof(float);
    // Rewriting a buffer that queued draws still read can make the driver finish them first.
    if (std::memcmp(registers, data, bytes) == 0) {
        return D3D_OK;
    }
    std::memcpy(registers, data, bytes);
    // A write past the registers in the slot leaves it usable: with 10 copied, setting register 12
    // does not touch what it holds.
    mSlotStale = mSlotStale || start < mSlotRegisters;
    if (mDirtyBegin == mDirtyEnd) {
        mDirtyBegin = start;
        mDirtyEnd = start + count;
    } else {
        // One range spans the writes: register 2, then 9, give 2..10 with the end excluded, taking
        // in the untouched ones between.
        mDirtyBegin = std::min(mDirtyBegin, start);
        mDirtyEnd = std::max(mDirtyEnd, start + count);
    }
    return D3D_OK;
}

HRESULT RegisterFile::SetI(const UINT start, const int* const data, const UINT count) {
    if (data == nullptr || !InRange(start, count, kIntRegisters)) {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT RegisterFile::SetB(const UINT start, const BOOL* const data, const UINT count) {
    if (data == nullptr || !InRange(start, count, kBoolRegisters)) {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Compares bits, so -0.0 in place of 0.0 counts as a change.
bool RegisterFile::Uploaded(const UINT r) const {
    return std::memcmp(&mFloats[std::size_t(r) * 4], &mUploaded[std::size_t(r) * 4], 4 * sizeof(float)) == 0;
}

bool RegisterFile::Changed(const UINT read) const {
    for (UINT r = mDirtyBegin; r < std::min(mDirtyEnd, read); ++r) {
        if (!Uploaded(r)) {
            return true;
        }
    }
    return false;
}

// Without mRenew, 4..20 dirty and `read` 10 send at most 4..10 and leave 10..20 dirty, ends
// excluded.
void RegisterFile::Upload(const UINT read) {
    // Registers set back to what the buffer holds are left out at both ends.
    const UINT readEnd = std::min(mDirtyEnd, read);
    UINT begin = mDirtyBegin;
    UINT end = readEnd;
    while (begin < end && Uploaded(begin)) {
        ++begin;
    }
    while (end > begin && Uploaded(end - 1)) {
        --end;
    }
    if (begin < end && mRenew) {
        // New storage filled with all of them, since the old contents go with the old storage.
        gl.BufferData(mTarget, GLsizeiptr(mFloats.size() * sizeof(float)), mFloats.data(), GL_DYNAMIC_DRAW);
        CountGlStateChange();
        mUploaded = mFloats;
        // Registers past `read` went out too, so nothing stays dirty.
        mDirtyBegin = mDirtyEnd = 0;
        return;
    }
    if (begin < end) {
        const std::size_t first = std::size_t(begin) * 4;
        const std::size_t floats = std::size_t(end - begin) * 4;
        gl.BufferSubData(mTarget, GLintptr(first * sizeof(float)), GLsizeiptr(floats * sizeof(float)),
                         mFloats.data() + first);
        CountGlStateChange();
        std::memcpy(mUploaded.data() + first, mFloats.data() + first, floats * sizeof(float));
    }
    // What the program does not read stays to send.
    mDirtyBegin = std::max(mDirtyBegin, readEnd);
    if (mDirtyBegin >= mDirtyEnd) {
        mDirtyBegin = mDirtyEnd = 0;
    }
}

// Capped at the file's size, so that Place is not asked for registers beyond the end of mFloats.
UINT RegisterFile::SnapshotRegisters(const UINT read) const {
    return std::min(read, UINT(mFloats.size() / 4));
}

// The last slot serves again only with the same register count and ring window; a draw that reads
// fewer registers also gets a new copy.
GLuint RegisterFile::Snapshot(RegisterRing& ring, const UINT read, const GLuint slots) {
    if (mSlotStale || SnapshotRegisters(read) != mSlotRegisters || mSlotWindow != ring.Window()) {
        return SnapshotAnew(ring, read, slots);
    }
    return mSlot;
}

GLuint RegisterFile::SnapshotAnew(RegisterRing& ring, const UINT read, const GLuint slots) {
    const UINT registers = SnapshotRegisters(read);
    mSlot = ring.Place(mFloats.data(), registers, slots);
    // Asked for after Place, so that a window changed by that call is recorded with its slot.
    mSlotWindow = ring.Window();
    mSlotRegisters = registers;
    mSlotStale = false;
    return mSlot;
}

bool RegisterFile::FitsNextSnapshot(const RegisterRing& ring, const UINT read, const GLuint slots) const {
    return ring.HasRoom(SnapshotRegisters(read), slots);
}

} // namespace d3d9
