/*
 * Draws the 2D layer through the 3D engine's display manager. beginFrame advances the clock and
 * renders the world, beginFrame2D then sets up a pixel-sized orthographic view in the 2D session,
 * and endFrame closes and flushes the frame. The factory methods hand out this back-end's own
 * kinds of image, texture and effect object. Around a device reset, preReload and postReload take
 * the open windows and the textures in opposite orders.
 */
#include "Engine2DTarsel.h"

#include "Image2DTarsel.h"
#include "RenderedComponent.h"
#include "SheetMoveTarsel.h"
#include "TextureTarsel.h"
#include "TransformationTarsel.h"
#include "gui/ContainerWindow.h"
#include "gui/InterfaceManager.h"
#include "main/ApplicationGeneric.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"
#include "utils/Time.h"

#include "core/TsCore_MathMatrix.h"
#include "kernel/TsDpyRaster.h"
#include "managers/TsDpyManager.h"
#include "world/RhFrameInterface.h"

namespace {

// Every 2D draw goes to this display session, played after the world's.
constexpr std::uint8_t kSession2D = 11;
constexpr float kNear2D = 0.0f;
constexpr float kFar2D = 100.0f;

// The open windows, when the GUI runs.
Container* Windows() {
    const InterfaceManager* const manager = getApplicationGeneric()->peekInterfaceManager();
    return manager != nullptr ? manager->getWindowContainer() : nullptr;
}

} // namespace

Engine2DTarsel::Engine2DTarsel() {
    // The base class starts at a depth of 1024, outside the 0 to 100 range of the 2D projection; 0
    // lies on its near plane.
    setDepth2D(0.0f);
    setScreenSize(
        Point2i(int(DpyManager::GetRasterWidth(DPYR_IN_FRAME)), int(DpyManager::GetRasterHeight(DPYR_IN_FRAME))));
}

int Engine2DTarsel::init() {
    const int err = Engine2D::init();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Engine2DTarsel::init");
    }
    return err;
}

Image2D* Engine2DTarsel::createImage2D(const float iX, const float iY, Texture* const iTexture, const int iSizeMode,
                                       const float iWidth, const float iHeight, const Color iColor,
                                       ClipGroup2D* const iClipGroup) {
    return new Image2DTarsel(*this, iX, iY, iTexture, iSizeMode, iWidth, iHeight, iColor, iClipGroup);
}

Image2DStreched* Engine2DTarsel::createImage2DStreched(const float* const iCorners, int, const int iValue, int) {
    return new Image2DStrechedTarsel(iCorners, iValue);
}

Texture* Engine2DTarsel::createTexture(const int iWidth, const int iHeight, const std::uint16_t iFlags,
                                       TextureLoader* const iLoader, const int iLoaderValue) {
    return new TextureTarsel(iWidth, iHeight, iFlags, iLoader, iLoaderValue);
}

Transformation* Engine2DTarsel::createTransformation(const Rect2i& iRect) {
    return new TransformationTarsel(iRect);
}

SheetMove* Engine2DTarsel::createSheetMove() {
    return new SheetMoveTarsel;
}

RenderedComponent* Engine2DTarsel::createRenderedComponent(const Rect2i& iRect) {
    return new RenderedComponentTarsel(iRect);
}

Texture* Engine2DTarsel::newTexture(const std::uint32_t iResource, const std::uint16_t iFlags) {
    return new TextureTarsel(iResource, iFlags);
}

Texture* Engine2DTarsel::newTexture(const char* const iFileName, const std::uint16_t iFlags) {
    return new TextureTarsel(iFileName, iFlags);
}

// A long pause must not make the scene jump: a frame of 16 ms counts as 0.016 s, but one of 250 ms
// counts as 0.1 s.
float Engine2DTarsel::frameSeconds(const Time iFrameTime) {
    const float seconds = float(iFrameTime.getMilliseconds()) / 1000.0f;
    return seconds > kMaxFrameSeconds ? kMaxFrameSeconds : seconds;
}

void Engine2DTarsel::computeWorld2D(const int iWidth, const int iHeight, ts::math::Matrix& oWorld) {
    ts::math::Matrix toCentre;
    ts::math::MatrixTranslation(&toCentre, -float(iWidth) / 2, -float(iHeight) / 2, 0.0f);
    ts::math::Matrix flipY;
    ts::math::MatrixScaling(&flipY, 1.0f, -1.0f, 1.0f);
    // The translation has to apply before the flip. On a 1024 by 768 screen the corner (0, 0)
    // first moves to (-512, -384) and then flips to (-512, 384), the top left of a view centred on
    // the origin; (1024, 768) ends at (512, -384). In the other order the vertical offset would
    // keep the wrong sign.
    ts::math::MatrixMultiply(&oWorld, &toCentre, &flipY);
}

int Engine2DTarsel::beginFrame() {
    // The clock moves on before Render so that the scene is drawn at this frame's time, and the
    // clear colour is set ahead of the same call so that it holds for this frame.
    mTotalTime += frameSeconds(getApplicationGeneric()->getFrameTime());
    const Color background = getBackgroundColor();
    rh::frame::SetClearColor(std::uint32_t(background.getR()), std::uint32_t(background.getG()),
                             std::uint32_t(background.getB()));
    rh::frame::Render(mTotalTime, 0.0f);
    return ERROR_OK;
}

int Engine2DTarsel::beginFrame2D() {
    // The viewport takes the raster's current size, while the projection takes the screen size
    // fixed before init. One screen unit covers one raster pixel as long as the two agree.
    const float viewport[4] = {0.0f, 0.0f, float(DpyManager::GetRasterWidth(DPYR_IN_FRAME)),
                               float(DpyManager::GetRasterHeight(DPYR_IN_FRAME))};
    const float depthRange[2] = {kNear2D, kFar2D};
    ts::math::Matrix view;
    ts::math::MatrixIdentity(&view);
    ts::math::Matrix projection;
    ts::math::MatrixOrthoRH(&projection, float(getWidth()), float(getHeight()), kNear2D, kFar2D);
    DpyManager::SetView(&view, &projection, depthRange, viewport);
    DpyManager::SetSession(kSession2D);
    ts::math::Matrix world;
    // The projection is centred on the origin, so this matrix is needed to bring top-left pixel
    // coordinates into it.
    computeWorld2D(getWidth(), getHeight(), world);
    DpyManager::SetWorldTR(&world);
    return ERROR_OK;
}

int Engine2DTarsel::endFrame() {
    DpyManager::EndFrame();
    DpyManager::FlushFrame(true, false);
    return ERROR_OK;
}

void Engine2DTarsel::setWorld(RhWorld* const iWorld) {
    rh::frame::SetWorld(iWorld);
}

int Engine2DTarsel::preReload() {
    Container* const windows = Windows();
    // Without a GUI the windows' step counts as done. If the windows fail, the textures are not
    // unloaded at all.
    int err = windows != nullptr ? windows->preReload() : ERROR_OK;
    if (err == ERROR_OK) {
        err = unloadAllTextures();
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Engine2DTarsel::preReload");
    }
    return err;
}

int Engine2DTarsel::postReload() {
    // Textures come back before the windows, the reverse of preReload, so that the windows'
    // postReload runs with the textures already restored. If a texture fails, the windows are not
    // called.
    int err = reloadAllTextures();
    Container* const windows = Windows();
    if (err == ERROR_OK && windows != nullptr) {
        err = windows->postReload();
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Engine2DTarsel::postReload");
    }
    return err;
}
