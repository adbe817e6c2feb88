#include "BufferStorage.h"

#include "Faults.h"

#include <algorithm>
#include <utility>

namespace d3d9 {

void BufferStorage::Destroy(GlStateCache& state) {
    if (Alone()) {
        state.DeleteBuffer(mPlace.name);
    }
    mPlace = {};
    mRange = nullptr;
}

void BufferStorage::Create(const UINT length, const bool dynamic) {
    mCopy.assign(length, 0);
    mDynamic = dynamic;
}

bool BufferStorage::PlaceAlone(GlStateCache& state) {
    ClearGlErrors();
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    state.BindUploadBuffer(name);
    gl.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(Length()), mCopy.data(),
                  mDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (HadGlError()) {
        state.DeleteBuffer(name);
        return false;
    }
    mPlace = {name, 0, 0, 0};
    MarkAllUploaded();
    return true;
}

void BufferStorage::PlaceShared(GlStateCache& state, std::shared_ptr<BufferArenas::Range> range, const UINT lane) {
    mPlace = {range->Name(), range->Offset(lane), range->Stride(lane), range->First()};
    mRange = std::move(range);
    Upload(state, 0, Length());
    MarkAllUploaded();
}

HRESULT BufferStorage::Lock(const UINT offset, const UINT size, void** const data, const DWORD flags) {
    const UINT length = Length();
    if (data == nullptr || offset > length || size > length - offset) {
        return D3DERR_INVALIDCALL;
    }
    const UINT end = size == 0 ? length : offset + size;
    if ((flags & D3DLOCK_READONLY) == 0) {
        const bool dirty = mDirtyEnd > mDirtyBegin;
        mDirtyBegin = dirty && mDirtyBegin < offset ? mDirtyBegin : offset;
        mDirtyEnd = dirty && mDirtyEnd > end ? mDirtyEnd : end;
    }
    ++mLocks;
    *data = mCopy.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock(GlStateCache& state) {
    if (mLocks == 0) {
        return D3DERR_INVALIDCALL;
    }
    // Not placed yet, the copy goes up whole when it is.
    if (--mLocks == 0 && mPlace.name != 0 && !DrawShortcutsOn()) {
        UploadWritten(state, 0, Length());
    }
    return D3D_OK;
}

void BufferStorage::UploadWritten(GlStateCache& state, const UINT begin, const UINT end) {
    const UINT from = std::max(begin, mDirtyBegin);
    const UINT to = std::min(end, mDirtyEnd);
    Upload(state, from, to);
    // A lock still open may write more; a part in the middle leaves both ends dirty.
    if (mLocks > 0 || from >= to) {
        return;
    }
    mDirtyBegin = from == mDirtyBegin ? to : mDirtyBegin;
    mDirtyEnd = to == mDirtyEnd ? from : mDirtyEnd;
    if (mDirtyBegin >= mDirtyEnd) {
        MarkAllUploaded();
    }
}

void BufferStorage::MarkAllUploaded() {
    if (mLocks == 0) {
        mDirtyBegin = 0;
        mDirtyEnd = 0;
    }
}

void BufferStorage::Upload(GlStateCache& state, const UINT begin, const UINT end) {
    if (end > begin) {
        state.BindUploadBuffer(mPlace.name);
        gl.BufferSubData(GL_COPY_WRITE_BUFFER, mPlace.offset + begin, end - begin, mCopy.data() + begin);
    }
}

} // namespace d3d9
