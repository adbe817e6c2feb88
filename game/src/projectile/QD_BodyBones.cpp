/*
 * Reads the bone's translation from the body's target pose and carries it into the world; position
 * is left untouched when it returns false.
 */
#include "QD_BodyBones.h"

#include "body/RhBody.h"
#include "core/TsCore_Math.h"
#include "resources/TsSkeleton.h"

bool QD_body_bone_position(const RhBody& body, const int bone, ts::math::Vec3& position) {
    const TsSkeleton* const skeleton = body.getSkeleton();
    if (skeleton == nullptr || bone < 0 || std::uint32_t(bone) >= skeleton->GetNbBones()) {
        return false;
    }
    position = body.getTarget().boneTR[std::uint32_t(bone)].translation() * body.rotation + body.location;
    return true;
}
