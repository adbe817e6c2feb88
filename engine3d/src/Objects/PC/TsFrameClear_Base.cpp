/*
 * Clears the target of a display context within its viewport, using the chosen color and planes,
 * then clears a second binding of the same raster to 0 where SetRaster accepts one.
 */
#include "objects/TsFrameClear.h"

#include "core/TsCore_Assert.h"
#include "kernel/TsDpyContext.h"
#include "kernel/TsHrdwRaster.h"
#include "managers/TsDpyManager.h"

TsFrameClear* TsFrameClearBase::Create() {
    return ts::NewDpyObject<TsFrameClearBase>();
}

void TsFrameClearBase::SetColor(const std::uint32_t inRGBA) {
    // Rotates RGBA into ARGB: 0x11223344 becomes 0x44112233.
    color = inRGBA >> 8 | inRGBA << 24;
}

void TsFrameClearBase::EnableColorClear(const bool inOn) {
    clearFlags = std::uint8_t(inOn ? clearFlags | Hrdw::CLEAR_COLOR : clearFlags & ~Hrdw::CLEAR_COLOR);
}

void TsFrameClearBase::EnableDepthClear(const bool inOn) {
    clearFlags = std::uint8_t(inOn ? clearFlags | Hrdw::CLEAR_DEPTH : clearFlags & ~Hrdw::CLEAR_DEPTH);
}

bool TsFrameClearBase::Draw() {
    const TsDpyContext& dpyctxt = *DpyManager::GetContext();
    TS_ASSERT(chainHead >= 0);
    // A negative head means an empty chain. Otherwise just the head's context is cleared, not the
    // ones linked after it.
    if (chainHead < 0) {
        return false;
    }
    const TsDpyContext::Context& context =
        dpyctxt.GetContexts()[std::uint32_t(dpyctxt.GetChain()[std::uint32_t(chainHead)].context)];
    const TsDpyContext::View& view = dpyctxt.GetViews()[std::uint32_t(context.view)];
    const Hrdw::RasterId raster = DpyManager::hwraster[context.target];
    Hrdw::SetRaster(raster, false, false);
    Hrdw::SetViewPort(unsigned(view.viewport[0]), unsigned(view.viewport[1]), unsigned(view.viewport[2]),
                      unsigned(view.viewport[3]), 0.0f, 1.0f);
    Hrdw::ClearRaster(clearFlags, color, 1.0f);
    if (Hrdw::SetRaster(raster, true, true)) {
        Hrdw::ClearRaster(Hrdw::CLEAR_COLOR, 0, 1.0f);
        // Restores the plain binding, so that later draws do not land in the second one.
        Hrdw::SetRaster(raster, false, false);
    }
    return true;
}
