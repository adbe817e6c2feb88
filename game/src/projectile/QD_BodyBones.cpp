#include "projectile/QD_BodyBones.h"

// Bodies have no skeleton pose to read yet: every bone is unknown.
bool QD_body_bone_position(const RhBody& /*body*/, const int /*bone*/, ts::math::Vec3& /*position*/) {
    return false;
}
