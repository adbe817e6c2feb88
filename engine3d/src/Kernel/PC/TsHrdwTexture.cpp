#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"
#include "TsHrdw_Stream.h"
#include "TsHrdw_Texture.h"

#include "kernel/TsHrdwTexture.h"

namespace Hrdw {

HandleTable<TextureRecord> textureA;

namespace {

// Indexed by TextureFormat.
constexpr D3DFORMAT kTextureFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_P8, D3DFMT_A16B16G16R16F, D3DFMT_A8, D3DFMT_A8P8};
static_assert(sizeof(kTextureFormats) / sizeof(kTextureFormats[0]) == TF_COUNT);

bool IsFormatIndex(const TextureFormat format) {
    return format >= 0 && format < TF_COUNT;
}

// The record of a live texture; every failed check is reported. Handle 0 is refused.
TextureRecord* GetTexture(const TextureId inTex) {
    TS_ASSERT(gDevice.isTexInit);
    TS_ASSERT(inTex);
    TS_ASSERT(inTex < textureA.records.size());
    if (!gDevice.isTexInit || inTex == 0 || inTex >= textureA.records.size()) {
        return nullptr;
    }
    TextureRecord& record = textureA.records[inTex];
    TS_ASSERT(record.texture != NULL);
    return record.texture != nullptr ? &record : nullptr;
}

HRESULT CreateDeviceTexture(TextureRecord& record) {
    return gDevice.device->CreateTexture(record.width, record.height, record.levels, record.usage,
                                         static_cast<D3DFORMAT>(record.format), static_cast<D3DPOOL>(record.pool),
                                         &record.texture, nullptr);
}

bool CheckTextureFormat(const TextureFormat format, const DWORD usage) {
    if (!TS_CHECK(IsFormatIndex(format))) {
        return false;
    }
    return SUCCEEDED(gDevice.d3d->CheckDeviceFormat(gDevice.adapter, gDevice.deviceType, gDevice.displayMode.Format,
                                                    usage, D3DRTYPE_TEXTURE, kTextureFormats[format]));
}

} // namespace

TextureId CreateTexture(const std::uint32_t width, const std::uint32_t height, const std::uint32_t levels,
                        const TextureFormat format, int) {
    TS_ASSERT(gDevice.isTexInit);
    TS_ASSERT(width);
    TS_ASSERT(height);
    TS_ASSERT(IsFormatIndex(format));
    if (!gDevice.isTexInit || width == 0 || height == 0 || !IsFormatIndex(format)) {
        return 0;
    }
    const TextureId id = TakeId(textureA);
    if (id == 0) {
        return 0;
    }
    TextureRecord& record = textureA.records[id];
    const DWORD usage = levels == 1 ? 0 : D3DUSAGE_AUTOGENMIPMAP;
    record = {nullptr, width, height, levels, usage, D3DPOOL_MANAGED, std::uint32_t(kTextureFormats[format]), 1};
    const HRESULT hr = CreateDeviceTexture(record);
    TS_HRDW_CHECK(hr);
    if (hr != D3D_OK) {
        // The handle goes back: the caller gets 0 and could never release it.
        record = {};
        GiveBackId(textureA, id);
        return 0;
    }
    return id;
}

void ReleaseTexture(const TextureId inTex) {
    TS_ASSERT(gDevice.isTexInit);
    if (!gDevice.isTexInit || inTex == 0) {
        return;
    }
    TextureRecord* const record = GetTexture(inTex);
    if (record == nullptr) {
        return;
    }
    record->texture->Release();
    *record = {};
    GiveBackId(textureA, inTex);
}

void SetTexture(const TextureId inTex, const std::uint32_t stage) {
    TS_ASSERT(gDevice.isTexInit);
    TS_ASSERT(inTex < textureA.records.size());
    if (!gDevice.isTexInit || inTex >= textureA.records.size()) {
        return;
    }
    const TextureRecord& record = textureA.records[inTex];
    if (inTex != 0 && record.texture != nullptr && !record.validData) {
        TS_HRDW_FAIL("A Lost device event have been occured, and a texture was not reloaded. ");
    }
    const HRESULT hr = gDevice.device->SetTexture(stage, record.texture);
    TS_HRDW_CHECK(hr);
}

void* LockTexture(const TextureId inTex, const std::uint32_t flags, std::uint32_t& outPitch, const std::uint32_t left,
                  const std::uint32_t top, const std::uint32_t right, const std::uint32_t bottom) {
    outPitch = 0;
    TextureRecord* const record = GetTexture(inTex);
    if (record == nullptr) {
        return nullptr;
    }
    const DWORD lockFlags = TranslateLockFlags(flags);
    D3DLOCKED_RECT locked = {};
    HRESULT hr = D3D_OK;
    if (left == right && top == bottom) {
        hr = record->texture->LockRect(0, &locked, nullptr, lockFlags);
    } else {
        const RECT rect = {LONG(left), LONG(top), LONG(right), LONG(bottom)};
        hr = record->texture->LockRect(0, &locked, &rect, lockFlags & ~D3DLOCK_DISCARD);
    }
    TS_HRDW_CHECK(hr);
    if (hr != D3D_OK) {
        return nullptr;
    }
    outPitch = std::uint32_t(locked.Pitch);
    return locked.pBits;
}

void UnlockTexture(const TextureId inTex, const bool regenerateMipmaps) {
    TextureRecord* const record = GetTexture(inTex);
    if (record == nullptr) {
        return;
    }
    const HRESULT hr = record->texture->UnlockRect(0);
    TS_HRDW_CHECK(hr);
    if (regenerateMipmaps) {
        record->texture->GenerateMipSubLevels();
    }
}

std::uint32_t GetMipmapLevel(const TextureId inTex) {
    TS_ASSERT(gDevice.isTexInit);
    if (!gDevice.isTexInit || inTex == 0) {
        return 0;
    }
    TextureRecord* const record = GetTexture(inTex);
    return record != nullptr ? record->texture->GetLevelCount() : 0;
}

bool TexValidData(const TextureId inTex) {
    const TextureRecord* const record = GetTexture(inTex);
    return record != nullptr && record->validData != 0;
}

void TexSetValidData(const TextureId inTex) {
    TextureRecord* const record = GetTexture(inTex);
    if (record != nullptr) {
        record->validData = 1;
    }
}

void SetPaletteEntries(const std::uint32_t paletteNumber, const PALETTEENTRY* const entries) {
    const HRESULT hr = gDevice.device->SetPaletteEntries(paletteNumber, entries);
    TS_HRDW_CHECK(hr);
}

void SetCurrentPalette(const std::uint32_t paletteNumber) {
    const HRESULT hr = gDevice.device->SetCurrentTexturePalette(paletteNumber);
    TS_HRDW_CHECK(hr);
}

std::uint32_t GetMaxTextureWidth() {
    return gDevice.caps.MaxTextureWidth;
}

std::uint32_t GetMaxTextureHeight() {
    return gDevice.caps.MaxTextureHeight;
}

bool GetTextureCaps(const int kind) {
    switch (kind) {
    case TEXCAPS_SQUAREONLY:
        return (gDevice.caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    case TEXCAPS_POW2:
        return (gDevice.caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    default:
        return false;
    }
}

bool CanAutoGenMipmaps(const int kind) {
    return kind == 0 && (gDevice.caps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP) != 0;
}

bool CheckAutoGenMipmapFormat(const TextureFormat format) {
    return CheckTextureFormat(format, D3DUSAGE_AUTOGENMIPMAP);
}

bool CheckDynamicTextureFormat(const TextureFormat format) {
    return CheckTextureFormat(format, D3DUSAGE_DYNAMIC);
}

} // namespace Hrdw

void Hrdw_InitTexture() {
    using namespace Hrdw;
    TS_ASSERT(!gDevice.isTexInit);
    gDevice.isTexInit = true;
    InitTable(textureA);
}

void Hrdw_ShutTexture() {
    using namespace Hrdw;
    if (!TS_CHECK(gDevice.isTexInit)) {
        return;
    }
    for (std::uint32_t id = 1; id < textureA.records.size(); ++id) {
        if (textureA.records[id].texture != nullptr) {
            ReleaseTexture(TextureId(id));
        }
    }
    FreeTable(textureA);
    gDevice.isTexInit = false;
}

void ReleaseTexturesForReset() {
    using namespace Hrdw;
    for (TextureRecord& record : textureA.records) {
        if (record.texture != nullptr && record.pool == D3DPOOL_DEFAULT && record.width != 0 && record.height != 0) {
            record.texture->Release();
            record.texture = nullptr;
            record.validData = 0;
        }
    }
}

bool RestoreTexturesAfterReset() {
    using namespace Hrdw;
    bool restored = true;
    for (TextureRecord& record : textureA.records) {
        if (record.texture == nullptr && record.pool == D3DPOOL_DEFAULT && record.width != 0 && record.height != 0) {
            restored = SUCCEEDED(CreateDeviceTexture(record)) && restored;
        }
    }
    return restored;
}
