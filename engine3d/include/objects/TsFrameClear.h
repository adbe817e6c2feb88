#pragma once
// The object that clears the frame's raster before anything else is drawn (session 0). In running
// mode 3 it also zeroes the second target, where the display shaders write their depth values.

#include "TsDpyObject.h"

#include <cstdint>

class TsFrameClear : public TsDpyObject {
public:
    // Given as 0xRRGGBBAA, kept as the device's 0xAARRGGBB.
    virtual void SetColor(std::uint32_t inRGBA) = 0;
    virtual void EnableColorClear(bool inOn) = 0;
    virtual void EnableDepthClear(bool inOn) = 0;

protected:
    ~TsFrameClear() = default;
};

class TsFrameClearBase final : public TsDpyObjectOf<TsFrameClear> {
public:
    // Null when there is no memory.
    static TsFrameClear* Create();

    void SetColor(std::uint32_t inRGBA) override;
    void EnableColorClear(bool inOn) override;
    void EnableDepthClear(bool inOn) override;
    bool Draw() override;

    // Hrdw::ClearRaster flags and colour.
    std::uint8_t GetClearFlags() const { return clearFlags; }
    std::uint32_t GetColor() const { return color; }

private:
    std::uint8_t clearFlags = 6;
    std::uint32_t color = 0;
};
