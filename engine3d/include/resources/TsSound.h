#pragma once
// A sound of the archive: its rate, length, channel layout, looping and markers. Only the header
// and the markers stay in memory; the samples stay in the .DAT file, where the instance records
// their byte range for the sound manager to read. TsSound and TsSoundData are two interfaces of
// one shared instance per sound.

#include "TsResource.h"
#include "TsRscImage.h"

#include <cstdint>

class RscFactory;
class TsSoundData;

class TsSound : public TsResource {
public:
    static constexpr RscClassUID kClassUID = ts::rsc::kSoundFormat.classUID;

    // The sound factory's instance; null when there is no sound factory or no such sound.
    static TsSound* Create(RscUID inUID);
    // Creates the sound factory; the resource manager registers and owns it.
    static RscFactory* CreateFactory();

    TsSoundData* GetSoundData();
    float GetDuration() const;
    bool IsStreamed() const;
    bool IsLooped() const;
    bool IsStereo() const;
    // The markers kept in memory (the first ts::rsc::kMaxKeptMarkers at most).
    std::uint32_t GetNbMarkers() const;
    // 0 when the index is out of range.
    std::uint32_t GetMarkerId(std::uint32_t inIndex) const;
    // -1 when the index is out of range.
    float GetMarkerValue(std::uint32_t inIndex) const;
    // Index of the first marker with that id; -1 for id 0 or no match.
    std::int32_t FindMarker(std::uint32_t inId) const;

protected:
    ~TsSound() = default;
};

class TsSoundData : public TsResource {
public:
    static constexpr RscClassUID kClassUID = ts::rsc::kSoundFormat.classUID;

    TsSound* GetSound();
    float GetDuration() const;
    bool IsStreamed() const;
    bool IsLooped() const;
    bool IsStereo() const;
    std::uint32_t GetSampleRate() const;
    // ts::rsc::SoundLayout.
    std::uint32_t GetLayout() const;
    // Samples per channel.
    std::uint32_t GetNbSamples() const;
    // Where the samples lie in the .DAT file; each output is optional.
    void GetDataRange(std::uint32_t* outOffset, std::uint32_t* outBSize) const;

protected:
    ~TsSoundData() = default;
};
