/*
 * Holds a geometry model and the list of its animation clips, and starts a clip on a frame.
 * set_animation comes first because it creates the AnimCap that add_anim_name fills and play hands
 * to the frame.
 */
#include "QD_AnimModel.h"

#include "anim/AnimCap.h"
#include "frame/RhFrame.h"
#include "model/RhFactory.h"
#include "model/RhGeometryMdl.h"
#include "utils/Log.h"

#include <string>

QD_AnimModel::QD_AnimModel(const RscUID modelUID) : mUID(modelUID) {}

QD_AnimModel::~QD_AnimModel() = default;

void QD_AnimModel::load_model() {
    // A loaded model is kept; after a failure the next call tries again.
    if (mModel.get() != nullptr) {
        return;
    }
    mModel.attach(RhFactory<RhGeometryMdl>::getInstance(mUID));
    if (mModel.get() == nullptr) {
        const std::string text = "mBalleModel: geometry model " + std::to_string(mUID) + " is not loaded";
        KIT_LOG(LOG_KIND_ERROR, "QD_AnimModel::load_model", text.c_str());
    }
}

void QD_AnimModel::set_animation(const char* const animationName) {
    // Starts afresh: earlier clip names are dropped and a missing clip may be reported once more.
    mAnimCap = std::make_unique<AnimCap>();
    mAnimCount = 0;
    mMissingClipReported = false;
    mAnimationNamed = animationName != nullptr && animationName[0] != '\0';
    if (mAnimationNamed) {
        mAnimCap->setTsAnim(animationName);
    }
}

void QD_AnimModel::add_anim_name(const char* const name) {
    if (name == nullptr || name[0] == '\0' || mAnimCap == nullptr) {
        return;
    }
    // The count grows before the name is stored: the first name sets the count to 1 and fills
    // index 0.
    mAnimCap->setAnimCount(std::uint32_t(mAnimCount + 1));
    mAnimCap->setAnim(std::uint32_t(mAnimCount), name);
    ++mAnimCount;
}

void QD_AnimModel::play(RhFrame& frame, const std::uint32_t clip) {
    // A kind the table gives no animation (the summoned creatures) stands still, as it is meant to.
    if (!mAnimationNamed && mAnimCount == 0) {
        return;
    }
    if (mAnimCap == nullptr || clip >= std::uint32_t(mAnimCount) || mAnimCap->getTsAnim() == nullptr) {
        // Only the first missing clip is logged until set_animation resets the flag, so repeated
        // calls do not fill the log.
        if (!mMissingClipReported) {
            mMissingClipReported = true;
            const std::string text = "model " + std::to_string(mUID) + " has no clip " + std::to_string(clip);
            KIT_LOG(LOG_KIND_WARNING, "QD_AnimModel::play", text.c_str());
        }
        return;
    }
    frame.setAnimCap(mAnimCap.get());
    frame.PlayAnim(clip, true, 1.0f);
}
