#pragma once
// The background graphics of one container, built by its container style: nothing, one
// stretched picture, or the nine pictures of a frame laid out over the graphic margins.

#include "ContainerGS.h"

#include <memory>

class ClipGroup2D;
class Image2D;
class Texture;

class ContainerG {
public:
    // Neither is owned.
    ContainerG(const ContainerGS* const iStyle, Container* const iContainer) : mStyle(iStyle), mContainer(iContainer) {}
    virtual ~ContainerG() = default;
    ContainerG(const ContainerG&) = delete;
    ContainerG& operator=(const ContainerG&) = delete;

    virtual int render() = 0;
    virtual int refresh() = 0;
    virtual Texture* getDefaultTexture() const { return nullptr; }
    virtual void setClipGroup(ClipGroup2D* iClipGroup) = 0;

protected:
    const ContainerGS* const mStyle;
    Container* const mContainer;
};

class ContainerGInvisible : public ContainerG {
public:
    using ContainerG::ContainerG;
    int render() override { return 0; }
    int refresh() override { return 0; }
    void setClipGroup(ClipGroup2D*) override {}
};

class ContainerGSimple : public ContainerG {
public:
    ContainerGSimple(const ContainerGS* iStyle, Container* iContainer);
    ~ContainerGSimple() override;
    int render() override;
    int refresh() override;
    Texture* getDefaultTexture() const override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;

private:
    Image2D* mImage;
};

class ContainerG9Part : public ContainerG {
public:
    ContainerG9Part(const ContainerGS9Part* iStyle, Container* iContainer);
    ~ContainerG9Part() override;
    int render() override;
    int refresh() override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    const Image2D* getImage(int iSlot) const { return mImages[iSlot]; }
    // The pictures shown now are filtered only where both sides of their image are stretched.
    void markTextures();

private:
    Image2D* mImages[CONTAINER_9PART_COUNT];
};
