/*
 * Forwards the two public faces of a bitmap, TsBitmap and TsTextureSrc, to the virtual Do methods
 * of TsBitmapBase, which derives from both. Each call casts its interface down to that base
 * without a run-time check, so either interface must be part of a TsBitmapBase. FromResource and
 * GetBitmap cross from one face to the other on the same object.
 */
#include "resources/TsBitmap.h"

#include "managers/TsRscManager.h"
#include "resources/TsRscFactory.h"

namespace {

const TsBitmapBase& BaseOf(const TsBitmap* const inItf) {
    return *static_cast<const TsBitmapBase*>(inItf);
}

const TsBitmapBase& BaseOf(const TsTextureSrc* const inItf) {
    return *static_cast<const TsBitmapBase*>(inItf);
}

} // namespace

TsBitmap* TsBitmap::Create(const RscUID inUID) {
    RscFactory* const factory = RscManager::FindFactory(kClassUID);
    return factory != nullptr ? static_cast<TsBitmap*>(factory->CreateInstance(inUID)) : nullptr;
}

std::uint32_t TsBitmap::GetWidth() const {
    return BaseOf(this).DoGetWidth();
}

std::uint32_t TsBitmap::GetHeight() const {
    return BaseOf(this).DoGetHeight();
}

std::uint32_t TsBitmap::GetAuxValue0() const {
    return BaseOf(this).DoGetAuxValue0();
}

std::uint32_t TsBitmap::GetAuxValue1() const {
    return BaseOf(this).DoGetAuxValue1();
}

bool TsBitmap::GetAuxFlag() const {
    return BaseOf(this).DoGetAuxFlag();
}

bool TsBitmap::HasMask() const {
    return BaseOf(this).DoHasMask();
}

bool TsBitmap::TestMask(const std::uint32_t inX, const std::uint32_t inY) const {
    return BaseOf(this).DoTestMask(inX, inY);
}

TsTextureSrc* TsTextureSrc::FromResource(TsBitmap* const inBitmap) {
    // The cast goes down to the common base, and the return converts up to the other interface,
    // which shifts the pointer where the two lie at different addresses. No reference is added
    // here, so the caller's hold on the bitmap must outlast the result.
    return inBitmap != nullptr ? static_cast<TsBitmapBase*>(inBitmap) : nullptr;
}

TsBitmap* TsTextureSrc::GetBitmap() {
    return static_cast<TsBitmapBase*>(this);
}

TsImage* TsTextureSrc::GetImage() {
    return static_cast<TsBitmapBase*>(this)->DoGetImage();
}

std::uint32_t TsTextureSrc::GetWidth() const {
    return BaseOf(this).DoGetWidth();
}

std::uint32_t TsTextureSrc::GetHeight() const {
    return BaseOf(this).DoGetHeight();
}

std::uint32_t TsTextureSrc::GetAuxValue0() const {
    return BaseOf(this).DoGetAuxValue0();
}

std::uint32_t TsTextureSrc::GetAuxValue1() const {
    return BaseOf(this).DoGetAuxValue1();
}

std::uint32_t TsTextureSrc::GetFormat() const {
    return BaseOf(this).DoGetFormat();
}

Hrdw::TextureId TsTextureSrc::GetHrdwTexture() const {
    return BaseOf(this).DoGetHrdwTexture();
}

std::int32_t TsTextureSrc::GetPalette() const {
    return BaseOf(this).DoGetPalette();
}

void TsTextureSrc::Update() {
    static_cast<TsBitmapBase*>(this)->DoUpdate();
}
