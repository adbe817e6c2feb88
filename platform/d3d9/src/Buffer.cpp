#include "Buffer.h"

#include "Device.h"
#include "Faults.h"

#include <memory>

namespace d3d9 {

template <typename Interface>
Buffer<Interface>::Buffer(Device& device, const D3DPOOL pool) : mDevice(device), mPool(pool) {
    mDevice.AttachObject(mPool == D3DPOOL_DEFAULT);
}

template <typename Interface> Buffer<Interface>::~Buffer() {
    mStorage.Destroy(mDevice.Gl());
    mDevice.DetachObject(mPool == D3DPOOL_DEFAULT);
}

template <typename Interface>
HRESULT Buffer<Interface>::Lock(const UINT offset, const UINT size, void** const data, const DWORD flags) {
    mDevice.SendHeldDraw();
    return mStorage.Lock(offset, size, data, flags);
}

template <typename Interface> HRESULT Buffer<Interface>::Unlock() {
    return mStorage.Unlock(mDevice.Gl());
}

template <typename Interface> bool Buffer<Interface>::Create(const UINT length, const DWORD usage) {
    if (length == 0) {
        return false;
    }
    mStorage.Create(length, (usage & D3DUSAGE_DYNAMIC) != 0);
    if (!DrawShortcutsOn() && !mStorage.PlaceAlone(mDevice.Gl())) {
        mStorage.Create(0, false);
        return false;
    }
    return true;
}

template class Buffer<IDirect3DVertexBuffer9>;
template class Buffer<IDirect3DIndexBuffer9>;

VertexBuffer* VertexBuffer::Create(Device& device, const UINT length, const DWORD usage, const D3DPOOL pool) {
    std::unique_ptr<VertexBuffer> buffer(new VertexBuffer(device, pool));
    return buffer->Buffer::Create(length, usage) ? buffer.release() : nullptr;
}

VertexBuffer::~VertexBuffer() {
    mDevice.OnVertexBufferDestroyed(*this);
    if (Length() != 0) {
        Record("ReleaseVertexBuffer");
    }
}

IndexBuffer::IndexBuffer(Device& device, const D3DPOOL pool, const D3DFORMAT format)
    : Buffer(device, pool), mFormat(format) {}

IndexBuffer* IndexBuffer::Create(Device& device, const UINT length, const DWORD usage, const D3DFORMAT format,
                                 const D3DPOOL pool) {
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) {
        return nullptr;
    }
    std::unique_ptr<IndexBuffer> buffer(new IndexBuffer(device, pool, format));
    return buffer->Buffer::Create(length, usage) ? buffer.release() : nullptr;
}

IndexBuffer::~IndexBuffer() {
    mDevice.OnIndexBufferDestroyed(*this);
    if (Length() != 0) {
        Record("ReleaseIndexBuffer");
    }
}

} // namespace d3d9
