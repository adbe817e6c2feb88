#include "D3DXBuffer.h"

#include <cstring>

namespace d3dx9 {

namespace {

template <typename Interface> class Counted : public Interface {
public:
    ULONG AddRef() override { return ++mReferences; }
    ULONG Release() override {
        const ULONG left = --mReferences;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    virtual ~Counted() = default;

private:
    ULONG mReferences = 1;
};

class Buffer final : public Counted<ID3DXBuffer> {
public:
    Buffer(const void* const bytes, const std::size_t size)
        : mBytes(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size) {}
    void* GetBufferPointer() override { return mBytes.data(); }
    DWORD GetBufferSize() override { return DWORD(mBytes.size()); }

private:
    std::vector<std::uint8_t> mBytes;
};

class ConstantTable final : public Counted<ID3DXConstantTable> {
public:
    explicit ConstantTable(const std::vector<ConstantInfo>& constants) : mConstants(constants) {}
    void* GetBufferPointer() override { return mConstants.data(); }
    DWORD GetBufferSize() override { return DWORD(mConstants.size() * sizeof(ConstantInfo)); }

    // A handle is the constant's own name.
    D3DXHANDLE GetConstantByName(const D3DXHANDLE parent, const LPCSTR name) override {
        const ConstantInfo* const constant = parent == nullptr ? Find(name) : nullptr;
        return constant != nullptr ? constant->name.c_str() : nullptr;
    }

    HRESULT GetConstantDesc(const D3DXHANDLE handle, D3DXCONSTANT_DESC* const desc, UINT* const count) override {
        const ConstantInfo* const constant = Find(handle);
        if (constant == nullptr || desc == nullptr || count == nullptr || *count == 0) {
            return D3DERR_INVALIDCALL;
        }
        *desc = {constant->name.c_str(), constant->set, constant->registerIndex, constant->registerCount,
                 constant->bytes};
        *count = 1;
        return D3D_OK;
    }

private:
    const ConstantInfo* Find(const LPCSTR name) const {
        for (const ConstantInfo& constant : mConstants) {
            if (name != nullptr && (name == constant.name.c_str() || constant.name == name)) {
                return &constant;
            }
        }
        return nullptr;
    }

    std::vector<ConstantInfo> mConstants;
};

} // namespace

ID3DXBuffer* MakeBuffer(const void* const bytes, const std::size_t size) {
    return new Buffer(bytes, size);
}

ID3DXBuffer* MakeTextBuffer(const std::string& text) {
    return new Buffer(text.c_str(), text.size() + 1);
}

ID3DXConstantTable* MakeConstantTable(const std::vector<ConstantInfo>& constants) {
    return new ConstantTable(constants);
}

} // namespace d3dx9
