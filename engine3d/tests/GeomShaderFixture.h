#pragma once
// The display manager over the real device on SDL's offscreen driver with the resource manager
// running, so that geometry shaders draw loaded meshes and filled surfaces into the in-frame
// raster; one flushed frame at a time, read back.

#include "ImageRscTest.h"
#include "core/TsCore_MathTypes.h"
#include "resources/TsSurface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TsBitmap;
class TsDpyObject;

class GeomShaderFixture : public ImageRscTest {
protected:
    static constexpr int kSize = 32;
    static constexpr std::uint32_t kClear = 0xFF402010;

    void SetUp() override;
    void TearDown() override;

    // A bitmap of one colour (0xAARRGGBB), 2 x 2 pixels.
    static rscpack::Resource BitmapResource(const std::string& name, std::uint32_t color);

    // Clears colour (to kClear) and depth, sets identity view and projection over the whole
    // raster, ambient and light colours and light 1's vector, then queues what the function
    // queues; flushes and waits for the frame.
    void Frame(const std::function<void()>& inQueue);
    void SetLights(const ts::math::Vec4& inAmbient, const ts::math::Vec4& inLight1, const ts::math::Vec3& inVector);

    // The in-frame raster's pixel as 0xAARRGGBB, and the second target's.
    static std::uint32_t Pixel(int x, int y);
    static std::uint32_t Second(int x, int y);

    // A quad from pixel (x0, y0) to (x1, y1) for an orthographic shader, as one kicked strip.
    static TsSurface* Quad(std::uint8_t inFormat, float x0, float y0, float x1, float y1, std::uint32_t inColor);

    // Releases through the display and flushes the garbager.
    static void Release(TsDpyObject* inObject);

private:
    ts::math::Vec4 mAmbient{0.0f, 0.0f, 0.0f, 1.0f};
    ts::math::Vec4 mLight1{0.0f, 0.0f, 0.0f, 1.0f};
    ts::math::Vec3 mVector{0.0f, 0.0f, 1.0f};
    TsDpyObject* mClear = nullptr;
};

// Each channel within tolerance.
::testing::AssertionResult ColorNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2);
