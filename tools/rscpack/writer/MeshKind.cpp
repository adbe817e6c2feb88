/*
 * Parses the text form of a mesh and turns it into a mesh resource. ReadLine handles one keyword
 * at a time and adds to a growing MeshSource: vertices go into one list for the whole mesh, while
 * strips, bitmap, codes and state go to the latest submesh, so the order of the lines matters.
 * ReadMesh then has the result written as an image and lists the bitmaps as dependencies.
 */
#include "rscpack/MeshSource.h"

#include "rscpack/SourceFields.h"

#include "resources/TsRscImage.h"

#include <algorithm>

namespace rscpack {

namespace {

using ts::math::Vec3;

bool ReadVertex(Fields& fields, MeshSource* mesh, std::string* error) {
    MeshVertex vertex;
    if (!fields.Vec(&vertex.position)) {
        *error = "v needs X Y Z";
        return false;
    }
    // Attributes may come in any order, and b may be repeated for several bones. An unknown letter
    // leaves read false and ends in the error below. The has flags belong to the mesh, so one
    // vertex with a normal sets hasNormals for all.
    for (std::string attribute; fields.Word(&attribute);) {
        bool read = false;
        if (attribute == "n") {
            read = fields.Vec(&vertex.normal);
            mesh->hasNormals = true;
        } else if (attribute == "t") {
            read = fields.Float(&vertex.uv.x) && fields.Float(&vertex.uv.y);
            mesh->hasUVs = true;
        } else if (attribute == "c") {
            read = fields.UInt(&vertex.color);
            mesh->hasColors = true;
        } else if (attribute == "b") {
            MeshBoneWeight bone;
            read = fields.Word(&bone.bone) && fields.Float(&bone.weight);
            vertex.bones.push_back(bone);
        }
        if (!read) {
            *error = "bad vertex attribute " + attribute;
            return false;
        }
    }
    mesh->vertices.push_back(vertex);
    return true;
}

// Each face: four corners around its centre, wound clockwise seen from outside in the scene's
// right-handed world (the display culls counter-clockwise triangles), u to the right, v = 0 on top.
void AddBox(const Vec3& size, MeshSource* mesh, std::vector<std::uint32_t>* strip) {
    const Vec3 half = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (std::uint32_t axis = 0; axis < 3; ++axis) {
        for (const float sign : {-1.0f, 1.0f}) {
            const Vec3 n = axes[axis] * sign;
            // The up axis must not be parallel to the face normal, or the cross product below
            // would be zero; the faces along y therefore use z.
            const Vec3 up = axis == 1 ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
            // Right, up and out make a right-handed frame.
            const Vec3 u = up.cross(n);
            const Vec3 corners[4] = {-u - up, -u + up, u + up, u - up};
            const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            // Indices count from the vertices already present, so a box can follow v lines or
            // other boxes.
            const std::uint32_t first = static_cast<std::uint32_t>(mesh->vertices.size());
            for (std::uint32_t c = 0; c < 4; ++c) {
                // Each component is -1 or 1 and is scaled by half the size. On the +x face u is
                // (0, 0, -1), so corner 0 is (1, -1, 1); a box of size 2 4 6 puts it at (1, -2,
                // 3).
                const Vec3 p = n + corners[c];
                MeshVertex vertex;
                vertex.position = {p.x * half.x, p.y * half.y, p.z * half.z};
                vertex.normal = n;
                vertex.uv = {uvs[c][0], uvs[c][1]};
                // Corners are not shared between faces, because each face needs its own normal and
                // uvs: a box adds 24 vertices and 36 indices.
                mesh->vertices.push_back(vertex);
            }
            strip->insert(strip->end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
    mesh->hasNormals = true;
    mesh->hasUVs = true;
}

// Creates the submesh and strip on first use, so a simple source needs neither keyword. The
// reference lasts only until another submesh is added, which may move the list.
MeshSubMeshSource& CurrentSubMesh(MeshSource* mesh) {
    if (mesh->subMeshes.empty()) {
        mesh->subMeshes.emplace_back();
    }
    if (mesh->subMeshes.back().strips.empty()) {
        mesh->subMeshes.back().strips.emplace_back();
    }
    return mesh->subMeshes.back();
}

bool ReadLine(const SourceLine& line, MeshSource* mesh, std::string* error) {
    Fields fields(line);
    std::string keyword;
    fields.Word(&keyword);
    bool read = true;
    if (keyword == "lit" || keyword == "morphable" || keyword == "shadow" || keyword == "cull-inverted" ||
        keyword == "rigid-normals") {
        // One branch serves all the flags: or-ing in false, or and-ing with true, leaves the flags
        // of earlier lines as they were.
        mesh->lit |= keyword == "lit";
        mesh->morphable |= keyword == "morphable";
        mesh->shadow |= keyword == "shadow";
        mesh->cullInverted |= keyword == "cull-inverted";
        mesh->skinNormals &= keyword != "rigid-normals";
    } else if (keyword == "morphtr") {
        for (float(&row)[4] : mesh->morphTR.m) {
            for (float& element : row) {
                // After the first failure the remaining elements are no longer read, and the line
                // is refused below.
                read = read && fields.Float(&element);
            }
        }
    } else if (keyword == "v") {
        return ReadVertex(fields, mesh, error);
    } else if (keyword == "box") {
        Vec3 size;
        read = fields.Vec(&size);
        if (read) {
            // AddBox appends to the vertices and to this strip only, so the pointer into the
            // submesh list stays valid during the call.
            AddBox(size, mesh, &CurrentSubMesh(mesh).strips.back());
        }
    } else if (keyword == "submesh") {
        mesh->subMeshes.emplace_back();
    } else if (keyword == "strip") {
        CurrentSubMesh(mesh).strips.emplace_back();
    } else if (keyword == "tri") {
        std::uint32_t a = 0, b = 0, c = 0;
        read = fields.UInt(&a) && fields.UInt(&b) && fields.UInt(&c);
        // The triangle is added even when a number failed to parse; the error below then makes
        // ParseMeshSource drop the whole mesh.
        CurrentSubMesh(mesh).strips.back().insert(CurrentSubMesh(mesh).strips.back().end(), {a, b, c});
    } else if (keyword == "bitmap") {
        read = fields.Word(&CurrentSubMesh(mesh).bitmap);
    } else if (keyword == "code") {
        read = fields.UInt(&CurrentSubMesh(mesh).code);
    } else if (keyword == "colors") {
        for (std::uint32_t& color : CurrentSubMesh(mesh).colors) {
            read = read && fields.UInt(&color);
        }
    } else if (keyword == "state") {
        MeshSubMeshSource& subMesh = CurrentSubMesh(mesh);
        read = fields.UInt(&subMesh.stateFlags) && fields.UInt(&subMesh.stateMode) &&
               fields.Float(&subMesh.blendFactor) && fields.Float(&subMesh.alphaRef);
    } else {
        *error = "unknown line " + keyword;
        return false;
    }
    // Leftover fields are an error too, so a flag line such as lit with a second word is refused.
    // Vertex lines return earlier, as ReadVertex consumes its line to the end.
    if (!read || !fields.AtEnd()) {
        *error = "bad " + keyword + " line";
        return false;
    }
    return true;
}

} // namespace

bool ParseMeshSource(const std::vector<SourceLine>& lines, MeshSource* out, std::string* error) {
    // Built locally, so the caller's mesh is not touched when a line fails.
    MeshSource mesh;
    for (const SourceLine& line : lines) {
        std::string reason;
        if (!ReadLine(line, &mesh, &reason)) {
            *error = LineError(line, reason);
            return false;
        }
    }
    *out = std::move(mesh);
    return true;
}

bool ReadMesh(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error) {
    std::vector<SourceLine> lines;
    if (!ReadSourceFile(sourcePath, &lines)) {
        *error = "cannot read " + sourcePath;
        return false;
    }
    MeshSource mesh;
    std::string reason;
    if (!ParseMeshSource(lines, &mesh, &reason) || !WriteMeshImage(mesh, &out->image, &reason)) {
        *error = sourcePath + ": " + reason;
        return false;
    }
    out->name = ArchiveName(name);
    out->classUID = ts::rsc::kMeshFormat.classUID;
    for (const MeshSubMeshSource& subMesh : mesh.subMeshes) {
        const std::string bitmap = ArchiveName(subMesh.bitmap);
        // Submeshes may share a bitmap or have none; each bitmap name is listed once, and empty
        // names are left out.
        if (!bitmap.empty() &&
            std::find(out->dependencies.begin(), out->dependencies.end(), bitmap) == out->dependencies.end()) {
            out->dependencies.push_back(bitmap);
        }
    }
    return true;
}

} // namespace rscpack
