#pragma once
// A model's meshes as the match floor keeps them: packed in one vertex array for drawing and one
// for the shadow volumes, each mesh drawn on its own from its range.

#include "FloorMath.h"
#include "MatchMesh.h"

#include "rscpack/MeshSource.h"

#include <string>
#include <vector>

class MatchModel {
public:
    // The mesh, moved by place, and its volume when it casts a shadow, as the next part; false,
    // with the reason, when the floor cannot draw it.
    bool Add(const rscpack::MeshSource& source, const Mat4& place, const MatchBoneOf& boneOf, std::string* error);
    // Makes the vertex arrays of what was added.
    void Upload();

    int PartCount() const { return int(mDraws.size()); }
    bool Casts(const int part) const { return mVolumes[std::size_t(part)].count > 0; }
    bool CastsAny() const;
    unsigned VertexArray(const bool volume) const { return volume ? mVolume.vertexArray : mDraw.vertexArray; }
    // With the vertex array bound.
    void Draw(int part, bool volume) const;

private:
    struct Range {
        int first = 0;
        int count = 0;
        int baseVertex = 0;
    };
    struct Mesh {
        unsigned vertexArray = 0;
        unsigned buffers[2] = {};
        int indexCount = 0;
    };
    static Range Append(MatchMeshData* all, const MatchMeshData& part);

    MatchMeshData mDrawData;
    MatchMeshData mVolumeData;
    std::vector<Range> mDraws;
    std::vector<Range> mVolumes;
    Mesh mDraw;
    Mesh mVolume;
};
