/*
 * Plays back animations from an image that holds one optional controller per channel. The
 * factory's checks cover every controller and the notes, and the instance reads the image in
 * place. The value getters all pass through Sample, which joins a channel's controller with the
 * key cache the instance keeps for that channel, so sampling changes the instance. The matrix
 * methods build on these getters and differ in how they treat a channel that gives no value.
 */
#include "resources/TsAnim.h"

#include "core/TsCore_Math.h"
#include "managers/TsRscManager.h"
#include "resources/TsAnimCtrl.h"
#include "resources/TsAnimImage.h"
#include "resources/TsRscFactory_SHR.h"

namespace {

using ts::anim::Channel;
using ts::anim::KeyCache;
using ts::math::Matrix;
using ts::math::Quat;
using ts::math::Vec3;
using ts::rsc::AnimHeader;

class AnimInstance final : public RscInstance<TsAnim> {
public:
    const AnimHeader& Header() const { return *static_cast<const AnimHeader*>(data); }
    // Null when the channel has none; the factory checked every controller.
    const TsAnimCtrl* Ctrl(const Channel inChannel) const {
        return ts::rsc::ImageAt<TsAnimCtrl>(data, size, Header().ctrlOffsets[inChannel]);
    }

    // One cache per channel, zeroed at creation and handed to the controller functions for
    // writing. A cache used for two channels would mix the state of two controllers.
    KeyCache caches[ts::anim::CHANNEL_COUNT] = {};
};

AnimInstance& InstanceOf(TsAnimBase* const inItf) {
    // The cast goes down through TsAnim, the interface AnimInstance is built on, without a
    // run-time check, so inItf must be part of an AnimInstance.
    return *static_cast<AnimInstance*>(static_cast<TsAnim*>(inItf));
}

const AnimInstance& InstanceOf(const TsAnimBase* const inItf) {
    return *static_cast<const AnimInstance*>(static_cast<const TsAnim*>(inItf));
}

template <typename Value>
bool Sample(TsAnimBase* const inItf, const Channel inChannel, const float inT, Value* const outValue,
            bool (*const inGet)(const TsAnimCtrl*, KeyCache*, float, Value*)) {
    AnimInstance& instance = InstanceOf(inItf);
    const TsAnimCtrl* const ctrl = instance.Ctrl(inChannel);
    // The tests run left to right, so inGet meets neither a null controller nor a null output. In
    // both cases outValue and the cache stay as they were.
    return ctrl != nullptr && outValue != nullptr && inGet(ctrl, &instance.caches[inChannel], inT, outValue);
}

class AnimFactory final : public RscFactory_SHR {
public:
    RscClassUID GetClassUID() const override { return TsAnim::kClassUID; }

    bool CheckFormat(const void* const inImage, const std::uint32_t inBSize) const override {
        return ts::rsc::CheckImageHeader(inImage, inBSize, ts::rsc::kAnimFormat);
    }

    bool TranslateRsc(void* const inImage, const std::uint32_t inBSize) override {
        const auto& header = *static_cast<const AnimHeader*>(inImage);
        for (std::uint32_t channel = 0; channel < ts::anim::CHANNEL_COUNT; ++channel) {
            const std::uint32_t offset = header.ctrlOffsets[channel];
            // Offset 0 marks a channel without a controller and is accepted; Ctrl gives null for
            // it later and Sample returns false.
            if (offset != 0 && !ts::anim::IsCtrlInImage(inImage, inBSize, offset, static_cast<Channel>(channel))) {
                return false;
            }
        }
        return ts::rsc::AreNotesInImage(inImage, inBSize, header.noteCount, header.notesOffset);
    }

    std::uint32_t GetInstanceMode(const void* /*inImage*/, std::uint32_t /*inBSize*/) const override {
        // Sampling rewrites the key caches inside the instance. With a shared instance, two users
        // playing at different times would overwrite each other's caches.
        return MODE_PER_CALL;
    }

    TsResource* GetInterface(RscInstHeader* const inInst) const override { return static_cast<AnimInstance*>(inInst); }

    RscInstHeader* CreateInstanceObject(const Desc* const inDesc, void* const inImage,
                                        const std::uint32_t inBSize) override {
        return NewInstanceObject<AnimInstance>(inDesc, inImage, inBSize);
    }

    void DestroyInstanceObject(const Desc* /*inDesc*/, RscInstHeader* const inInst) override {
        DeleteInstanceObject<AnimInstance>(inInst);
    }
};

} // namespace

bool TsAnimBase::GetLocValue(const float inT, Vec3* const outValue) {
    return Sample(this, ts::anim::CHANNEL_LOC, inT, outValue, &ts::anim::GetLocCtrlValue);
}

bool TsAnimBase::GetRotValue(const float inT, Quat* const outValue) {
    return Sample(this, ts::anim::CHANNEL_ROT, inT, outValue, &ts::anim::GetRotCtrlValue);
}

bool TsAnimBase::GetSclValue(const float inT, Vec3* const outValue) {
    return Sample(this, ts::anim::CHANNEL_SCL, inT, outValue, &ts::anim::GetSclCtrlValue);
}

bool TsAnimBase::GetFloatValue(const float inT, float* const outValue) {
    return Sample(this, ts::anim::CHANNEL_FLOAT, inT, outValue, &ts::anim::GetFpCtrlValue);
}

bool TsAnimBase::GetRGBValue(const float inT, Vec3* const outValue) {
    return Sample(this, ts::anim::CHANNEL_RGB, inT, outValue, &ts::anim::GetRGBCtrlValue);
}

TsAnim* TsAnim::Create(const RscUID inUID) {
    RscFactory* const factory = RscManager::FindFactory(kClassUID);
    // A null from the factory passes through the cast as null, so callers have one failure value
    // to test.
    return factory != nullptr ? static_cast<TsAnim*>(factory->CreateInstance(inUID)) : nullptr;
}

RscFactory* TsAnim::CreateFactory() {
    return ts::NewRscFactory<AnimFactory>();
}

std::uint32_t TsAnim::GetChannels() const {
    return InstanceOf(this).Header().channels;
}

float TsAnim::GetStartTime() const {
    return InstanceOf(this).Header().startTime;
}

float TsAnim::GetEndTime() const {
    return InstanceOf(this).Header().endTime;
}

const std::uint8_t* TsAnim::GetReservedBytes() const {
    return InstanceOf(this).Header().unused;
}

// A channel that gives no value falls back to the caller's pointer, which is passed on as it is,
// null included. With a rotation controller alone, the result takes the sampled rotation with
// inLoc and inScl.
void TsAnim::GetMatrix(const float inT, Matrix* const outMatrix, const Vec3* const inLoc, const Quat* const inRot,
                       const Vec3* const inScl) {
    Vec3 loc;
    Quat rot;
    Vec3 scl;
    // The three samples may run in any order, as each writes only its own local and its own
    // channel's cache.
    ts::math::MatrixSetTRS(outMatrix, GetLocValue(inT, &loc) ? &loc : inLoc, GetRotValue(inT, &rot) ? &rot : inRot,
                           GetSclValue(inT, &scl) ? &scl : inScl);
}

// Unlike in GetMatrix, a missing part goes on as null along with inRef, and MatrixUpdateTRS
// settles what stands in for it.
void TsAnim::UpdateMatrix(const float inT, Matrix* const outMatrix, const Matrix* const inRef) {
    Vec3 loc;
    Quat rot;
    Vec3 scl;
    const bool hasLoc = GetLocValue(inT, &loc);
    const bool hasRot = GetRotValue(inT, &rot);
    const bool hasScl = GetSclValue(inT, &scl);
    ts::math::MatrixUpdateTRS(outMatrix, hasLoc ? &loc : nullptr, hasRot ? &rot : nullptr, hasScl ? &scl : nullptr,
                              inRef);
}

std::uint32_t TsAnim::GetNbNotes() const {
    return InstanceOf(this).Header().noteCount;
}

// The result points into the image, so it must not be used after the instance's data is gone. It
// is null when there are no notes.
const TsAnimNote* TsAnim::GetNotes() const {
    const AnimInstance& instance = InstanceOf(this);
    return ts::rsc::NotesAt(instance.data, instance.size, instance.Header().noteCount, instance.Header().notesOffset);
}

const char* TsAnim::GetNoteName(const std::uint32_t inIndex) const {
    const AnimInstance& instance = InstanceOf(this);
    return ts::rsc::NoteNameAt(instance.data, instance.size, instance.Header().noteCount, instance.Header().notesOffset,
                               inIndex);
}
