#include "resources/TsSkelAnim.h"

#include "core/TsCore_Report.h"
#include "core/TsCore_STL_I.h"
#include "core/TsLibC_Memory.h"
#include "managers/TsRscManager.h"
#include "resources/TsRscFactory_SHR.h"
#include "resources/TsSkelAnimImage.h"
#include "resources/TsSkeleton.h"

#include <algorithm>
#include <cstdint>

namespace {

using ts::math::Quat;
using ts::math::TRS;
using ts::math::Vec3;
using ts::rsc::DeltaBlockHeader;
using ts::rsc::SkelAnimHeader;
using CtrlMapping = TsSkelAnimBase::CtrlMapping;

constexpr std::uint32_t kTranslationFloats = 3;
constexpr std::uint32_t kRotationFloats = 4;
// Mapping runs hold 16-bit indices and counts.
constexpr std::uint32_t kMaxMappedIndex = 0xFFFF;

class SkelAnimInstance final : public RscInstance<TsSkelAnim> {
public:
    SkelAnimInstance()
        : mapping(ts::mem::ALLOC_FLAGS_STL), translations(ts::mem::ALLOC_FLAGS_STL),
          rotations(ts::mem::ALLOC_FLAGS_STL) {}

    const SkelAnimHeader& Header() const { return *static_cast<const SkelAnimHeader*>(data); }
    std::uint32_t Tracks() const { return Header().trackCount; }
    // The factory checked every table and block when it took the image; these are null for no
    // tracks.
    const RscUID* TrackUIDs() const { return ts::rsc::ImageAt<RscUID>(data, size, Header().trackUIDsOffset, Tracks()); }
    const std::uint8_t* TrackFlags() const {
        return ts::rsc::ImageAt<std::uint8_t>(data, size, Header().trackFlagsOffset, Tracks());
    }
    const DeltaBlockHeader* Block(const std::uint32_t inTableOffset, const std::uint32_t inKey) const {
        const std::uint32_t* const table =
            ts::rsc::ImageAt<std::uint32_t>(data, size, inTableOffset, Header().keyCount);
        return ts::rsc::ImageAt<DeltaBlockHeader>(data, size, table[inKey]);
    }

    void Reset() {
        const SkelAnimHeader& header = Header();
        if (Tracks() != 0) {
            ts::libc::Memcpy(translations.begin(),
                             ts::rsc::ImageAt<Vec3>(data, size, header.baseTranslationsOffset, Tracks()),
                             sizeof(Vec3) * Tracks());
            ts::libc::Memcpy(rotations.begin(),
                             ts::rsc::ImageAt<Quat>(data, size, header.baseRotationsOffset, Tracks()),
                             sizeof(Quat) * Tracks());
        }
        currentKey = 0;
    }

    void Apply(const std::uint32_t inKey, const float inSign) {
        const SkelAnimHeader& header = Header();
        if (header.translationDeltasOffset != 0) {
            ts::rsc::ApplyDeltaBlock(Block(header.translationDeltasOffset, inKey), translations.begin(),
                                     translations.size(), inSign);
        }
        if (header.rotationDeltasOffset != 0) {
            ts::rsc::ApplyDeltaBlock(Block(header.rotationDeltasOffset, inKey), rotations.begin(), rotations.size(),
                                     inSign);
        }
    }

    ts::sysvector<CtrlMapping> mapping;
    ts::sysvector<float> translations; // 3 per track
    ts::sysvector<float> rotations;    // 4 per track
    std::uint32_t currentKey = 0;
};

SkelAnimInstance& InstanceOf(TsSkelAnimBase* const inItf) {
    return *static_cast<SkelAnimInstance*>(static_cast<TsSkelAnim*>(inItf));
}

const SkelAnimInstance& InstanceOf(const TsSkelAnimBase* const inItf) {
    return *static_cast<const SkelAnimInstance*>(static_cast<const TsSkelAnim*>(inItf));
}

// A table of K non-zero block offsets, each block inside the image; offset 0 is no table.
bool IsDeltaTableInImage(const void* const inImage, const std::uint32_t inBSize, const std::uint32_t inOffset,
                         const std::uint32_t inKeys, const std::uint32_t inFloats) {
    if (inOffset == 0 || inKeys == 0) {
        return inOffset == 0 || ts::rsc::IsInImage(inBSize, inOffset, 0, 0, 4);
    }
    const std::uint32_t* const table = ts::rsc::ImageAt<std::uint32_t>(inImage, inBSize, inOffset, inKeys);
    if (table == nullptr) {
        return false;
    }
    for (std::uint32_t k = 0; k < inKeys; ++k) {
        if (!ts::rsc::IsDeltaBlockInImage(inImage, inBSize, table[k], inFloats)) {
            return false;
        }
    }
    return true;
}

class SkelAnimFactory final : public RscFactory_SHR {
public:
    RscClassUID GetClassUID() const override { return TsSkelAnim::kClassUID; }

    bool CheckFormat(const void* const inImage, const std::uint32_t inBSize) const override {
        if (!ts::rsc::CheckImageHeader(inImage, inBSize, ts::rsc::kSkelAnimFormat)) {
            return false;
        }
        const auto& header = *static_cast<const SkelAnimHeader*>(inImage);
        const std::uint32_t tracks = header.trackCount;
        return tracks == 0 ||
               (ts::rsc::ImageAt<RscUID>(inImage, inBSize, header.trackUIDsOffset, tracks) != nullptr &&
                ts::rsc::ImageAt<std::uint8_t>(inImage, inBSize, header.trackFlagsOffset, tracks) != nullptr &&
                ts::rsc::ImageAt<Vec3>(inImage, inBSize, header.baseTranslationsOffset, tracks) != nullptr &&
                ts::rsc::ImageAt<Quat>(inImage, inBSize, header.baseRotationsOffset, tracks) != nullptr);
    }

    bool TranslateRsc(void* const inImage, const std::uint32_t inBSize) override {
        const auto& header = *static_cast<const SkelAnimHeader*>(inImage);
        const std::uint32_t tracks = header.trackCount;
        return IsDeltaTableInImage(inImage, inBSize, header.translationDeltasOffset, header.keyCount,
                                   kTranslationFloats * tracks) &&
               IsDeltaTableInImage(inImage, inBSize, header.rotationDeltasOffset, header.keyCount,
                                   kRotationFloats * tracks) &&
               ts::rsc::AreNotesInImage(inImage, inBSize, header.noteCount, header.notesOffset);
    }

    std::uint32_t GetInstanceMode(const void* /*inImage*/, std::uint32_t /*inBSize*/) const override {
        return MODE_PER_CALL;
    }

    TsResource* GetInterface(RscInstHeader* const inInst) const override {
        return static_cast<SkelAnimInstance*>(inInst);
    }

    RscInstHeader* CreateInstanceObject(const Desc* const inDesc, void* const inImage,
                                        const std::uint32_t inBSize) override {
        RscInstHeader* const inst = NewInstanceObject<SkelAnimInstance>(inDesc, inImage, inBSize);
        if (inst == nullptr) {
            return nullptr;
        }
        auto* const instance = static_cast<SkelAnimInstance*>(inst);
        const std::uint32_t tracks = instance->Tracks();
        instance->translations.resize(kTranslationFloats * tracks, 0.0f);
        instance->rotations.resize(kRotationFloats * tracks, 0.0f);
        if (instance->translations.size() != kTranslationFloats * tracks ||
            instance->rotations.size() != kRotationFloats * tracks) {
            DeleteInstanceObject<SkelAnimInstance>(inst);
            return nullptr;
        }
        instance->Reset();
        return inst;
    }

    void DestroyInstanceObject(const Desc* /*inDesc*/, RscInstHeader* const inInst) override {
        DeleteInstanceObject<SkelAnimInstance>(inInst);
    }
};

// The key of t: (t - start) x rate truncated, within [0, K - 1].
std::uint32_t KeyAt(const SkelAnimHeader& inHeader, const float inT) {
    if (inHeader.keyCount == 0 || !(inT > inHeader.startTime)) {
        return 0;
    }
    const float position = (inT - inHeader.startTime) * inHeader.keyRate;
    const std::uint32_t last = inHeader.keyCount - 1;
    if (!(position >= 1.0f)) {
        return 0;
    }
    return position < static_cast<float>(last) ? std::min(static_cast<std::uint32_t>(position), last) : last;
}

} // namespace

bool TsSkelAnimBase::ComputeState(const float inT, TRS* const outStates) {
    if (outStates == nullptr) {
        return false;
    }
    if (reinterpret_cast<std::uintptr_t>(outStates) % 16 != 0) {
        ts::core::Report(ts::core::REPORT_WARNING, "TsSkelAnim::ComputeState() : outTRS16A must be 16bytes aligned !",
                         __FILE__, "TsSkelAnimBase::ComputeState", __LINE__);
        return false;
    }
    SkelAnimInstance& instance = InstanceOf(this);
    if (instance.mapping.size() == 0) {
        return false;
    }
    const std::uint32_t target = KeyAt(instance.Header(), inT);
    std::uint32_t& key = instance.currentKey;
    if (target != key && (target == 0 || (target < key && key - target >= target))) {
        instance.Reset();
    }
    for (; key < target; ++key) {
        instance.Apply(key, 1.0f);
    }
    while (key > target) {
        --key;
        instance.Apply(key, -1.0f);
    }
    const std::uint8_t* const flags = instance.TrackFlags();
    for (const CtrlMapping& run : instance.mapping) {
        for (std::uint32_t j = 0; j < run.count; ++j) {
            const std::uint32_t track = run.firstTrack + j;
            TRS& state = outStates[run.firstBone + j];
            if ((flags[track] & ts::rsc::TRACK_TRANSLATION) != 0) {
                const float* const t = instance.translations.begin() + kTranslationFloats * track;
                state.translation = {t[0], t[1], t[2]};
            }
            if ((flags[track] & ts::rsc::TRACK_ROTATION) != 0) {
                const float* const q = instance.rotations.begin() + kRotationFloats * track;
                state.rotation = {q[0], q[1], q[2], q[3]};
            }
        }
    }
    return true;
}

TsSkelAnim* TsSkelAnim::Create(const RscUID inUID) {
    RscFactory* const factory = RscManager::FindFactory(kClassUID);
    return factory != nullptr ? static_cast<TsSkelAnim*>(factory->CreateInstance(inUID)) : nullptr;
}

RscFactory* TsSkelAnim::CreateFactory() {
    return ts::NewRscFactory<SkelAnimFactory>();
}

float TsSkelAnim::GetStartTime() const {
    return InstanceOf(this).Header().startTime;
}

float TsSkelAnim::GetEndTime() const {
    return InstanceOf(this).Header().endTime;
}

const std::uint8_t* TsSkelAnim::GetReservedBytes() const {
    return InstanceOf(this).Header().unused;
}

std::uint32_t TsSkelAnim::GetNbKeys() const {
    return InstanceOf(this).Header().keyCount;
}

float TsSkelAnim::GetKeyRate() const {
    return InstanceOf(this).Header().keyRate;
}

std::uint32_t TsSkelAnim::GetNbNotes() const {
    return InstanceOf(this).Header().noteCount;
}

const TsAnimNote* TsSkelAnim::GetNotes() const {
    const SkelAnimInstance& instance = InstanceOf(this);
    return ts::rsc::NotesAt(instance.data, instance.size, instance.Header().noteCount, instance.Header().notesOffset);
}

const char* TsSkelAnim::GetNoteName(const std::uint32_t inIndex) const {
    const SkelAnimInstance& instance = InstanceOf(this);
    return ts::rsc::NoteNameAt(instance.data, instance.size, instance.Header().noteCount, instance.Header().notesOffset,
                               inIndex);
}

std::uint32_t TsSkelAnim::GetNbTracks() const {
    return InstanceOf(this).Tracks();
}

const RscUID* TsSkelAnim::GetTrackUIDs() const {
    return InstanceOf(this).TrackUIDs();
}

RscUID TsSkelAnim::GetTrackUID(const std::uint32_t inTrack) const {
    const SkelAnimInstance& instance = InstanceOf(this);
    return inTrack < instance.Tracks() ? instance.TrackUIDs()[inTrack] : 0;
}

std::uint8_t TsSkelAnim::GetTrackFlags(const std::uint32_t inTrack) const {
    const SkelAnimInstance& instance = InstanceOf(this);
    return inTrack < instance.Tracks() ? instance.TrackFlags()[inTrack] : 0;
}

std::int32_t TsSkelAnim::FindTrack(const RscUID inUID) const {
    const SkelAnimInstance& instance = InstanceOf(this);
    const RscUID* const uids = instance.TrackUIDs();
    for (std::uint32_t i = 0; i < instance.Tracks(); ++i) {
        if (uids[i] == inUID) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::uint32_t TsSkelAnim::MapSkeleton(const TsSkeleton* const inSkeleton) {
    if (inSkeleton == nullptr) {
        ClearMapping();
        return 0;
    }
    return MapTracks(inSkeleton->GetBoneUIDs(), inSkeleton->GetNbBones());
}

std::uint32_t TsSkelAnim::MapTracks(const RscUID* const inBoneUIDs, const std::uint32_t inBoneCount) {
    ClearMapping();
    if (inBoneUIDs == nullptr || inBoneCount == 0) {
        return 0;
    }
    SkelAnimInstance& instance = InstanceOf(this);
    const RscUID* const uids = instance.TrackUIDs();
    const std::uint32_t tracks = std::min(instance.Tracks(), kMaxMappedIndex + 1);
    const std::uint32_t bones = std::min(inBoneCount, kMaxMappedIndex + 1);
    std::uint32_t mapped = 0;
    CtrlMapping run = {0, 0, 0};
    for (std::uint32_t i = 0; i < tracks; ++i) {
        std::uint32_t bone = 0;
        while (bone < bones && inBoneUIDs[bone] != uids[i]) {
            ++bone;
        }
        if (bone == bones) {
            continue;
        }
        ++mapped;
        if (run.count != 0 && run.count < kMaxMappedIndex && i == run.firstTrack + run.count &&
            bone == run.firstBone + run.count) {
            ++run.count;
            continue;
        }
        if (run.count != 0) {
            instance.mapping.push_back(run);
        }
        run = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(bone), 1};
    }
    if (run.count != 0) {
        instance.mapping.push_back(run);
    }
    return mapped;
}

void TsSkelAnim::ClearMapping() {
    InstanceOf(this).mapping.clear();
}

std::uint32_t TsSkelAnim::GetNbMappings() const {
    return InstanceOf(this).mapping.size();
}

const TsSkelAnimBase::CtrlMapping* TsSkelAnim::GetMappings() const {
    return InstanceOf(this).mapping.begin();
}

std::int32_t TsSkelAnim::GetBoneOfTrack(const std::uint32_t inTrack) const {
    for (const CtrlMapping& run : InstanceOf(this).mapping) {
        if (inTrack >= run.firstTrack && inTrack < std::uint32_t{run.firstTrack} + run.count) {
            return static_cast<std::int32_t>(run.firstBone + (inTrack - run.firstTrack));
        }
    }
    return -1;
}
