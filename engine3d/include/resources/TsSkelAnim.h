#pragma once
// Skeletal animations: per track (one bone, by its name's UID) a base translation and rotation,
// and for every key the quantised deltas of the floats that change. An instance keeps the decoded
// pose and its key, so that playing on only applies the blocks passed since the last call; it
// writes translations and rotations into the caller's bone states through a mapping of its tracks
// onto a skeleton's bones. Every Create gives a new instance over the shared image.

#include "TsAnimNote.h"
#include "TsResource.h"
#include "TsRscImage.h"
#include "core/TsCore_MathTypes.h"

#include <cstdint>

class RscFactory;
class TsSkeleton;

class TsSkelAnimBase : public TsResource {
public:
    static constexpr RscClassUID kClassUID = ts::rsc::kSkelAnimFormat.classUID;

    // A run of tracks that drive consecutive bones.
    struct CtrlMapping {
        std::uint16_t firstTrack;
        std::uint16_t firstBone;
        std::uint16_t count;
    };

    // Moves the decoded pose to the key at t (no interpolation between keys: the key of
    // (t - start) x rate, within [0, K - 1]) and writes the mapped tracks' translations and
    // rotations into out[bone]; scales, parents and unmapped bones are left. out must be 16-byte
    // aligned (reported otherwise) and hold the bones the mapping names. False for a null or
    // misaligned output or an empty mapping. Allocates nothing.
    bool ComputeState(float inT, ts::math::TRS* outStates);

protected:
    virtual ~TsSkelAnimBase() = default;
};

class TsSkelAnim : public TsSkelAnimBase {
public:
    // A new instance of a loaded animation, its pose at key 0; null when it is not loaded or
    // memory is short.
    static TsSkelAnim* Create(RscUID inUID);
    // Creates the skeletal-animation factory; the resource manager registers and owns it.
    static RscFactory* CreateFactory();

    float GetStartTime() const;
    float GetEndTime() const;
    std::uint32_t GetNbKeys() const;
    float GetKeyRate() const;
    // The 40 bytes of the header that the engine does not interpret.
    const std::uint8_t* GetReservedBytes() const;
    std::uint32_t GetNbNotes() const;
    const TsAnimNote* GetNotes() const;
    // Null past the note count.
    const char* GetNoteName(std::uint32_t inIndex) const;

    std::uint32_t GetNbTracks() const;
    const RscUID* GetTrackUIDs() const;
    // 0 past the track count.
    RscUID GetTrackUID(std::uint32_t inTrack) const;
    std::uint8_t GetTrackFlags(std::uint32_t inTrack) const;
    // -1 when no track has that UID.
    std::int32_t FindTrack(RscUID inUID) const;

    // Maps each track onto the first bone with its UID, in runs of consecutive tracks and bones;
    // tracks without a bone, and tracks or bones past index 65535, are left out. The count of
    // mapped tracks; 0, with an empty mapping, for no skeleton or no bones.
    std::uint32_t MapSkeleton(const TsSkeleton* inSkeleton);
    std::uint32_t MapTracks(const RscUID* inBoneUIDs, std::uint32_t inBoneCount);
    void ClearMapping();
    std::uint32_t GetNbMappings() const;
    const CtrlMapping* GetMappings() const;
    // The bone a track drives; -1 when it is not mapped.
    std::int32_t GetBoneOfTrack(std::uint32_t inTrack) const;

protected:
    ~TsSkelAnim() override = default;
};
