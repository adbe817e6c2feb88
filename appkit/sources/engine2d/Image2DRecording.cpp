#include "Image2DRecording.h"

#include "Engine2DRecording.h"
#include "utils/ErrorCode.h"

#include <algorithm>

Image2DRecording::Image2DRecording(Engine2DRecording& iEngine, const float iX, const float iY, Texture* const iTexture,
                                   const int iSizeMode, const float iWidth, const float iHeight, const Color iColor,
                                   ClipGroup2D* const iClipGroup)
    : Image2D(iX, iY, iSizeMode, iWidth, iHeight, iColor, iClipGroup), mEngine(iEngine) {
    // A texture that cannot be loaded has been reported and the application told to quit; the
    // image then stays without one and draws nothing.
    setTexture(iTexture);
}

int Image2DRecording::render() {
    Image2D::render();
    if (getTexture() == nullptr || isClippedOut()) {
        return ERROR_OK;
    }
    Record2D record(RECORD2D_IMAGE_DRAWN);
    record.texture = getTexture();
    record.image = this;
    std::copy(std::begin(mVertices), std::end(mVertices), std::begin(record.vertices));
    record.wrapped = isWrapped();
    record.smoothed = isSmoothed();
    mEngine.record(record);
    return ERROR_OK;
}

int Image2DRecording::refreshCoordinates(std::uint8_t) {
    if (getTexture() != nullptr) {
        computeQuad(mEngine.getDepth2D(), mVertices);
    }
    return ERROR_OK;
}
