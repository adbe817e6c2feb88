#pragma once
// What every floor draws into: a hidden window with a GL 3.3 core context of its own and a
// framebuffer object of the window's size (colour, depth and stencil), shown as the device shows
// its back buffer: blitted upside down into the window.

#include <cstdint>
#include <vector>

class FloorTarget {
public:
    FloorTarget() = default;
    FloorTarget(const FloorTarget&) = delete;
    FloorTarget& operator=(const FloorTarget&) = delete;
    ~FloorTarget();

    // Leaves the floor's context current; false, with the reason on stderr, when the window, the
    // context or the framebuffer cannot be made.
    bool Create(int width, int height);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Binds the framebuffer for drawing.
    void Bind() const;
    // Blits the framebuffer into the window and swaps it.
    void Present() const;

    // The framebuffer's RGBA bytes, its top row first, in the current context.
    std::vector<std::uint32_t> ReadPixels() const;

    void MakeCurrent() const;

    // The context current when made, current again when destroyed.
    class KeepCurrent {
    public:
        KeepCurrent();
        KeepCurrent(const KeepCurrent&) = delete;
        KeepCurrent& operator=(const KeepCurrent&) = delete;
        ~KeepCurrent();

    private:
        void* mWindow;
        void* mContext;
    };

private:
    void* mWindow = nullptr; // the SDL window, kept out of this header
    void* mContext = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    unsigned mFramebuffer = 0;
    unsigned mColour = 0;
    unsigned mDepthStencil = 0;
};
