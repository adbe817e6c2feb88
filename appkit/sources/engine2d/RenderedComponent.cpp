/*
 * Starts without a texture and, at destruction, detaches the picture before giving back the load,
 * if one is held, and the reference.
 */
#include "RenderedComponent.h"

#include "Texture.h"

RenderedComponent::RenderedComponent(const Rect2i& iRect) : Image(iRect, static_cast<Texture*>(nullptr)) {}

RenderedComponent::~RenderedComponent() {
    setTexture(nullptr);
    if (mRenderTexture == nullptr) {
        return;
    }
    if (mRenderTexture->getLoadedCount() > 0) {
        mRenderTexture->decLoadedCount();
    }
    mRenderTexture->release();
}
