#pragma once
// Container styles: the container's default margins and the graphics that draw its background,
// nothing, one stretched picture, or a nine-part frame of corners, borders and background.

#include "ComponentGS.h"
#include "utils/Rect2i.h"

class Container;
class ContainerG;

class ContainerGS : public ComponentGS {
public:
    ContainerGS(int iCountTex, const int* iSkinTextures = nullptr) : ComponentGS(iCountTex, 0, iSkinTextures) {}

    int getType() const override { return CGS_TYPE_CONTAINER; }
    // Owned by the caller.
    virtual ContainerG* createG(Container* iContainer) const = 0;
    // Both margin sets must agree.
    virtual const Rect2i& getMargin() const;
    // Left, top, right, bottom.
    virtual const Rect2i& getMarginComponent() const { return mMarginComponent; }
    virtual const Rect2i& getMarginGraphics() const { return mMarginGraphics; }

protected:
    Rect2i mMarginGraphics;
    Rect2i mMarginComponent;
};

class ContainerGSInvisible : public ContainerGS {
public:
    ContainerGSInvisible() : ContainerGS(0) {}
    ContainerG* createG(Container* iContainer) const override;
};

class ContainerGSSimple : public ContainerGS {
public:
    explicit ContainerGSSimple(int iSkinTexture);
    explicit ContainerGSSimple(const char* iFileName);
    ContainerG* createG(Container* iContainer) const override;
};

enum ContainerGS9PartSlot : int {
    CONTAINER_9PART_LEFT = 0,
    CONTAINER_9PART_RIGHT = 1,
    CONTAINER_9PART_TOP = 2,
    CONTAINER_9PART_BOTTOM = 3,
    CONTAINER_9PART_TOP_LEFT = 4,
    CONTAINER_9PART_TOP_RIGHT = 5,
    CONTAINER_9PART_BOTTOM_LEFT = 6,
    CONTAINER_9PART_BOTTOM_RIGHT = 7,
    CONTAINER_9PART_BACKGROUND = 8,
    CONTAINER_9PART_COUNT = 9,
};

class ContainerGS9Part : public ContainerGS {
public:
    // Both margin sets take the margins.
    ContainerGS9Part(const int (&iSkinTextures)[CONTAINER_9PART_COUNT], const Rect2i& iMargins, bool iTile);
    // Each slot's picture is the pattern with "%s" replaced by the slot's word ("BordureGauche"...).
    ContainerGS9Part(const char* iKeyName, const char* iPattern, const Rect2i& iMargins, bool iTile);
    ContainerG* createG(Container* iContainer) const override;

    void setMargins(const Rect2i& iMargins);
    // The background repeats instead of stretching.
    bool isTiled() const { return mTile; }

private:
    bool mTile;
};
