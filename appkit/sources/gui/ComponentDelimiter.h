#pragma once
// Hit-test shapes of components, shared by reference count: the component's rectangle, a region
// stretched over the component, or a region made from a picture's alpha.

#include "engine2d/Region.h"
#include "utils/Point2i.h"
#include "utils/SharedObject.h"

class Component;
class Texture;

class ComponentDelimiter : public SharedObject {
public:
    virtual bool contains(const Component& iComponent, const Point2i& iPoint) const = 0;
};

// Left and top edges inside, right and bottom edges outside.
class ComponentDelimiterDefault : public ComponentDelimiter {
public:
    bool contains(const Component& iComponent, const Point2i& iPoint) const override;
};

class ComponentDelimiterRegion : public ComponentDelimiter {
public:
    // When scaled, the point is brought from the component's size to the region's.
    bool contains(const Component& iComponent, const Point2i& iPoint) const override;

    Region* getRegion() { return &mRegion; }
    void setScaled(const bool iScaled) { mScaled = iScaled; }

private:
    Region mRegion;
    bool mScaled = true;
};

class ComponentDelimiterTexture : public ComponentDelimiterRegion {
public:
    // A region that cannot be made is a fatal error: the report, then the application quits.
    explicit ComponentDelimiterTexture(Texture* iTexture);
};

// Whether the point lies in the ellipse inscribed in the component's rectangle.
bool isInEllipse(const Component& iComponent, const Point2i& iPoint);
Point2i multiply(const Point2i& iLeft, const Point2i& iRight);
// Integer quotient, component by component.
Point2i divide(const Point2i& iLeft, const Point2i& iRight);
