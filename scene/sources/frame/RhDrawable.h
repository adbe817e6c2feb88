#pragma once
// A frame that draws itself and may cast shadows. The plain drawable draws nothing; bodies,
// geometry, scenes and particles override the three operations.

#include "RhFrame.h"

#include <cstdint>

class RhCamera;
class RhLight;

class RhDrawable : public RhFrame {
public:
    static RhDrawable* Create();
    std::uint32_t Release() override;

    // The camera may be null; t is the absolute time.
    virtual bool Draw(RhCamera* inCamera, float inT);
    virtual bool CastsShadow() const { return false; }
    // Queues the shadow volumes of the light in the session; the first and last casters of the
    // pass chain through every caster.
    virtual void DrawShadow(RhCamera* inCamera, RhLight* inLight, std::uint8_t inSession, RhDrawable** ioFirst,
                            RhDrawable** ioLast);

protected:
    RhDrawable() = default;
    ~RhDrawable() override = default;
};
