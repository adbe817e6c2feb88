#pragma once
// A rectangle shared by several images: every member is cut to it.

#include "utils/Rect2i.h"

#include <vector>

class Image2D;

class ClipGroup2D {
public:
    explicit ClipGroup2D(const Rect2i& iRect) : mRect(iRect) {}
    // The members are left unclipped.
    ~ClipGroup2D();
    ClipGroup2D(const ClipGroup2D&) = delete;
    ClipGroup2D& operator=(const ClipGroup2D&) = delete;

    void add(Image2D* iImage);
    // Whether the image was a member. The last member takes its place: the list keeps no order,
    // each owner draws its own images.
    bool remove(Image2D* iImage);
    // Marks every member dirty, unless nothing changed.
    void setRect(int iX, int iY, int iWidth, int iHeight);
    const Rect2i& getRect() const { return mRect; }
    const std::vector<Image2D*>& getImages() const { return mImages; }

private:
    bool holds(const Image2D* iImage) const;

    std::vector<Image2D*> mImages;
    Rect2i mRect;
};
