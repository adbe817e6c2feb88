/*
 * Implements the engine's factory and frame steps without a display, appending to one recording in
 * the order of the calls. Texture creation goes through recordCreated and the four frame steps
 * through recordStep, while textRendered adds an entry for each text drawn. Images,
 * transformations, sheet moves and rendered components are created here without an entry of their
 * own.
 */
#include "Engine2DRecording.h"

#include "Image2DRecording.h"
#include "RenderedComponent.h"
#include "SheetMoveTarsel.h"
#include "Text.h"
#include "TextureRecording.h"
#include "TextureTarsel.h"
#include "TransformationTarsel.h"
#include "utils/ErrorCode.h"

Image2D* Engine2DRecording::createImage2D(const float iX, const float iY, Texture* const iTexture, const int iSizeMode,
                                          const float iWidth, const float iHeight, const Color iColor,
                                          ClipGroup2D* const iClipGroup) {
    // The image is given this engine, whose public record method appends to the same recording.
    return new Image2DRecording(*this, iX, iY, iTexture, iSizeMode, iWidth, iHeight, iColor, iClipGroup);
}

Image2DStreched* Engine2DRecording::createImage2DStreched(const float* const iCorners, int, const int iValue, int) {
    return new Image2DStrechedRecording(iCorners, iValue);
}

Texture* Engine2DRecording::createTexture(const int iWidth, const int iHeight, const std::uint16_t iFlags,
                                          TextureLoader* const iLoader, const int iLoaderValue) {
    return recordCreated(new TextureRecording(iWidth, iHeight, iFlags, iLoader, iLoaderValue));
}

// Archive bitmaps need no display: the engine's own textures serve.
Texture* Engine2DRecording::newTexture(const std::uint32_t iResource, const std::uint16_t iFlags) {
    // Reached only when Engine2D::createTexture finds no live texture of that source, so a shared
    // texture is recorded once, however many times it is asked for.
    return recordCreated(new TextureTarsel(iResource, iFlags));
}

Texture* Engine2DRecording::newTexture(const char* const iFileName, const std::uint16_t iFlags) {
    return recordCreated(new TextureTarsel(iFileName, iFlags));
}

// The 3D back-end's kinds draw nothing either.
Transformation* Engine2DRecording::createTransformation(const Rect2i& iRect) {
    return new TransformationTarsel(iRect);
}

SheetMove* Engine2DRecording::createSheetMove() {
    return new SheetMoveTarsel;
}

RenderedComponent* Engine2DRecording::createRenderedComponent(const Rect2i& iRect) {
    return new RenderedComponentTarsel(iRect);
}

void Engine2DRecording::textRendered(const Text& iText) {
    Record2D record(RECORD2D_TEXT_DRAWN);
    // The entry keeps the address of the text, which is valid only as long as the text lives.
    record.text = &iText;
    record.string = iText.getText();
    mRecording.push_back(record);
}

// Returns its argument so that a factory can create, record and return in one expression. The
// entry takes no reference, so the recorded pointer does not keep the texture alive.
Texture* Engine2DRecording::recordCreated(Texture* const iTexture) {
    Record2D record(RECORD2D_TEXTURE_CREATED);
    record.texture = iTexture;
    mRecording.push_back(record);
    return iTexture;
}

// The result is ERROR_OK in every case, so a frame step of this engine does not fail for its
// caller.
int Engine2DRecording::recordStep(const Record2DKind iKind) {
    mRecording.emplace_back(iKind);
    return ERROR_OK;
}

int Engine2DRecording::beginFrame() {
    return recordStep(RECORD2D_FRAME_BEGUN);
}

int Engine2DRecording::endFrame() {
    return recordStep(RECORD2D_FRAME_ENDED);
}

int Engine2DRecording::beginFrame2D() {
    return recordStep(RECORD2D_FRAME2D_BEGUN);
}

int Engine2DRecording::endFrame2D() {
    return recordStep(RECORD2D_FRAME2D_ENDED);
}
