#pragma once
// The buffer tables behind the stream layer's handles, and the lock-flag translation that
// buffers and textures share.

#include "TsHrdw_HandleTable.h"
#include "d3d9/Direct3D9.h"
#include "kernel/TsHrdwStream.h"

#include <cstdint>

namespace Hrdw {

struct VertexBufferRecord {
    IDirect3DVertexBuffer9* VB;
    std::uint32_t bsize;
    std::uint32_t usage;
    std::uint32_t pool;
    std::uint8_t validData;
};

struct IndexBufferRecord {
    IDirect3DIndexBuffer9* IB;
    std::uint32_t bsize;
    std::uint32_t usage;
    std::uint32_t pool;
    std::uint32_t format;
    std::uint8_t validData;
};

extern HandleTable<VertexBufferRecord> vertexBufferA;
extern HandleTable<IndexBufferRecord> indexBufferA;

// Engine lock bits (LockFlags) to the device's.
DWORD TranslateLockFlags(std::uint32_t flags);

} // namespace Hrdw
