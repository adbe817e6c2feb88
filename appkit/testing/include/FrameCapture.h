#pragma once
// Whole frames of the 2D engine over the 3D engine, drawn headless and read back from the frame's
// dump as the screen of 640 by 480 showed them.

#include <cstdint>
#include <functional>
#include <vector>

class Engine2D;
class TsDpyObject;

class FrameCapture {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // One frame: the scene object given, if any, drawn in the scene session, then the 2D drawing over
    // it; then the frame is read back.
    void Draw(Engine2D& ioEngine, const std::function<void()>& iDraw2D, TsDpyObject* iScene = nullptr);
    // The frame the engine has drawn, as it stands.
    void ReadBack();

    // ARGB words, top row first; empty when no frame of that size could be read.
    const std::vector<std::uint32_t>& Pixels() const { return mPixels; }
    std::uint32_t Rgb(int iX, int iY) const { return mPixels[std::size_t(iY) * kWidth + std::size_t(iX)] & 0xFFFFFF; }

private:
    std::vector<std::uint32_t> mPixels;
};
