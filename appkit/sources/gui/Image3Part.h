#pragma once
// A picture of two fixed ends and a stretchable middle, stretched along one axis: three images
// laid out so that each end keeps its picture's proportions across the container's breadth and
// the middle takes what is left.

#include "Container.h"

#include <array>

class Image;
class Texture;

class Image3Part : public Container {
public:
    // The textures of the first end, the middle and the last end, or none.
    Image3Part(const Rect2i& iRect, bool iVertical, Texture* const* iTextures = nullptr);

    void refresh() override;
    void setColor(Color iColor) override;

    void setTextures(Texture* iFirst, Texture* iMiddle, Texture* iLast);
    void setTexture(int iPart, Texture* iTexture);
    const Image* getPart(const int iPart) const { return mParts.at(static_cast<std::size_t>(iPart)); }

private:
    // Keeps the previous layout while a part has no texture.
    void layout();

    bool mVertical;
    std::array<Image*, 3> mParts;
};
