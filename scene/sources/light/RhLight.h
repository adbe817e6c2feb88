#pragma once
// A frame with a colour and an intensity: the render loop lights the scene with
// (colour, 1) x intensity along the frame's negated Z axis. The two parameter pairs come from the
// light model and its controllers; nothing in this layer draws with them.

#include "core/TsCore_MathTypes.h"
#include "frame/RhFrame.h"

class RhLight : public RhFrame {
public:
    static RhLight* Create();
    std::uint32_t Release() override;

    // Updates the frame at t; a negative t leaves the light as it is.
    virtual void update(float inT);

    ts::math::Vec3 color;
    float intensity = 0.0f;
    ts::math::Vec2 firstPair;
    ts::math::Vec2 secondPair;

protected:
    RhLight() = default;
    ~RhLight() override = default;
    bool Init() override;
};
