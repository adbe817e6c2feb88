#pragma once
// The root of the open windows: it offers mouse events to the topmost window first.

#include "Container.h"

class ContainerWindow : public Container {
public:
    ContainerWindow(const Rect2i& iRect, const int iStyle, const Rect2i* const iMargins)
        : Container(iRect, iStyle, iMargins) {}

    int onMouseEvent(const MouseEvent& iEvent) override;
};
