#pragma once
// A GL texture with a surface per level.

#include "Surface.h"
#include "Unknown.h"

#include <memory>
#include <vector>

namespace d3d9 {

class Device;

class Texture final : public Unknown<IDirect3DTexture9> {
public:
    // Null when the format is not a colour format or the storage cannot be had.
    static Texture* Create(Device& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool);
    ~Texture() override;

    DWORD GetLevelCount() override;
    void GenerateMipSubLevels() override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    // Its first level's, which may have traded storage with another surface.
    GLuint Name() const { return mLevels.front()->Texture(); }

private:
    Texture(Device& device, DWORD usage, D3DPOOL pool);

    bool AutoGenerates() const { return (mUsage & D3DUSAGE_AUTOGENMIPMAP) != 0; }

    Device& mDevice;
    const DWORD mUsage;
    const D3DPOOL mPool;
    std::vector<std::unique_ptr<Surface>> mLevels;
};

} // namespace d3d9
