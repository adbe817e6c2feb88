/*
 * Validates and reads a geometry image in place: three header words, then the morph target UIDs,
 * then the morph animation UIDs. CheckImage ties the size to both counts, and the index checks of
 * the getters rely on that.
 */
#include "RhGeometryMdl.h"

#include "RhModelCheck.h"

#include "resources/TsRscImage.h"

using rh::mdl::GeometryMdlHeader;

bool RhGeometryMdl::CheckImage(const void* const inImage, const std::uint32_t inBSize, char* const outReason,
                               const std::uint32_t inReasonBSize) {
    // The counts lie inside the header, so it must be known to fit before they are read.
    if (inBSize < sizeof(GeometryMdlHeader)) {
        return rh::mdl::Refuse(outReason, inReasonBSize, "geometry model of %u bytes, shorter than its counts",
                               inBSize);
    }
    const auto& header = *static_cast<const GeometryMdlHeader*>(inImage);
    // The sum is made in 64 bits: 0x40000000 targets need 4294967296 bytes more, which would wrap
    // to 0 in 32 bits and let a 12-byte image pass.
    return rh::mdl::CheckExactSize(inBSize,
                                   sizeof(GeometryMdlHeader) + std::uint64_t{4} * header.morphTargetCount +
                                       std::uint64_t{4} * header.morphAnimCount,
                                   "geometry model", outReason, inReasonBSize);
}

RscUID RhGeometryMdl::GetMeshUID() const {
    return Header().meshUID;
}

std::uint32_t RhGeometryMdl::GetNbMorphTargets() const {
    return Header().morphTargetCount;
}

RscUID RhGeometryMdl::GetMorphTargetUID(const std::uint32_t inIndex) const {
    return inIndex < GetNbMorphTargets() ? WordAt(sizeof(GeometryMdlHeader) + 4 * inIndex) : 0;
}

std::uint32_t RhGeometryMdl::GetNbMorphAnims() const {
    return Header().morphAnimCount;
}

RscUID RhGeometryMdl::GetMorphAnimUID(const std::uint32_t inIndex) const {
    // The animations follow all the targets: with two targets, animation 0 is at 12 + 4 * 2 = 20.
    return inIndex < GetNbMorphAnims() ? WordAt(sizeof(GeometryMdlHeader) + 4 * (GetNbMorphTargets() + inIndex)) : 0;
}

void RhGeometryMdl::PinDependencies() {
    Pin(GetMeshUID(), ts::rsc::kMeshFormat.classUID);
    for (std::uint32_t i = 0; i < GetNbMorphTargets(); ++i) {
        Pin(GetMorphTargetUID(i), ts::rsc::kMorphTargetFormat.classUID);
    }
    for (std::uint32_t i = 0; i < GetNbMorphAnims(); ++i) {
        Pin(GetMorphAnimUID(i), ts::rsc::kMorphAnimFormat.classUID);
    }
}
