/*
 * Turns a sound entry of the archive into a shared object that answers questions about its header
 * and markers while the samples stay on disk. The factory loads the front of the entry, checks the
 * header, cuts the image down to header and marker table, and then works out where the samples lie
 * before it builds an instance. That one instance serves both the public sound interface and the
 * data interface, whose methods cast back to it and read the header from the kept image.
 */
#include "resources/TsSound.h"

#include "core/TsLibC_Memory.h"
#include "core/TsLibC_Printf.h"
#include "managers/TsRscManager.h"
#include "resources/TsRscFactory_SHR.h"
#include "resources/TsRscImage.h"
#include "resources/TsSoundImage.h"
#include "resources/TsSoundVag.h"

#include <cstring>

namespace {

using ts::rsc::SoundHeader;
using ts::rsc::SoundMarker;

// Words of RscManager::GetRscInfo's entry.
constexpr std::uint32_t kInfoWords = 8;
constexpr std::uint32_t kInfoBSize = 2;
constexpr std::uint32_t kInfoOffset = 3;

// Also gives the offset of a marker when passed its index instead of a count: marker 0 lies right
// after the header, marker 1 one SoundMarker further.
std::uint32_t MarkerTableBSize(const std::uint32_t inCount) {
    return static_cast<std::uint32_t>(sizeof(SoundHeader) + inCount * sizeof(SoundMarker));
}

// The forwards below send the reference calls of both interfaces to RscInstance, so a reference
// taken through one can be released through the other.
class SoundInstance final : public RscInstance<TsSound>, public TsSoundData {
public:
    TsInterface* GetInstance() override { return RscInstance::GetInstance(); }
    std::uint32_t AddRef() override { return RscInstance::AddRef(); }
    std::uint32_t GetRefCount() const override { return RscInstance::GetRefCount(); }
    std::uint32_t Release() override { return RscInstance::Release(); }
    RscClassUID GetClassUID() const override { return RscInstance::GetClassUID(); }
    RscUID GetUID() const override { return RscInstance::GetUID(); }

    // CheckFormat made sure the header is there.
    SoundHeader Header() const {
        SoundHeader header;
        std::memcpy(&header, data, sizeof(header));
        return header;
    }
    // Markers beyond the kept image are not in memory.
    std::uint32_t KeptMarkers() const {
        // The division drops a marker cut in half by the end of the image. The subtraction relies
        // on size being at least that of the header, otherwise it would wrap.
        const std::uint32_t kept = (size - static_cast<std::uint32_t>(sizeof(SoundHeader))) / sizeof(SoundMarker);
        const std::uint32_t count = Header().MarkerCount();
        return count < kept ? count : kept;
    }
    // Does no range check: callers compare the index with KeptMarkers first. Copying the bytes out
    // means the table needs no particular alignment.
    SoundMarker Marker(const std::uint32_t inIndex) const {
        SoundMarker marker;
        std::memcpy(&marker, static_cast<const std::uint8_t*>(data) + MarkerTableBSize(inIndex), sizeof(marker));
        return marker;
    }

    // Filled in by CreateInstanceObject right after construction, from the range FindDataRange
    // accepted.
    std::uint32_t dataOffset = 0;
    std::uint32_t dataBSize = 0;
};

// The downcast holds because SoundFactory builds nothing but SoundInstance objects for this class.
const SoundInstance& InstanceOf(const TsSound* const inItf) {
    return *static_cast<const SoundInstance*>(inItf);
}

// TsSoundData is the second base, so this cast may also move the pointer back to the start of the
// object. A reinterpret_cast would miss that step.
const SoundInstance& InstanceOf(const TsSoundData* const inItf) {
    return *static_cast<const SoundInstance*>(inItf);
}

// A sound whose entry or header does not describe samples inside its own entry is refused: the
// sound manager reads the samples by this range, which must not reach into the next entry or past
// the .DAT, nor ask for a decoded buffer larger than a sound buffer holds.
bool FindDataRange(const RscUID inUID, const SoundHeader& inHeader, std::uint32_t* const outOffset,
                   std::uint32_t* const outBSize) {
    std::uint32_t info[kInfoWords] = {};
    if (!RscManager::GetRscInfo(inUID, info)) {
        ts::libc::Printf("<Tarsel> TsSound: no table entry for UID 0x%X !\n", inUID);
        return false;
    }
    // Computed in 64 bits so that a huge marker count gives a huge size, which the test below
    // refuses, and not a small wrapped one.
    const std::uint64_t headerBSize = sizeof(SoundHeader) + std::uint64_t{inHeader.MarkerCount()} * sizeof(SoundMarker);
    const std::uint32_t channels = inHeader.Layout() == ts::rsc::SOUND_STREAMED_STEREO ? 2 : 1;
    const std::uint64_t samplesBSize = ts::snd::VagBSize(inHeader.samples) * channels;
    // The header size is tested first because the last subtraction would wrap if the header were
    // larger than the entry. With an entry of 1000 bytes and a header part of 100, up to 900 bytes
    // of samples pass.
    if (headerBSize > info[kInfoBSize] || inHeader.samples > ts::rsc::kMaxSoundSamples ||
        samplesBSize > info[kInfoBSize] - headerBSize) {
        ts::libc::Printf("<Tarsel> TsSound: the samples of UID 0x%X do not fit its entry !\n", inUID);
        return false;
    }
    *outOffset = info[kInfoOffset] + static_cast<std::uint32_t>(headerBSize);
    *outBSize = info[kInfoBSize] - static_cast<std::uint32_t>(headerBSize);
    // The range given runs to the end of the entry, which can be more than the samples strictly
    // need.
    return true;
}

class SoundFactory final : public RscFactory_SHR {
public:
    RscClassUID GetClassUID() const override { return TsSound::kClassUID; }

    // Caps the read at kSoundLoadBSize, so a long sound does not pull its samples into memory; a
    // shorter entry is read whole.
    std::uint32_t GetLoadBSize(const RscUID inUID, const std::uint32_t inDatBSize) const override {
        if (inUID == 0) {
            return 0;
        }
        return inDatBSize < ts::rsc::kSoundLoadBSize ? inDatBSize : ts::rsc::kSoundLoadBSize;
    }

    bool CheckFormat(const void* const inImage, const std::uint32_t inBSize) const override {
        if (!ts::rsc::CheckImageHeader(inImage, inBSize, ts::rsc::kSoundFormat)) {
            return false;
        }
        SoundHeader header;
        std::memcpy(&header, inImage, sizeof(header));
        // A rate of 0 gives a wave format of no bytes a second and a streaming ring of none, and a
        // layout past stereo streaming names no way to play the samples: neither can be played.
        return header.Rate() != 0 && header.Layout() <= ts::rsc::SOUND_STREAMED_STEREO;
    }

    // Keeps only the header and the markers.
    bool PrefetchRsc(const RscUID inUID, void* const inImage, const std::uint32_t inBSize) override {
        // The base class has to take the image first, since the descriptor looked up next is the
        // one whose block gets trimmed.
        if (!RscFactory_SHR::PrefetchRsc(inUID, inImage, inBSize)) {
            return false;
        }
        Desc* const desc = FindDesc(inUID, nullptr);
        if (desc == nullptr || desc->ptr == nullptr) {
            return true;
        }
        SoundHeader header;
        std::memcpy(&header, desc->ptr, sizeof(header));
        const std::uint32_t kept = MarkerTableBSize(header.MarkerCount());
        // The marker table fills the image or runs past its end, so there is nothing to cut.
        // KeptMarkers later limits the count to what was loaded.
        if (kept >= desc->bsize) {
            return true;
        }
        // Without memory for the smaller copy the whole image stays: it reads the same.
        void* const trimmed = Alloc(kept);
        if (trimmed != nullptr) {
            // Copied before the old block is freed, and ptr and bsize change together, because
            // Free is given the size along with the pointer.
            ts::libc::Memcpy(trimmed, desc->ptr, kept);
            Free(desc->ptr, desc->bsize);
            desc->ptr = trimmed;
            desc->bsize = kept;
        }
        return true;
    }

    std::uint32_t GetInstanceMode(const void* /*inImage*/, std::uint32_t /*inBSize*/) const override {
        return MODE_SHARED;
    }

    // Goes down to the full object first and then up to TsSound, so that the compiler can adjust
    // the address between the two unrelated views.
    TsResource* GetInterface(RscInstHeader* const inInst) const override {
        return static_cast<TsSound*>(static_cast<SoundInstance*>(inInst));
    }

    RscInstHeader* CreateInstanceObject(const Desc* const inDesc, void* const inImage,
                                        const std::uint32_t inBSize) override {
        SoundHeader header;
        std::memcpy(&header, inImage, sizeof(header));
        std::uint32_t offset = 0;
        std::uint32_t bsize = 0;
        // Checked before the object is made, so a refused sound leaves nothing to undo.
        if (!FindDataRange(inDesc->uid, header, &offset, &bsize)) {
            return nullptr;
        }
        RscInstHeader* const instance = NewInstanceObject<SoundInstance>(inDesc, inImage, inBSize);
        if (instance != nullptr) {
            static_cast<SoundInstance*>(instance)->dataOffset = offset;
            static_cast<SoundInstance*>(instance)->dataBSize = bsize;
        }
        return instance;
    }

    void DestroyInstanceObject(const Desc* /*inDesc*/, RscInstHeader* const inInst) override {
        DeleteInstanceObject<SoundInstance>(inInst);
    }
};

} // namespace

// Gives null when no factory is registered for the class.
TsSound* TsSound::Create(const RscUID inUID) {
    RscFactory* const factory = RscManager::FindFactory(kClassUID);
    return factory != nullptr ? static_cast<TsSound*>(factory->CreateInstance(inUID)) : nullptr;
}

RscFactory* TsSound::CreateFactory() {
    return ts::NewRscFactory<SoundFactory>();
}

// The const_cast only takes off the const that InstanceOf added. No reference is added, so the
// pointer is good for as long as the caller's own reference.
TsSoundData* TsSound::GetSoundData() {
    return const_cast<SoundInstance*>(&InstanceOf(this));
}

float TsSound::GetDuration() const {
    return InstanceOf(this).Header().duration;
}

// Both streamed layouts count, mono and stereo; only SOUND_LOADED_MONO does not.
bool TsSound::IsStreamed() const {
    return InstanceOf(this).Header().Layout() != ts::rsc::SOUND_LOADED_MONO;
}

bool TsSound::IsLooped() const {
    return InstanceOf(this).Header().IsLooped();
}

bool TsSound::IsStereo() const {
    return InstanceOf(this).Header().Layout() == ts::rsc::SOUND_STREAMED_STEREO;
}

// Counts the markers held in memory, which can be fewer than the header announces, so that an
// index below this count is readable.
std::uint32_t TsSound::GetNbMarkers() const {
    return InstanceOf(this).KeptMarkers();
}

// An index out of range gives 0, the id that FindMarker refuses to look for.
std::uint32_t TsSound::GetMarkerId(const std::uint32_t inIndex) const {
    const SoundInstance& instance = InstanceOf(this);
    return inIndex < instance.KeptMarkers() ? instance.Marker(inIndex).id : 0;
}

float TsSound::GetMarkerValue(const std::uint32_t inIndex) const {
    const SoundInstance& instance = InstanceOf(this);
    return inIndex < instance.KeptMarkers() ? instance.Marker(inIndex).value : -1.0f;
}

// Linear search in table order: with duplicate ids the lowest index wins. Id 0 and an unknown id
// both give -1.
std::int32_t TsSound::FindMarker(const std::uint32_t inId) const {
    const SoundInstance& instance = InstanceOf(this);
    if (inId == 0) {
        return -1;
    }
    for (std::uint32_t i = 0; i < instance.KeptMarkers(); ++i) {
        if (instance.Marker(i).id == inId) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

TsSound* TsSoundData::GetSound() {
    return const_cast<SoundInstance*>(&InstanceOf(this));
}

float TsSoundData::GetDuration() const {
    return InstanceOf(this).Header().duration;
}

bool TsSoundData::IsStreamed() const {
    return InstanceOf(this).Header().Layout() != ts::rsc::SOUND_LOADED_MONO;
}

bool TsSoundData::IsLooped() const {
    return InstanceOf(this).Header().IsLooped();
}

bool TsSoundData::IsStereo() const {
    return InstanceOf(this).Header().Layout() == ts::rsc::SOUND_STREAMED_STEREO;
}

std::uint32_t TsSoundData::GetSampleRate() const {
    return InstanceOf(this).Header().Rate();
}

std::uint32_t TsSoundData::GetLayout() const {
    return InstanceOf(this).Header().Layout();
}

std::uint32_t TsSoundData::GetNbSamples() const {
    return InstanceOf(this).Header().samples;
}

// Either pointer may be null when the caller wants just the other value.
void TsSoundData::GetDataRange(std::uint32_t* const outOffset, std::uint32_t* const outBSize) const {
    const SoundInstance& instance = InstanceOf(this);
    if (outOffset != nullptr) {
        *outOffset = instance.dataOffset;
    }
    if (outBSize != nullptr) {
        *outBSize = instance.dataBSize;
    }
}
