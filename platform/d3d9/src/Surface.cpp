#include "Surface.h"

#include "Device.h"
#include "Faults.h"
#include "TextureStorage.h"

#include <utility>

namespace d3d9 {

namespace {

D3DSURFACE_DESC SurfaceDesc(const D3DFORMAT format, const DWORD usage, const UINT width, const UINT height) {
    return {format, D3DRTYPE_SURFACE, usage, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, width, height};
}

} // namespace

Surface::Surface(Device& device, IUnknown* const owner, const D3DSURFACE_DESC& desc)
    : mDevice(device), mOwner(owner), mDesc(desc), mFormat(FindFormat(desc.Format)) {
    if (mOwner == nullptr) {
        mDevice.AttachObject(true);
    }
}

Surface::Surface(Device& device, IUnknown& owner, const GLuint texture, const GLint level, const D3DSURFACE_DESC& desc)
    : Surface(device, &owner, desc) {
    mTexture = texture;
    mLevel = level;
}

Surface* Surface::CreateColour(Device& device, IUnknown* const owner, const UINT width, const UINT height,
                               const D3DFORMAT format) {
    const FormatInfo* const info = FindFormat(format);
    if (info == nullptr || info->kind != FormatKind::Colour || width == 0 || height == 0) {
        return nullptr;
    }
    // Never sampled: a surface of its own cannot be set as a texture.
    const GLuint texture = AllocateGlTexture(device.Gl(), *info, width, height, 1, false);
    if (texture == 0) {
        return nullptr;
    }
    Surface* const surface = new Surface(device, owner, SurfaceDesc(format, D3DUSAGE_RENDERTARGET, width, height));
    surface->mTexture = texture;
    surface->mOwnsStorage = true;
    surface->mExchangeable = true;
    return surface;
}

bool Surface::CanExchangeStorage(const Surface& other) const {
    return mExchangeable && other.mExchangeable && mDesc.Width == other.mDesc.Width &&
           mDesc.Height == other.mDesc.Height && mFormat->internalFormat == other.mFormat->internalFormat;
}

void Surface::ExchangeStorage(Surface& other) {
    std::swap(mTexture, other.mTexture);
}

Surface* Surface::CreateDepthStencil(Device& device, const UINT width, const UINT height, const D3DFORMAT format) {
    const FormatInfo* const info = FindFormat(format);
    if (info == nullptr || info->kind != FormatKind::Depth || width == 0 || height == 0) {
        return nullptr;
    }
    ClearGlErrors();
    GLuint renderbuffer = 0;
    gl.GenRenderbuffers(1, &renderbuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, info->internalFormat, static_cast<GLsizei>(width),
                           static_cast<GLsizei>(height));
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    if (HadGlError()) {
        gl.DeleteRenderbuffers(1, &renderbuffer);
        return nullptr;
    }
    Surface* const surface = new Surface(device, nullptr, SurfaceDesc(format, D3DUSAGE_DEPTHSTENCIL, width, height));
    surface->mRenderbuffer = renderbuffer;
    surface->mOwnsStorage = true;
    return surface;
}

Surface::~Surface() {
    mDevice.OnSurfaceDestroyed(*this);
    if (mOwnsStorage) {
        if (mTexture != 0) {
            DeleteGlTexture(mDevice.Gl(), mTexture);
        }
        if (mRenderbuffer != 0) {
            gl.DeleteRenderbuffers(1, &mRenderbuffer);
        }
    }
    if (mOwner == nullptr) {
        Record("ReleaseSurface");
        mDevice.DetachObject(true);
    }
}

ULONG Surface::AddRef() {
    return mOwner != nullptr ? mOwner->AddRef() : Unknown::AddRef();
}

ULONG Surface::Release() {
    return mOwner != nullptr ? mOwner->Release() : Unknown::Release();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* const desc) {
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = mDesc;
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* const locked, const RECT* const rect, const DWORD flags) {
    HRESULT injected = D3D_OK;
    if (TakeInjectedFailure(Call::LockRect, &injected)) {
        return injected;
    }
    if (locked == nullptr || mLocked || IsDepthStencil()) {
        return D3DERR_INVALIDCALL;
    }
    const LONG width = static_cast<LONG>(mDesc.Width);
    const LONG height = static_cast<LONG>(mDesc.Height);
    const RECT area = rect != nullptr ? *rect : RECT{0, 0, width, height};
    if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom || area.right > width ||
        area.bottom > height) {
        return D3DERR_INVALIDCALL;
    }
    const UINT pitch = static_cast<UINT>(area.right - area.left) * mFormat->bytesPerPixel;
    mStaging.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(area.bottom - area.top));
    if ((flags & D3DLOCK_DISCARD) == 0) {
        mDevice.ReadColour(*this, area, mStaging.data());
    }
    mLocked = true;
    mLockRect = area;
    mLockFlags = flags;
    locked->Pitch = static_cast<INT>(pitch);
    locked->pBits = mStaging.data();
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    if (!mLocked) {
        return D3DERR_INVALIDCALL;
    }
    mLocked = false;
    if ((mLockFlags & D3DLOCK_READONLY) == 0) {
        mDevice.WriteColour(*this, mLockRect, mStaging.data());
    }
    return D3D_OK;
}

} // namespace d3d9
