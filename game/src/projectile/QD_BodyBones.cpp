#include "QD_BodyBones.h"

#include "body/RhBody.h"
#include "core/TsCore_Math.h"
#include "resources/TsSkeleton.h"

bool QD_body_bone_position(const RhBody& body, const int bone, ts::math::Vec3& position) {
    const TsSkeleton* const skeleton = body.getSkeleton();
    if (skeleton == nullptr || bone < 0 || std::uint32_t(bone) >= skeleton->GetNbBones()) {
        return false;
    }
    ts::sysvector<ts::math::TRS> states(ts::mem::ALLOC_FLAGS_STL);
    states = body.getPose();
    if (states.size() < skeleton->GetNbBones()) {
        // A body never drawn has no pose yet: the rest pose.
        skeleton->InitState(&states);
    }
    TsSkeleton::Target target;
    skeleton->InitTarget(&target);
    if (!skeleton->ComputeTarget(&target, &states)) {
        return false;
    }
    position = target.boneTR[std::uint32_t(bone)].translation() * body.rotation + body.location;
    return true;
}
