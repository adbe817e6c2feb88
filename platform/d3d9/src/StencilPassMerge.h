#pragma once
// Shadow volumes are counted into the stencil by two draws of the same triangles: one culls the
// faces turned one way, the other those turned the other way, each with its own stencil ops.
// While colour and depth writes are off, the stencil test always passes and the ops only keep or
// wrap, the order in which fragments reach the stencil changes nothing: the pair is one draw
// without culling, with each facing's ops. The device holds back the first draw of a possible
// pair; any other call first sends it as it was made. Between the two only the culling, the
// stencil ops and registers the held draw does not read may change.

#include "GlFunctions.h"
#include "d3d9/States.h"

namespace d3d9 {

class StencilPassMerge {
public:
    struct StencilOps {
        DWORD fail, depthFail, pass;
    };
    // Culling and stencil ops, in Direct3D values; front and back as GL sees the faces.
    struct Facing {
        DWORD cull;
        StencilOps front, back;
    };
    struct Draw {
        D3DPRIMITIVETYPE type;
        UINT startVertex;
        UINT primitiveCount;
        GLenum mode;
        GLsizei count;
    };

    // A draw made with these states culls and counts both facings alike.
    static Facing FacingOf(const DWORD* renderStates);
    // A draw with these states could be either of a pair.
    static bool CanPair(const DWORD* renderStates, D3DPRIMITIVETYPE type);
    // The states that may change between the two draws of a pair.
    static bool IsFacingState(D3DRENDERSTATETYPE state);

    bool Holding() const { return mHolding; }
    // The draw, made with these states, by a program reading these many registers from the first.
    void Hold(const Draw& draw, const DWORD* renderStates, UINT vertexRegistersRead, UINT pixelRegistersRead);
    const Draw& Held() const { return mHeld; }
    const Facing& HeldFacing() const { return mFacing; }
    void Release() { mHolding = false; }
    // True when the draw, made with these states, is the other of the held one's pair; `merged`
    // then holds the facing of the one draw that makes both.
    bool Completes(const Draw& draw, const DWORD* renderStates, Facing* merged) const;
    // A register set from `start` on is one the held draw reads.
    bool ReadsVertexRegister(UINT start) const { return start < mVertexRead; }
    bool ReadsPixelRegister(UINT start) const { return start < mPixelRead; }

private:
    bool mHolding = false;
    Draw mHeld = {};
    Facing mFacing = {};
    UINT mVertexRead = 0;
    UINT mPixelRead = 0;
};

} // namespace d3d9
