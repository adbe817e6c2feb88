#pragma once
// Keyframe animations of one node: up to five channels (location, rotation, scale, one float and
// one colour), each a controller of timed keys, and notes. Every Create gives a new instance over
// the shared image, each with its own key caches, so that users sample at their own times.

#include "TsAnimNote.h"
#include "TsResource.h"
#include "TsRscImage.h"
#include "core/TsCore_MathTypes.h"

#include <cstdint>

class RscFactory;

class TsAnimBase : public TsResource {
public:
    static constexpr RscClassUID kClassUID = ts::rsc::kAnimFormat.classUID;

    // The channel's value at t; false, the output untouched, when the animation has no such
    // channel or the output is null.
    bool GetLocValue(float inT, ts::math::Vec3* outValue);
    bool GetRotValue(float inT, ts::math::Quat* outValue);
    bool GetSclValue(float inT, ts::math::Vec3* outValue);
    bool GetFloatValue(float inT, float* outValue);
    bool GetRGBValue(float inT, ts::math::Vec3* outValue);

protected:
    virtual ~TsAnimBase() = default;
};

class TsAnim : public TsAnimBase {
public:
    // The channel-mask bits users test before sampling these channels.
    static constexpr std::uint32_t kChannelFloat = 0x08;
    static constexpr std::uint32_t kChannelRGB = 0x10;

    // A new instance of a loaded animation; null when it is not loaded.
    static TsAnim* Create(RscUID inUID);
    // Creates the animation factory; the resource manager registers and owns it.
    static RscFactory* CreateFactory();

    std::uint32_t GetChannels() const;
    float GetStartTime() const;
    float GetEndTime() const;
    // The 40 bytes of the header that the engine does not interpret.
    const std::uint8_t* GetReservedBytes() const;

    // Scale x rotation x translation at t; the channels the animation lacks come from the given
    // values, which may be null (none).
    void GetMatrix(float inT, ts::math::Matrix* outMatrix, const ts::math::Vec3* inLoc = nullptr,
                   const ts::math::Quat* inRot = nullptr, const ts::math::Vec3* inScl = nullptr);
    // As GetMatrix, the parts the animation lacks taken from the reference matrix.
    void UpdateMatrix(float inT, ts::math::Matrix* outMatrix, const ts::math::Matrix* inRef);

    std::uint32_t GetNbNotes() const;
    const TsAnimNote* GetNotes() const;
    // Null past the note count.
    const char* GetNoteName(std::uint32_t inIndex) const;

protected:
    ~TsAnim() override = default;
};
