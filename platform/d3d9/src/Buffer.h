#pragma once
// Vertex and index buffers over a BufferStorage. While draw shortcuts are on, a buffer takes its GL
// place at its first draw, in an arena shared with others; otherwise it has a GL buffer of its own
// from the start.

#include "BufferStorage.h"
#include "Unknown.h"

namespace d3d9 {

class Device;

template <typename Interface> class Buffer : public Unknown<Interface> {
public:
    // A held draw is sent first: it reads what the buffer holds now.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;

    BufferStorage& Storage() { return mStorage; }
    const BufferStorage& Storage() const { return mStorage; }
    UINT Length() const { return mStorage.Length(); }

protected:
    Buffer(Device& device, D3DPOOL pool);
    ~Buffer() override;
    bool Create(UINT length, DWORD usage);

    Device& mDevice;

private:
    const D3DPOOL mPool;
    BufferStorage mStorage;
};

class VertexBuffer final : public Buffer<IDirect3DVertexBuffer9> {
public:
    // Null when the storage cannot be had.
    static VertexBuffer* Create(Device& device, UINT length, DWORD usage, D3DPOOL pool);
    ~VertexBuffer() override;

private:
    using Buffer::Buffer;
};

class IndexBuffer final : public Buffer<IDirect3DIndexBuffer9> {
public:
    // Null for a format other than INDEX16 and INDEX32, or when the storage cannot be had.
    static IndexBuffer* Create(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer() override;

    UINT IndexSize() const { return mFormat == D3DFMT_INDEX32 ? 4 : 2; }
    GLenum IndexType() const { return mFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT; }

private:
    IndexBuffer(Device& device, D3DPOOL pool, D3DFORMAT format);

    const D3DFORMAT mFormat;
};

} // namespace d3d9
