#pragma once
// A vertex declaration as a recipe for the draws: one attribute location per element, fed from
// the stream the element names.

#include "GlFunctions.h"
#include "Streams.h"
#include "Unknown.h"
#include "d3d9/VertexDeclaration.h"

#include <vector>

namespace d3d9 {

class Device;

class VertexDeclaration final : public Unknown<IDirect3DVertexDeclaration9> {
public:
    struct Attribute {
        int location;
        UINT stream;
        UINT offset;
        GLint components;
        GLenum type;
        GLboolean normalized;
    };

    // Null for an element the device cannot feed (unknown type or usage, stream out of range, a
    // method other than the default, a usage given twice).
    static VertexDeclaration* Create(Device& device, const D3DVERTEXELEMENT9* elements);
    ~VertexDeclaration() override;

    const std::vector<Attribute>& Attributes() const { return mAttributes; }
    // A bit per stream that an element reads.
    unsigned StreamMask() const { return mStreamMask; }
    // The bytes of a vertex that the elements of the stream read, which its stride must hold.
    UINT Reach(const UINT stream) const { return mReach[stream]; }

private:
    explicit VertexDeclaration(Device& device);

    Device& mDevice;
    std::vector<Attribute> mAttributes;
    unsigned mStreamMask = 0;
    UINT mReach[kStreams] = {};
};

} // namespace d3d9
