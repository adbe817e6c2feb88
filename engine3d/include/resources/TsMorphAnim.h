#pragma once
// Morph animations: for each target id they drive, a weight over time (a float controller) and an
// optional clamp range. Meshes match the ids with their morph targets' ids. Every Create gives a
// new instance over the shared image, with one key cache per target.

#include "TsResource.h"
#include "TsRscImage.h"

#include <cstdint>

class RscFactory;

class TsMorphAnimBase : public TsResource {
public:
    static constexpr RscClassUID kClassUID = ts::rsc::kMorphAnimFormat.classUID;

    // The weights at t of targets first to min(last, count - 1), clamped where the target asks,
    // into out[0], out[1]...; the caller's array holds last - first + 1 floats. False for a null
    // output, first at or past the count, or last before first.
    bool GetTargetWeight(float inT, float* outWeights, std::uint32_t inFirst, std::uint32_t inLast);

protected:
    virtual ~TsMorphAnimBase() = default;
};

class TsMorphAnim : public TsMorphAnimBase {
public:
    // A new instance of a loaded morph animation; null when it is not loaded or memory is short.
    static TsMorphAnim* Create(RscUID inUID);
    // Creates the morph-animation factory; the resource manager registers and owns it.
    static RscFactory* CreateFactory();

    float GetStartTime() const;
    float GetEndTime() const;
    float GetDuration() const;
    std::uint32_t GetNbTargets() const;
    // 0 at or past the count.
    std::uint32_t GetTargetId(std::uint32_t inIndex) const;

protected:
    ~TsMorphAnim() override = default;
};
