#pragma once
// Meshes of the floors: read from their text sources through the tool library, uploaded as one
// vertex array of interleaved attributes and 16-bit indices.

#include "rscpack/MeshSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// False, with the reason on stderr, when the file cannot be read or parsed.
bool ReadMeshSource(const std::string& path, rscpack::MeshSource* out);

// The triangles of every strip of every submesh, in order.
std::vector<std::uint16_t> TriangleIndices(const rscpack::MeshSource& source);

struct FloorAttribute {
    unsigned location;
    int size;
    unsigned type;
    bool normalised;
    std::size_t offset;
};

// Makes the vertex array and its two buffers; the index count.
int UploadBuffers(unsigned* vertexArray, unsigned (&buffers)[2], const void* vertices, std::size_t vertexBytes,
                  int stride, const std::vector<FloorAttribute>& attributes, const std::vector<std::uint16_t>& indices);

template <typename Mesh, typename Vertex>
void UploadMesh(Mesh* const mesh, const std::vector<Vertex>& vertices, const std::vector<FloorAttribute>& attributes,
                const std::vector<std::uint16_t>& indices) {
    mesh->indexCount = UploadBuffers(&mesh->vertexArray, mesh->buffers, vertices.data(),
                                     vertices.size() * sizeof(Vertex), int(sizeof(Vertex)), attributes, indices);
}
