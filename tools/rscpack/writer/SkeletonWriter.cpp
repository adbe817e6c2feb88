/*
 * Turns the bone lines of a skeleton into a binary image of bone UIDs, rest pose and inverse bind
 * matrices. ReadSkeleton passes MakeSkeletonImageFromSource to ReadTextResource; that runs
 * ParseSkeleton, which resolves parent names to indices, and then MakeSkeletonImage, which checks
 * the bones and packs them. The three arrays share one order, that of the source lines, so a
 * bone's index is its identity throughout. Parents must come before their children.
 */
#include "rscpack/SkeletonWriter.h"

#include "ImageBuilder.h"

#include "core/TsCore_Math.h"
#include "resources/TsRscImage.h"
#include "resources/TsSkeletonImage.h"

namespace rscpack {

namespace {

// The -1 for an unknown name is also the parent value of a root, so callers have to test for it
// before storing the result as a parent.
std::int32_t FindBone(const std::vector<SkeletonBone>& bones, const std::string& name) {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

} // namespace

bool ParseSkeleton(const std::vector<SourceLine>& lines, std::vector<SkeletonBone>* out, std::string* error) {
    std::vector<SkeletonBone> bones;
    for (const SourceLine& line : lines) {
        if (line.fields[0] != "bone" || line.fields.size() < 3) {
            *error = LineError(line, "expected bone NAME PARENT TX TY TZ QX QY QZ QW [SX SY SZ]");
            return false;
        }
        // Starts as a root at the origin with no rotation and a scale of 1; the scale stays so
        // when the line leaves it out.
        SkeletonBone bone = {line.fields[1], -1, {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
        // A repeated name would make later parent lookups ambiguous, as FindBone stops at the
        // first match.
        if (FindBone(bones, bone.name) >= 0) {
            *error = LineError(line, "bone " + bone.name + " given twice");
            return false;
        }
        if (line.fields[2] != "-") {
            // The bone itself is not in the list yet, so naming itself as parent fails just like
            // naming a later bone.
            bone.parent = FindBone(bones, line.fields[2]);
            if (bone.parent < 0) {
                *error = LineError(line, "parent " + line.fields[2] + " is not an earlier bone");
                return false;
            }
        }
        float values[10];
        // Only a line of exactly 13 fields carries a scale. Any other length is taken as the short
        // form, for which ParseFloats demands 3 + 7 = 10 fields, so a line with 11 or 12 is
        // refused.
        const std::size_t count = line.fields.size() == 13 ? 10 : 7;
        if (!ParseFloats(line, 3, count, values, error)) {
            return false;
        }
        bone.location = {values[0], values[1], values[2]};
        bone.rotation = {values[3], values[4], values[5], values[6]};
        if (count == 10) {
            bone.scale = {values[7], values[8], values[9]};
        }
        bones.push_back(bone);
    }
    *out = std::move(bones);
    return true;
}

bool MakeSkeletonImage(const std::vector<SkeletonBone>& bones, std::vector<std::uint8_t>* out, std::string* error) {
    if (bones.empty()) {
        *error = "a skeleton needs bones";
        return false;
    }
    std::vector<RscUID> uids;
    std::vector<ts::math::TRS> pose;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const SkeletonBone& bone = bones[i];
        // Bone 3 may have parent -1, 0, 1 or 2. Later bones may be roots as well, but the first
        // has nothing before it and must be one. The check is repeated here for bones that did not
        // come through ParseSkeleton.
        if (bone.parent < -1 || bone.parent >= static_cast<std::int64_t>(i) || (i == 0 && bone.parent != -1)) {
            *error = "bone " + bone.name + ": the parent must be an earlier bone, and the first bone a root";
            return false;
        }
        if (ts::math::QuatLengthSq(&bone.rotation) == 0.0f) {
            *error = "bone " + bone.name + ": zero rotation";
            return false;
        }
        ts::math::TRS state = {};
        state.translation = bone.location;
        state.parent = bone.parent;
        state.scale = bone.scale;
        ts::math::QuatNormalize(&state.rotation, &bone.rotation);
        pose.push_back(state);
        uids.push_back(ts::UIDFromName(bone.name.c_str()));
    }
    // Holds the rest pose matrices at first; the loop below inverts each in place.
    std::vector<ts::math::Matrix> invBind(bones.size());
    ts::math::MatrixArraySetTRS(invBind.data(), pose.data(), static_cast<int>(pose.size()));
    for (std::size_t i = 0; i < invBind.size(); ++i) {
        // A scale of 0 on one axis, for example, flattens the matrix and leaves it without an
        // inverse. The test is for exactly 0, so very small scales pass.
        if (ts::math::MatrixDeterminant(&invBind[i]) == 0.0f) {
            *error = "bone " + bones[i].name + ": its rest pose cannot be inverted";
            return false;
        }
        ts::math::MatrixInverse(&invBind[i], &invBind[i]);
    }

    ImageBuilder image(sizeof(ts::rsc::SkeletonHeader));
    ts::rsc::SkeletonHeader header = {};
    header.tag = ts::rsc::kSkeletonFormat.tag;
    header.variant = ts::rsc::kSkeletonFormat.variant;
    header.boneCount = static_cast<std::uint32_t>(bones.size());
    header.boneUIDsOffset = image.Append(uids);
    // The pose and the matrices ask for their own alignment, and Append returns the offset at
    // which each array was placed.
    header.restPoseOffset = image.Append(pose, ts::rsc::kRestPoseAlignment);
    header.invBindOffset = image.Append(invBind, ts::rsc::kRestPoseAlignment);
    // Fills the space reserved at the front, now that all offsets are known.
    image.Put(0, header);
    *out = image.Take();
    return true;
}

bool MakeSkeletonImageFromSource(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* out,
                                 std::string* error) {
    std::vector<SkeletonBone> bones;
    return ParseSkeleton(lines, &bones, error) && MakeSkeletonImage(bones, out, error);
}

bool ReadSkeleton(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error) {
    return ReadTextResource(name, sourcePath, ts::rsc::kSkeletonFormat.classUID, &MakeSkeletonImageFromSource, out,
                            error);
}

} // namespace rscpack
