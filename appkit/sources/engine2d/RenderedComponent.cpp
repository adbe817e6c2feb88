#include "RenderedComponent.h"

RenderedComponent::RenderedComponent(const Rect2i& iRect) : Image(iRect, static_cast<Texture*>(nullptr)) {}
