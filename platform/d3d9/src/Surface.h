#pragma once
// A colour surface (a level of a GL texture) or a depth-stencil surface (a GL renderbuffer).

#include "Formats.h"
#include "Unknown.h"

#include <cstdint>
#include <vector>

namespace d3d9 {

class Device;

class Surface final : public Unknown<IDirect3DSurface9> {
public:
    // A level of a texture that the caller owns; references are counted on the owner.
    Surface(Device& device, IUnknown& owner, GLuint texture, GLint level, const D3DSURFACE_DESC& desc);
    // A colour surface with a texture of its own. With an owner, references are counted on it;
    // without, the surface holds a reference on the device and blocks a reset while it exists.
    static Surface* CreateColour(Device& device, IUnknown* owner, UINT width, UINT height, D3DFORMAT format);
    static Surface* CreateDepthStencil(Device& device, UINT width, UINT height, D3DFORMAT format);
    ~Surface() override;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    const D3DSURFACE_DESC& Desc() const { return mDesc; }
    const FormatInfo& Format() const { return *mFormat; }
    bool IsDepthStencil() const { return mRenderbuffer != 0; }
    GLuint Texture() const { return mTexture; }
    GLint Level() const { return mLevel; }
    GLuint Renderbuffer() const { return mRenderbuffer; }
    // Whose storage is alone in its GL texture, with no sampling state: stand-alone colour
    // surfaces and the level of a single-level texture of a format with alpha.
    void SetExchangeable(bool exchangeable) { mExchangeable = exchangeable; }
    // Stand-alone: never a texture's level, so never sampled.
    bool OwnsStorage() const { return mOwnsStorage; }
    bool CanExchangeStorage(const Surface& other) const;
    // Each takes the other's pixels; each owner goes on deleting the storage it then holds.
    void ExchangeStorage(Surface& other);

private:
    Surface(Device& device, IUnknown* owner, const D3DSURFACE_DESC& desc);

    Device& mDevice;
    IUnknown* const mOwner;
    const D3DSURFACE_DESC mDesc;
    const FormatInfo* const mFormat;
    GLuint mTexture = 0;
    GLint mLevel = 0;
    GLuint mRenderbuffer = 0;
    bool mOwnsStorage = false;
    bool mExchangeable = false;

    bool mLocked = false;
    RECT mLockRect = {};
    DWORD mLockFlags = 0;
    std::vector<std::uint8_t> mStaging;
};

} // namespace d3d9
