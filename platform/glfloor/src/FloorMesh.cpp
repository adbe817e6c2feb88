/*
 * Turns a mesh's text source into GL buffers in steps that callers run in order: parse the source,
 * gather its strips into one index list, then upload vertices and indices under one vertex array.
 * In between, the caller converts the parsed vertices to its own layout and describes that layout
 * with attributes.
 */
#include "FloorMesh.h"

#include "rscpack/SourceText.h"
#include "src/GlFunctions.h"

#include <cstdio>

using d3d9::gl;

bool ReadMeshSource(const std::string& path, rscpack::MeshSource* const out) {
    std::vector<rscpack::SourceLine> lines;
    std::string error;
    if (!rscpack::ReadSourceFile(path, &lines) || !rscpack::ParseMeshSource(lines, out, &error)) {
        std::fprintf(stderr, "gl floor: %s cannot be read %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::vector<std::uint16_t> TriangleIndices(const rscpack::MeshSource& source) {
    std::vector<std::uint16_t> indices;
    for (const rscpack::MeshSubMeshSource& subMesh : source.subMeshes) {
        for (const std::vector<std::uint32_t>& strip : subMesh.strips) {
            // Each index narrows to 16 bits here, so a mesh can address vertices 0 to 65535.
            indices.insert(indices.end(), strip.begin(), strip.end());
        }
    }
    return indices;
}

int UploadBuffers(unsigned* const vertexArray, unsigned (&buffers)[2], const void* const vertices,
                  const std::size_t vertexBytes, const int stride, const std::vector<FloorAttribute>& attributes,
                  const std::vector<std::uint16_t>& indices) {
    gl.GenVertexArrays(1, vertexArray);
    gl.BindVertexArray(*vertexArray);
    gl.GenBuffers(2, buffers);
    // VertexAttribPointer below records whichever array buffer is bound, so this binding must stay
    // until the attributes are set.
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), vertices, GL_STATIC_DRAW);
    // The element buffer's binding belongs to the vertex array, so a draw needs only the vertex
    // array bound.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint16_t)), indices.data(),
                  GL_STATIC_DRAW);
    for (const FloorAttribute& attribute : attributes) {
        gl.VertexAttribPointer(attribute.location, attribute.size, attribute.type,
                               attribute.normalised ? GL_TRUE : GL_FALSE, stride,
                               reinterpret_cast<const void*>(attribute.offset));
    }
    for (const FloorAttribute& attribute : attributes) {
        gl.EnableVertexAttribArray(attribute.location);
    }
    gl.BindVertexArray(0);
    return int(indices.size());
}
