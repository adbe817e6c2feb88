/*
 * Packs several meshes into one shared vertex and index list for drawing and another for shadow
 * volumes, keeping the range each part takes. Call Add for each part, then Upload, then Draw with
 * the part's number, counted from zero in the order of the successful Add calls.
 */
#include "MatchModel.h"

#include "src/GlFunctions.h"

#include <algorithm>

using d3d9::gl;

bool MatchModel::Add(const rscpack::MeshSource& source, const Mat4& place, const MatchBoneOf& boneOf,
                     std::string* const error) {
    MatchMeshData draw;
    MatchMeshData volume;
    // Both meshes are built in locals, so a refusal leaves the model as it was.
    if (!BuildDrawMesh(source, place, boneOf, &draw, error) ||
        (source.shadow && !BuildVolumeMesh(source, place, boneOf, &volume, error))) {
        return false;
    }
    mDraws.push_back(Append(&mDrawData, draw));
    // A mesh without a shadow gets an empty range, so one part number fits both lists.
    mVolumes.push_back(Append(&mVolumeData, volume));
    return true;
}

MatchModel::Range MatchModel::Append(MatchMeshData* const all, const MatchMeshData& part) {
    // Taken before the inserts. Indices stay relative to the part's first vertex, and the base
    // vertex shifts them when drawing.
    const Range range{int(all->indices.size()), int(part.indices.size()), int(all->vertices.size())};
    all->vertices.insert(all->vertices.end(), part.vertices.begin(), part.vertices.end());
    all->indices.insert(all->indices.end(), part.indices.begin(), part.indices.end());
    return range;
}

void MatchModel::Upload() {
    UploadMesh(&mDraw, mDrawData.vertices, kMatchAttributes, mDrawData.indices);
    if (CastsAny()) {
        UploadMesh(&mVolume, mVolumeData.vertices, kMatchAttributes, mVolumeData.indices);
    }
    mDrawData = {};
    mVolumeData = {};
}

bool MatchModel::CastsAny() const {
    return std::any_of(mVolumes.begin(), mVolumes.end(), [](const Range& range) { return range.count > 0; });
}

void MatchModel::Draw(const int part, const bool volume) const {
    const Range& range = (volume ? mVolumes : mDraws)[std::size_t(part)];
    // The offset is in bytes: a range starting at index 300 gives 600.
    gl.DrawElementsBaseVertex(GL_TRIANGLES, range.count, GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(std::size_t(range.first) * sizeof(std::uint16_t)),
                              range.baseVertex);
}
