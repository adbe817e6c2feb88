/*
 * Walks a mesh image and refuses it when a count, offset or index that it tests leads outside its
 * table. The checks go from the header's offsets to the streams, the remaps, the submeshes with
 * their strips, the deformation records, morphing and shadow data. Later checks read tables that
 * earlier ones have bounded, so their order matters. The first failure is logged and ends the
 * walk, and the image is only read.
 */
#include "core/TsLibC_Printf.h"
#include "resources/TsMeshImage.h"
#include "resources/TsRscFactory.h"
#include "resources/TsRscImage.h"

#include <cstring>

namespace ts::rsc {

namespace {

// Reads one image after its header has been checked; each step logs why it refuses.
class MeshChecker {
public:
    // mHeader refers into the image and is not a copy, so the image must outlive the checker.
    MeshChecker(const void* const inImage, const std::uint32_t inBSize)
        : mImage(inImage), mBSize(inBSize), mHeader(*static_cast<const MeshHeader*>(inImage)) {}

    bool Check() {
        // The chain stops at the first failure, which lets CheckStrips read the strip groups found
        // by CheckSubMeshes and the indices bounded by CheckStreams without testing them again.
        return CheckOffsets() && CheckStreams() && CheckRemaps() && CheckSubMeshes() && CheckStrips() &&
               CheckDeform(mHeader.locProcess, mHeader.locCpt, "location") &&
               CheckDeform(mHeader.nrmProcess, mHeader.nrmCpt, "normal") && CheckMorphing() && CheckShadow();
    }

private:
    // Returns false in every case, so that a check can log and refuse in one return statement.
    bool Fail(const char* const inWhat) const {
        ts::libc::Printf("<Tarsel> TsMesh: bad image: %s !\n", inWhat);
        return false;
    }

    template <typename T> const T* At(const std::uint32_t inOffset, const std::uint32_t inCount = 1) const {
        return ImageAt<T>(mImage, mBSize, inOffset, inCount);
    }

    // Every offset of the header and of its records lies inside the image and is aligned.
    bool CheckOffsets() const {
        // These are the places of the offset fields within the header, not the offsets themselves.
        // A new offset field in MeshHeader is covered here only once it is added to this list.
        static constexpr std::uint32_t kFields[] = {
            offsetof(MeshHeader, subMeshA),   offsetof(MeshHeader, auxTable0),   offsetof(MeshHeader, auxTable1),
            offsetof(MeshHeader, stripA),     offsetof(MeshHeader, stripGroupA), offsetof(MeshHeader, auxTable2),
            offsetof(MeshHeader, locProcess), offsetof(MeshHeader, nrmProcess),  offsetof(MeshHeader, shdProcess),
        };
        for (const std::uint32_t field : kFields) {
            if (!RscFactory::TranslatePointer(mImage, mBSize, field)) {
                return Fail("an offset of the header");
            }
        }
        return true;
    }

    bool CheckStream(const MeshStream& inStream, const std::uint32_t inStride, const char* const inWhat) const {
        // An absent stream passes whatever its offset says, so the offset may be used only when
        // bsize is not 0.
        if (inStream.bsize == 0) {
            return true;
        }
        // The size must be a whole number of elements. The range is looked up as bytes, which have
        // no alignment of their own, so the multiple of 4 is tested separately.
        if (inStream.bsize % inStride != 0 || At<std::uint8_t>(inStream.offset, inStream.bsize) == nullptr ||
            inStream.offset % 4 != 0) {
            return Fail(inWhat);
        }
        return true;
    }

    // The location stream sets the vertex count for the others. Without it the count is 0, and
    // CheckStreams refuses any normal, texture or colour stream that is present.
    std::uint32_t HardwareVertices() const { return mHeader.loc.bsize / kMeshLocStride; }
    std::uint32_t IndexBSize() const { return mHeader.shortIndices != 0 ? 2 : 4; }

    // Every stream holds one value per hardware vertex, or is absent.
    bool CheckStreams() const {
        if (!CheckStream(mHeader.loc, kMeshLocStride, "the location stream") ||
            !CheckStream(mHeader.nrm, kMeshNrmStride, "the normal stream") ||
            !CheckStream(mHeader.tex, kMeshTexStride, "the texture stream") ||
            !CheckStream(mHeader.col, kMeshColStride, "the colour stream") ||
            !CheckStream(mHeader.idx, IndexBSize(), "the index stream") ||
            !CheckStream(mHeader.locRemap, 2, "the location remap") ||
            !CheckStream(mHeader.nrmRemap, 2, "the normal remap")) {
            return false;
        }
        const std::uint32_t vertices = HardwareVertices();
        const MeshStream* const perVertex[] = {&mHeader.nrm, &mHeader.tex, &mHeader.col};
        const std::uint32_t strides[] = {kMeshNrmStride, kMeshTexStride, kMeshColStride};
        for (std::uint32_t i = 0; i < 3; ++i) {
            // With 500 locations, a normal stream that is present must be exactly 500 *
            // kMeshNrmStride bytes long.
            if (perVertex[i]->bsize != 0 && perVertex[i]->bsize / strides[i] != vertices) {
                return Fail("a stream of another vertex count than the locations");
            }
        }
        return true;
    }

    // Each 16-bit entry names the value its vertex takes, so the number of entries is bounded by
    // the stream and each entry by inTargets. A remap of 600 bytes has 300 entries; with 120
    // values, 119 is the highest entry accepted.
    bool CheckRemap(const MeshStream& inRemap, const std::uint32_t inStreamVertices, const std::uint32_t inTargets,
                    const char* const inWhat) const {
        const std::uint32_t count = inRemap.bsize / 2;
        if (count > inStreamVertices) {
            return Fail(inWhat);
        }
        const std::uint16_t* const remap = At<std::uint16_t>(inRemap.offset, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (remap[i] >= inTargets) {
                return Fail(inWhat);
            }
        }
        return true;
    }

    // A deformable stream is rewritten whole through its remap at every deformation.
    bool IsDeformable(const std::uint32_t inProcess) const {
        const MeshDeform* const record = At<MeshDeform>(inProcess);
        return record != nullptr && record->src != 0;
    }

    // Remapped vertices exist in their stream, and take values that exist; a deformable stream
    // has a remap entry for each of its vertices.
    bool CheckRemaps() const {
        const std::uint32_t locVertices = HardwareVertices();
        const std::uint32_t nrmVertices = mHeader.nrm.bsize / kMeshNrmStride;
        // CheckRemap would accept a shorter remap, but a deformable stream is written whole, and
        // the vertices past the last entry would have no value to take. Hence the counts must be
        // equal.
        if ((IsDeformable(mHeader.locProcess) && mHeader.locRemap.bsize / 2 != locVertices) ||
            (IsDeformable(mHeader.nrmProcess) && mHeader.nrmRemap.bsize / 2 != nrmVertices)) {
            return Fail("a deformable stream without a remap for each vertex");
        }
        return CheckRemap(mHeader.locRemap, locVertices, mHeader.locCpt, "the location remap") &&
               CheckRemap(mHeader.nrmRemap, nrmVertices, mHeader.nrmCpt, "the normal remap");
    }

    bool CheckSubMeshes() const {
        if (mHeader.subMeshCpt == 0) {
            return true;
        }
        if (At<MeshSubMesh>(mHeader.subMeshA, mHeader.subMeshCpt) == nullptr) {
            return Fail("the submeshes");
        }
        // There is one strip group per submesh, so both tables have subMeshCpt records.
        if (At<MeshStripGroup>(mHeader.stripGroupA, mHeader.subMeshCpt) == nullptr) {
            return Fail("the strip groups");
        }
        return true;
    }

    // Every strip a group reaches lies in the image, and its indices in the index stream and,
    // from its base vertex, in the vertex streams. Strips share no indices, so that the check
    // reads each index once.
    bool CheckStrips() const {
        const MeshStripGroup* const groups = At<MeshStripGroup>(mHeader.stripGroupA, mHeader.subMeshCpt);
        // This budget is shared by all groups. An index stream of 600 bytes with 16-bit indices
        // gives 300: a strip of 200 leaves 100, and a following strip of 150 is refused although
        // it would fit by itself.
        std::uint64_t indicesLeft = mHeader.idx.bsize / IndexBSize();
        for (std::uint32_t g = 0; g < mHeader.subMeshCpt; ++g) {
            std::uint32_t strip = groups[g].first;
            for (std::uint32_t n = 0; n < groups[g].count; ++n) {
                // The strip number comes from the image, through first or next, so it is tested at
                // every step. To read strip 4, five records must fit.
                const MeshStrip* const record = At<MeshStrip>(mHeader.stripA, strip + 1);
                if (record == nullptr) {
                    return Fail("a strip outside the image");
                }
                if (record[strip].indexCount > indicesLeft) {
                    return Fail("strips with more indices than the index stream");
                }
                // Since CheckStrip demands at least 3 indices, each step uses up some of the
                // budget, and a chain of next links that runs in a circle still comes to an end.
                indicesLeft -= record[strip].indexCount;
                if (!CheckStrip(record[strip])) {
                    return false;
                }
                // The last strip's next is read but not followed, so it may hold any value.
                strip = record[strip].next;
            }
        }
        return true;
    }

    bool CheckStrip(const MeshStrip& inStrip) const {
        const std::uint64_t indexCount = mHeader.idx.bsize / IndexBSize();
        // Fewer than 3 indices make no triangle. The sum is taken in 64 bits, as a firstIndex of
        // 0xFFFFFFFF plus 3 would wrap to 2 in 32 bits and pass.
        if (inStrip.indexCount < 3 || std::uint64_t(inStrip.firstIndex) + inStrip.indexCount > indexCount) {
            return Fail("a strip outside the indices");
        }
        const std::uint64_t vertices = HardwareVertices();
        if (std::uint64_t(inStrip.baseVertex) + inStrip.vertexCount > vertices) {
            return Fail("a strip outside the vertices");
        }
        // Not null here: the strip has at least 3 indices inside the index stream, so the stream
        // is present and CheckStreams has accepted its range.
        const std::uint8_t* const indices = At<std::uint8_t>(mHeader.idx.offset, mHeader.idx.bsize);
        for (std::uint32_t i = 0; i < inStrip.indexCount; ++i) {
            std::uint32_t index = 0;
            // Index is zeroed first because a 16-bit index fills only two of its bytes. Those are
            // the low two on a little-endian machine, which this copy relies on.
            std::memcpy(&index, indices + std::size_t(inStrip.firstIndex + i) * IndexBSize(), IndexBSize());
            // Indices count from the strip's base vertex. With baseVertex 100 and vertexCount 50,
            // index 49 stands for vertex 149 and index 50 is refused.
            if (index >= inStrip.vertexCount) {
                return Fail("a strip index beyond its vertices");
            }
        }
        return true;
    }

    // The record, its source values, its blend entries and its bone map lie in the image; every
    // entry's vertex indexes the count values.
    bool CheckDeform(const std::uint32_t inOffset, const std::uint32_t inCount, const char* const inWhat) const {
        // Offset 0 means the mesh has no such deformation, which is allowed.
        if (inOffset == 0) {
            return true;
        }
        const MeshDeform* const record = At<MeshDeform>(inOffset);
        if (record == nullptr || (record->src != 0 && At<ts::math::Vec3>(record->src, inCount) == nullptr)) {
            return Fail(inWhat);
        }
        const MeshDeform& deform = *record;
        std::uint32_t entriesBSize = 0;
        std::uint32_t boneRefs = 0;
        // The entries come in five groups, for 0 to 4 bones, each with its own entry size. Counts
        // of 10, 5, 3, 0 and 2 need 0 + 5 + 6 + 0 + 8 = 19 bone map references.
        for (std::uint32_t bones = 0; bones < 5; ++bones) {
            entriesBSize += deform.counts[bones] * kMeshBlendBSize[bones];
            boneRefs += deform.counts[bones] * bones;
        }
        if (entriesBSize == 0) {
            return true;
        }
        const std::uint8_t* const blend = At<std::uint8_t>(deform.blend, entriesBSize);
        // Blend entries need source values to work on. The bone map is required only if some group
        // refers to bones, so a record with nothing but 0-bone entries passes without one.
        if (deform.src == 0 || blend == nullptr || deform.blend % 4 != 0 ||
            (boneRefs != 0 && At<std::uint32_t>(deform.map, boneRefs) == nullptr)) {
            return Fail(inWhat);
        }
        // The vertex field sits at the end of each entry but the first two groups', which start with it.
        static constexpr std::uint32_t kVertexAt[5] = {0, 0, 12, 18, 24};
        std::uint32_t at = 0;
        for (std::uint32_t bones = 0; bones < 5; ++bones) {
            // The position runs on from one group into the next, as the groups lie back to back.
            // It advances by the entry size of the current group, in step with the sum taken
            // above.
            for (std::uint32_t i = 0; i < deform.counts[bones]; ++i, at += kMeshBlendBSize[bones]) {
                std::uint16_t vertex = 0;
                // Copied rather than read through a pointer, so the field needs no particular
                // alignment within the entry.
                std::memcpy(&vertex, blend + at + kVertexAt[bones], sizeof(vertex));
                if (vertex >= inCount) {
                    return Fail(inWhat);
                }
            }
        }
        return true;
    }

    // Morphing starts from the undeformed locations.
    bool CheckMorphing() const {
        if ((mHeader.flags & MESH_MORPHABLE) == 0) {
            return true;
        }
        const MeshDeform* const locProcess = At<MeshDeform>(mHeader.locProcess);
        if (locProcess == nullptr || locProcess->src == 0 || mHeader.locCpt == 0) {
            return Fail("a morphable mesh without source locations");
        }
        return true;
    }

    bool CheckShadow() const {
        if (mHeader.shdProcess == 0) {
            // Without shadow data the image passes only if it does not claim to cast a shadow;
            // Fail runs just when the flag is set.
            return (mHeader.flags & MESH_SHADOWING) == 0 || Fail("a shadowing mesh without shadow data");
        }
        const MeshShadow* const record = At<MeshShadow>(mHeader.shdProcess);
        if (record == nullptr) {
            return Fail("the shadow data");
        }
        const MeshShadow& shadow = *record;
        const MeshShadowFace* const faces = At<MeshShadowFace>(shadow.faces, shadow.faceCpt);
        // Each table is required only when its count is not 0, so empty tables may have any
        // offset. Faces without vertices are still refused below, since no vertex index is less
        // than 0.
        if ((shadow.vtxCpt != 0 && At<MeshShadowVertex>(shadow.vertices, shadow.vtxCpt) == nullptr) ||
            (shadow.faceCpt != 0 && faces == nullptr)) {
            return Fail("the shadow data");
        }
        for (std::uint32_t f = 0; f < shadow.faceCpt; ++f) {
            for (std::uint32_t i = 0; i < 3; ++i) {
                // In adjacent, -1 is the one negative value accepted; any other must be the index
                // of a face in this table. With 12 faces the range is -1 to 11.
                if (faces[f].vertices[i] >= shadow.vtxCpt || faces[f].adjacent[i] < -1 ||
                    faces[f].adjacent[i] >= std::int32_t(shadow.faceCpt)) {
                    return Fail("a shadow face");
                }
            }
        }
        return true;
    }

    const void* mImage;
    std::uint32_t mBSize;
    const MeshHeader& mHeader;
};

} // namespace

bool CheckMeshImage(const void* const inImage, const std::uint32_t inBSize) {
    // The checker lives only for this call and keeps nothing afterwards, so images can be checked
    // independently of each other.
    return MeshChecker(inImage, inBSize).Check();
}

} // namespace ts::rsc
