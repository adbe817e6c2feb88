#pragma once
// Skeleton images (resources/TsSkeletonImage.h) from a text source, one bone a line, parents
// first:
//     bone NAME PARENT  TX TY TZ  QX QY QZ QW  [SX SY SZ]
// PARENT is the name of an earlier bone, or '-' for a root; the first bone must be a root. The
// rotation is a quaternion (normalised by the tool), the scale 1 1 1 when left out. The inverse
// bind matrices are the inverses of the bones' world matrices at rest.

#include "SourceText.h"
#include "core/TsCore_MathTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

struct SkeletonBone {
    std::string name;
    std::int32_t parent; // index of an earlier bone, -1 for a root
    ts::math::Vec3 location;
    ts::math::Quat rotation;
    ts::math::Vec3 scale;
};

bool ParseSkeleton(const std::vector<SourceLine>& lines, std::vector<SkeletonBone>* out, std::string* error);

// False, with the reason, for no bones, a parent that is not an earlier bone, a zero rotation or a
// rest pose that cannot be inverted.
bool MakeSkeletonImage(const std::vector<SkeletonBone>& bones, std::vector<std::uint8_t>* out, std::string* error);

bool MakeSkeletonImageFromSource(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* out,
                                 std::string* error);

// The manifest's "skeleton" kind.
bool ReadSkeleton(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

} // namespace rscpack
