#include "Texture.h"

#include "Device.h"
#include "Faults.h"
#include "TextureStorage.h"

namespace d3d9 {

Texture::Texture(Device& device, const DWORD usage, const D3DPOOL pool) : mDevice(device), mUsage(usage), mPool(pool) {
    mDevice.AttachObject(mPool == D3DPOOL_DEFAULT);
}

Texture* Texture::Create(Device& device, const UINT width, const UINT height, const UINT levels, const DWORD usage,
                         const D3DFORMAT format, const D3DPOOL pool) {
    const FormatInfo* const info = FindFormat(format);
    if (info == nullptr || info->kind != FormatKind::Colour || width == 0 || height == 0) {
        return nullptr;
    }
    const UINT fullChain = FullChainLevels(width, height);
    const bool autoGenerates = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
    const UINT glLevels = levels == 0 || autoGenerates || levels > fullChain ? fullChain : levels;
    const GLuint name = AllocateGlTexture(device.Gl(), *info, width, height, glLevels, true);
    if (name == 0) {
        return nullptr;
    }
    Texture* const texture = new Texture(device, usage, pool);
    const UINT surfaces = autoGenerates ? 1 : glLevels;
    for (UINT level = 0; level < surfaces; ++level) {
        const UINT levelWidth = width >> level > 0 ? width >> level : 1;
        const UINT levelHeight = height >> level > 0 ? height >> level : 1;
        const D3DSURFACE_DESC desc = {format, D3DRTYPE_SURFACE, usage,      pool, D3DMULTISAMPLE_NONE,
                                      0,      levelWidth,       levelHeight};
        texture->mLevels.push_back(std::make_unique<Surface>(device, *texture, name, static_cast<GLint>(level), desc));
    }
    // Alone in its storage, as stand-alone surfaces are, it may trade storage with one of them.
    texture->mLevels.front()->SetExchangeable(glLevels == 1 && !info->opaque);
    return texture;
}

Texture::~Texture() {
    mDevice.OnTextureDestroyed(*this);
    const GLuint name = Name();
    mLevels.clear();
    DeleteGlTexture(mDevice.Gl(), name);
    Record("ReleaseTexture");
    mDevice.DetachObject(mPool == D3DPOOL_DEFAULT);
}

DWORD Texture::GetLevelCount() {
    return static_cast<DWORD>(mLevels.size());
}

void Texture::GenerateMipSubLevels() {
    if (AutoGenerates()) {
        mDevice.Gl().BindTexture(0, Name());
        gl.GenerateMipmap(GL_TEXTURE_2D);
    }
}

HRESULT Texture::GetSurfaceLevel(const UINT level, IDirect3DSurface9** const surface) {
    if (surface == nullptr || level >= mLevels.size()) {
        return D3DERR_INVALIDCALL;
    }
    AddRef();
    *surface = mLevels[level].get();
    return D3D_OK;
}

HRESULT Texture::LockRect(const UINT level, D3DLOCKED_RECT* const locked, const RECT* const rect, const DWORD flags) {
    if (level >= mLevels.size()) {
        return D3DERR_INVALIDCALL;
    }
    return mLevels[level]->LockRect(locked, rect, flags);
}

HRESULT Texture::UnlockRect(const UINT level) {
    if (level >= mLevels.size()) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = mLevels[level]->UnlockRect();
    // An automatically mipmapped texture keeps its smaller levels up to date by itself.
    if (SUCCEEDED(hr)) {
        GenerateMipSubLevels();
    }
    return hr;
}

} // namespace d3d9
