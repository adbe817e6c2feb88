#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"
#include "TsHrdw_Stream.h"

namespace Hrdw {

HandleTable<VertexBufferRecord> vertexBufferA;
HandleTable<IndexBufferRecord> indexBufferA;

namespace {

constexpr D3DPRIMITIVETYPE kPrimitiveTypes[] = {D3DPT_POINTLIST,    D3DPT_LINELIST,      D3DPT_LINESTRIP,
                                                D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN};

constexpr DWORD kLockFlags[] = {D3DLOCK_DISCARD, D3DLOCK_NO_DIRTY_UPDATE, D3DLOCK_NOSYSLOCK, D3DLOCK_READONLY,
                                D3DLOCK_NOOVERWRITE};

VertexBufferRecord* GetVertexBuffer(const VertexBufferId inVB) {
    TS_ASSERT(gDevice.isStreamInit);
    TS_ASSERT(inVB != 0);
    TS_ASSERT(inVB < vertexBufferA.records.size());
    if (!gDevice.isStreamInit || inVB == 0 || inVB >= vertexBufferA.records.size()) {
        return nullptr;
    }
    VertexBufferRecord& record = vertexBufferA.records[inVB];
    TS_ASSERT(record.VB != nullptr);
    return record.VB != nullptr ? &record : nullptr;
}

IndexBufferRecord* GetIndexBuffer(const IndexBufferId inIB) {
    TS_ASSERT(gDevice.isStreamInit);
    TS_ASSERT(inIB != 0);
    TS_ASSERT(inIB < indexBufferA.records.size());
    if (!gDevice.isStreamInit || inIB == 0 || inIB >= indexBufferA.records.size()) {
        return nullptr;
    }
    IndexBufferRecord& record = indexBufferA.records[inIB];
    TS_ASSERT(record.IB != nullptr);
    return record.IB != nullptr ? &record : nullptr;
}

HRESULT CreateDeviceVertexBuffer(VertexBufferRecord& record) {
    return gDevice.device->CreateVertexBuffer(record.bsize, record.usage, 0, static_cast<D3DPOOL>(record.pool),
                                              &record.VB, nullptr);
}

HRESULT CreateDeviceIndexBuffer(IndexBufferRecord& record) {
    return gDevice.device->CreateIndexBuffer(record.bsize, record.usage, static_cast<D3DFORMAT>(record.format),
                                             static_cast<D3DPOOL>(record.pool), &record.IB, nullptr);
}

void ReportLostStream() {
    TS_HRDW_FAIL("A Lost device event have been occured, and a stream was not reloaded. ");
}

bool IsPrimitiveType(const PrimitiveType type) {
    return type >= PT_POINTLIST && type <= PT_TRIANGLEFAN;
}

} // namespace

DWORD TranslateLockFlags(const std::uint32_t flags) {
    DWORD translated = 0;
    for (unsigned bit = 0; bit < sizeof(kLockFlags) / sizeof(kLockFlags[0]); ++bit) {
        if ((flags & (1u << bit)) != 0) {
            translated |= kLockFlags[bit];
        }
    }
    return translated;
}

VertexBufferId CreateVertexBuffer(const std::uint32_t bsize, bool) {
    if (!TS_CHECK(gDevice.isStreamInit)) {
        return 0;
    }
    const VertexBufferId id = TakeId(vertexBufferA);
    if (id == 0) {
        return 0;
    }
    VertexBufferRecord& record = vertexBufferA.records[id];
    record = {nullptr, bsize, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED, 1};
    const HRESULT hr = CreateDeviceVertexBuffer(record);
    TS_HRDW_CHECK(hr);
    if (hr != D3D_OK) {
        // The handle goes back: the caller gets 0 and could never release it.
        record = {};
        GiveBackId(vertexBufferA, id);
        return 0;
    }
    return id;
}

IndexBufferId CreateIndexBuffer(const std::uint32_t bsize, const int format, const int dynamic) {
    if (!TS_CHECK(gDevice.isStreamInit)) {
        return 0;
    }
    const IndexBufferId id = TakeId(indexBufferA);
    if (id == 0) {
        return 0;
    }
    IndexBufferRecord& record = indexBufferA.records[id];
    const bool isDynamic = dynamic == 1;
    record = {nullptr,
              bsize,
              D3DUSAGE_WRITEONLY | (isDynamic ? D3DUSAGE_DYNAMIC : 0),
              isDynamic ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED,
              format == INDEX_32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
              1};
    const HRESULT hr = CreateDeviceIndexBuffer(record);
    TS_HRDW_CHECK(hr);
    if (hr != D3D_OK) {
        record = {};
        GiveBackId(indexBufferA, id);
        return 0;
    }
    return id;
}

void ReleaseVertexBuffer(const VertexBufferId inVB) {
    VertexBufferRecord* const record = GetVertexBuffer(inVB);
    if (record != nullptr) {
        record->VB->Release();
        *record = {};
        GiveBackId(vertexBufferA, inVB);
    }
}

void ReleaseIndexBuffer(const IndexBufferId inIB) {
    IndexBufferRecord* const record = GetIndexBuffer(inIB);
    if (record != nullptr) {
        record->IB->Release();
        *record = {};
        GiveBackId(indexBufferA, inIB);
    }
}

void* LockVertexBuffer(const VertexBufferId vb, const std::uint32_t offset, const std::uint32_t bsize,
                       const std::uint32_t flags) {
    VertexBufferRecord* const record = GetVertexBuffer(vb);
    if (record == nullptr) {
        return nullptr;
    }
    void* data = nullptr;
    const HRESULT hr = record->VB->Lock(offset, bsize, &data, TranslateLockFlags(flags));
    TS_HRDW_CHECK(hr);
    return hr == D3D_OK ? data : nullptr;
}

void* LockIndexBuffer(const IndexBufferId ib, const std::uint32_t offset, const std::uint32_t bsize,
                      const std::uint32_t flags) {
    IndexBufferRecord* const record = GetIndexBuffer(ib);
    if (record == nullptr) {
        return nullptr;
    }
    void* data = nullptr;
    const HRESULT hr = record->IB->Lock(offset, bsize, &data, TranslateLockFlags(flags));
    TS_HRDW_CHECK(hr);
    return hr == D3D_OK ? data : nullptr;
}

void UnlockVertexBuffer(const VertexBufferId vb) {
    VertexBufferRecord* const record = GetVertexBuffer(vb);
    if (record != nullptr) {
        const HRESULT hr = record->VB->Unlock();
        TS_HRDW_CHECK(hr);
    }
}

void UnlockIndexBuffer(const IndexBufferId ib) {
    IndexBufferRecord* const record = GetIndexBuffer(ib);
    if (record != nullptr) {
        const HRESULT hr = record->IB->Unlock();
        TS_HRDW_CHECK(hr);
    }
}

bool SetVertexBuffer(const VertexBufferId vb, const std::uint32_t stream, const std::uint32_t offset,
                     const std::uint32_t stride) {
    const VertexBufferRecord* const record = GetVertexBuffer(vb);
    if (record == nullptr) {
        return false;
    }
    // Lost contents are drawn all the same, once reported: the owner has not refilled them yet.
    if (record->validData == 0) {
        ReportLostStream();
    }
    const HRESULT hr = gDevice.device->SetStreamSource(stream, record->VB, offset, stride);
    TS_HRDW_CHECK(hr);
    return hr == D3D_OK;
}

bool SetIndexBuffer(const IndexBufferId ib) {
    const IndexBufferRecord* const record = GetIndexBuffer(ib);
    if (record == nullptr) {
        return false;
    }
    if (record->validData == 0) {
        ReportLostStream();
    }
    const HRESULT hr = gDevice.device->SetIndices(record->IB);
    TS_HRDW_CHECK(hr);
    return hr == D3D_OK;
}

bool VBValidData(const VertexBufferId vb) {
    const VertexBufferRecord* const record = GetVertexBuffer(vb);
    return record != nullptr && record->validData != 0;
}

void VBSetValidData(const VertexBufferId vb) {
    VertexBufferRecord* const record = GetVertexBuffer(vb);
    if (record != nullptr) {
        record->validData = 1;
    }
}

bool IBValidData(const IndexBufferId ib) {
    const IndexBufferRecord* const record = GetIndexBuffer(ib);
    return record != nullptr && record->validData != 0;
}

void IBSetValidData(const IndexBufferId ib) {
    IndexBufferRecord* const record = GetIndexBuffer(ib);
    if (record != nullptr) {
        record->validData = 1;
    }
}

void DrawPrimitive(const PrimitiveType type, const std::uint32_t inNbPrimitiveToRender, const std::uint32_t startIndex,
                   const std::uint32_t inNbVertexUsed, const int baseVertexIndex) {
    TS_ASSERT(gDevice.isStreamInit);
    TS_ASSERT(inNbPrimitiveToRender);
    TS_ASSERT(inNbVertexUsed);
    TS_ASSERT(IsPrimitiveType(type));
    if (!gDevice.isStreamInit || inNbPrimitiveToRender == 0 || inNbVertexUsed == 0 || !IsPrimitiveType(type)) {
        return;
    }
    const HRESULT hr = gDevice.device->DrawIndexedPrimitive(kPrimitiveTypes[type], baseVertexIndex, 0, inNbVertexUsed,
                                                            startIndex, inNbPrimitiveToRender);
    TS_HRDW_CHECK(hr);
}

void DrawPrimitive(const PrimitiveType type, const std::uint32_t inNbPrimitiveToRender,
                   const std::uint32_t startVertex) {
    TS_ASSERT(gDevice.isStreamInit);
    TS_ASSERT(inNbPrimitiveToRender);
    TS_ASSERT(IsPrimitiveType(type));
    if (!gDevice.isStreamInit || inNbPrimitiveToRender == 0 || !IsPrimitiveType(type)) {
        return;
    }
    const HRESULT hr = gDevice.device->DrawPrimitive(kPrimitiveTypes[type], startVertex, inNbPrimitiveToRender);
    TS_HRDW_CHECK(hr);
}

} // namespace Hrdw

void Hrdw_InitStream() {
    using namespace Hrdw;
    TS_ASSERT(!gDevice.isStreamInit);
    gDevice.isStreamInit = true;
    InitTable(vertexBufferA);
    InitTable(indexBufferA);
    const VertexBufferId id = CreateVertexBuffer(16, false);
    TS_ASSERT(id == SD_DummyStream);
}

void Hrdw_ShutStream() {
    using namespace Hrdw;
    if (!TS_CHECK(gDevice.isStreamInit)) {
        return;
    }
    if (vertexBufferA.records.size() > SD_DummyStream && vertexBufferA.records[SD_DummyStream].VB != nullptr) {
        ReleaseVertexBuffer(SD_DummyStream);
    }
    gDevice.isStreamInit = false;
    for (VertexBufferRecord& record : vertexBufferA.records) {
        if (record.VB != nullptr) {
            record.VB->Release();
        }
    }
    for (IndexBufferRecord& record : indexBufferA.records) {
        if (record.IB != nullptr) {
            record.IB->Release();
        }
    }
    FreeTable(vertexBufferA);
    FreeTable(indexBufferA);
}

void ReleaseStreamsForReset() {
    using namespace Hrdw;
    for (VertexBufferRecord& record : vertexBufferA.records) {
        if (record.VB != nullptr && record.pool == D3DPOOL_DEFAULT && record.bsize != 0) {
            record.VB->Release();
            record.VB = nullptr;
            record.validData = 0;
        }
    }
    for (IndexBufferRecord& record : indexBufferA.records) {
        if (record.IB != nullptr && record.pool == D3DPOOL_DEFAULT && record.bsize != 0) {
            record.IB->Release();
            record.IB = nullptr;
            record.validData = 0;
        }
    }
}

bool RestoreStreamsAfterReset() {
    using namespace Hrdw;
    bool restored = true;
    for (VertexBufferRecord& record : vertexBufferA.records) {
        if (record.VB == nullptr && record.pool == D3DPOOL_DEFAULT && record.bsize != 0) {
            restored = SUCCEEDED(CreateDeviceVertexBuffer(record)) && restored;
        }
    }
    for (IndexBufferRecord& record : indexBufferA.records) {
        if (record.IB == nullptr && record.pool == D3DPOOL_DEFAULT && record.bsize != 0) {
            restored = SUCCEEDED(CreateDeviceIndexBuffer(record)) && restored;
        }
    }
    VBSetValidData(SD_DummyStream);
    return restored;
}
