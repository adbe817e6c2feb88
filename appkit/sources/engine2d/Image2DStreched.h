#pragma once
// A second image kind defined by a block of twelve corner values. No back-end draws it yet.

#include <array>
#include <cstdint>

class Texture;

class Image2DStreched {
public:
    // The corners are copied when given.
    Image2DStreched(const float* iCorners, int iValue);
    // Drops the texture's load reference.
    virtual ~Image2DStreched();
    Image2DStreched(const Image2DStreched&) = delete;
    Image2DStreched& operator=(const Image2DStreched&) = delete;

    virtual int render() = 0;
    virtual int refresh() = 0;

    // As for Image2D: the old load reference goes, the new one is taken, then a refresh.
    int setTexture(Texture* iTexture);
    Texture* getTexture() const { return mTexture; }
    int setCorners(const float* iCorners);
    void setFlipH(bool iFlip);
    void setFlipV(bool iFlip);
    bool isTextureFull() const;
    int getValue() const { return mValue; }

private:
    Texture* mTexture = nullptr;
    std::uint32_t mFlags = 0;
    int mValue;
    std::array<float, 12> mCorners{};
};
