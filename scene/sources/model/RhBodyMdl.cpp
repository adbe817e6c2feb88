/*
 * Reads a body model in place from its image: a 12-byte header, the animation UIDs, then the
 * geometry records. CheckImage ties the image size to the two counts, and the accessors rely on
 * this when they turn an index into an offset.
 */
#include "RhBodyMdl.h"

#include "RhGeometryMdlImage.h"
#include "RhModelCheck.h"

#include "resources/TsRscImage.h"

using rh::mdl::BodyMdlGeom;
using rh::mdl::BodyMdlHeader;

bool RhBodyMdl::CheckImage(const void* const inImage, const std::uint32_t inBSize, char* const outReason,
                           const std::uint32_t inReasonBSize) {
    if (inBSize < sizeof(BodyMdlHeader)) {
        return rh::mdl::Refuse(outReason, inReasonBSize, "body model of %u bytes, shorter than its counts", inBSize);
    }
    const auto& header = *static_cast<const BodyMdlHeader*>(inImage);
    // Summed in 64 bits so that large counts cannot wrap: in 32 bits, 0x40000000 animations of 4
    // bytes would add 0. Two animations and one geometry need 12 + 8 + 120 = 140 bytes.
    return rh::mdl::CheckExactSize(inBSize,
                                   sizeof(BodyMdlHeader) + std::uint64_t{4} * header.animCount +
                                       std::uint64_t{sizeof(BodyMdlGeom)} * header.geomCount,
                                   "body model", outReason, inReasonBSize);
}

RscUID RhBodyMdl::GetSkeletonUID() const {
    return Header().skeletonUID;
}

std::uint32_t RhBodyMdl::GetNbAnims() const {
    return Header().animCount;
}

RscUID RhBodyMdl::GetAnimUID(const std::uint32_t inIndex) const {
    return inIndex < GetNbAnims() ? WordAt(sizeof(BodyMdlHeader) + 4 * inIndex) : 0;
}

std::uint32_t RhBodyMdl::GetNbGeoms() const {
    return Header().geomCount;
}

const BodyMdlGeom* RhBodyMdl::GetGeom(const std::uint32_t inIndex) const {
    if (inIndex >= GetNbGeoms()) {
        return nullptr;
    }
    // The records start after the animation UIDs: with two animations, geometry 1 lies at 12 + 8 +
    // 120 = 140.
    const std::uint32_t offset = sizeof(BodyMdlHeader) + 4 * GetNbAnims() + sizeof(BodyMdlGeom) * inIndex;
    return ts::rsc::ImageAt<BodyMdlGeom>(GetData(), GetSize(), offset);
}

void RhBodyMdl::PinDependencies() {
    Pin(GetSkeletonUID(), ts::rsc::kSkeletonFormat.classUID);
    for (std::uint32_t i = 0; i < GetNbAnims(); ++i) {
        Pin(GetAnimUID(i), ts::rsc::kSkelAnimFormat.classUID);
    }
    for (std::uint32_t i = 0; i < GetNbGeoms(); ++i) {
        const BodyMdlGeom* const geom = GetGeom(i);
        // The index stays below the count, so the record is used without a null test.
        Pin(geom->geomMdlUID, rh::mdl::kGeometryMdlClassUID);
        Pin(geom->animUID, ts::rsc::kAnimFormat.classUID);
    }
}
