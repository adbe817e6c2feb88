#pragma once
// Where a body's bones are in the world, for the projectiles that start or end on them.

#include "core/TsCore_MathTypes.h"

class RhBody;

// The world position of the bone in the body's current pose: the bone's place in the body,
// turned by the body's rotation and moved to its position. False for a bone the body's skeleton
// does not have.
bool QD_body_bone_position(const RhBody& body, int bone, ts::math::Vec3& position);
