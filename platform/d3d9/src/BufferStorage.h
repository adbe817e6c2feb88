#pragma once
// The storage of a vertex or index buffer: a copy in memory, and its place in GL: a GL buffer of its
// own, or a range of a shared arena taken at its first draw. Locks hand out the copy, so that any
// buffer can be read back. What may have changed goes up into the buffer's own range only, so that
// a discard never disturbs a neighbour: at the last unlock, or while draw shortcuts are on, when a
// draw reads it, so that a buffer written whole and drawn in part sends only that part.

#include "BufferArenas.h"
#include "GlStateCache.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d9 {

class BufferStorage {
public:
    struct Place {
        // 0 until placed.
        GLuint name;
        // Of the buffer's first byte.
        UINT offset;
        // In an arena lane: its bytes per vertex, and the vertex the buffer starts at; 0 otherwise.
        UINT laneStride;
        UINT first;
    };

    BufferStorage() = default;
    BufferStorage(const BufferStorage&) = delete;
    BufferStorage& operator=(const BufferStorage&) = delete;

    // Zero-filled, not placed yet.
    void Create(UINT length, bool dynamic);
    // In a GL buffer of its own, holding the copy; false when it cannot be had.
    bool PlaceAlone(GlStateCache& state);
    // In a lane of an arena's range, the copy uploaded there.
    void PlaceShared(GlStateCache& state, std::shared_ptr<BufferArenas::Range> range, UINT lane);
    // Deletes its own GL buffer while the context still exists, or gives back its range.
    void Destroy(GlStateCache& state);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock(GlStateCache& state);
    // Uploads what changed of these bytes.
    void UploadWritten(GlStateCache& state, UINT begin, UINT end);

    const Place& Placed() const { return mPlace; }
    // A GL buffer of its own, which goes with it.
    bool Alone() const { return mPlace.name != 0 && mRange == nullptr; }
    bool Dynamic() const { return mDynamic; }
    UINT Length() const { return static_cast<UINT>(mCopy.size()); }

private:
    void Upload(GlStateCache& state, UINT begin, UINT end);
    // Nothing is dirty, unless a lock still open may write more.
    void MarkAllUploaded();

    Place mPlace = {};
    std::shared_ptr<BufferArenas::Range> mRange;
    bool mDynamic = false;
    std::vector<std::uint8_t> mCopy;
    int mLocks = 0;
    UINT mDirtyBegin = 0;
    UINT mDirtyEnd = 0;
};

} // namespace d3d9
