#pragma once
// An image component showing a texture into which the back-end renders other components.

#include "gui/Image.h"

class RenderedComponent : public Image {
public:
    explicit RenderedComponent(const Rect2i& iRect);
    // The picture stops showing the texture, whose load and reference go.
    ~RenderedComponent() override;

    virtual int renderToTexture(Component* iComponent) = 0;

protected:
    // The texture rendered into, with one reference and, once shown, one load of this component's;
    // null until a back-end makes one.
    Texture* mRenderTexture = nullptr;
};

// The back-end over the 3D engine renders nothing into the texture.
class RenderedComponentTarsel : public RenderedComponent {
public:
    using RenderedComponent::RenderedComponent;
    int renderToTexture(Component*) override { return 0; }
};
