#include "StencilPassMerge.h"

namespace d3d9 {

namespace {

// Ops whose results do not depend on the order they are made in.
bool Commutes(const DWORD op) {
    return op == D3DSTENCILOP_KEEP || op == D3DSTENCILOP_INCR || op == D3DSTENCILOP_DECR;
}

bool Culls(const DWORD cull) {
    return cull == D3DCULL_CW || cull == D3DCULL_CCW;
}

} // namespace

StencilPassMerge::Facing StencilPassMerge::FacingOf(const DWORD* const rs) {
    const StencilOps ops = {rs[D3DRS_STENCILFAIL], rs[D3DRS_STENCILZFAIL], rs[D3DRS_STENCILPASS]};
    return {rs[D3DRS_CULLMODE], ops, ops};
}

bool StencilPassMerge::CanPair(const DWORD* const rs, const D3DPRIMITIVETYPE type) {
    // Points and lines have no facing: culling passes them in both draws.
    const bool triangles = type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
    // The stencil holds 8 bits: a narrower write mask would not make the ops plain sums.
    return triangles && Culls(rs[D3DRS_CULLMODE]) && rs[D3DRS_STENCILENABLE] != FALSE &&
           rs[D3DRS_STENCILFUNC] == D3DCMP_ALWAYS && (rs[D3DRS_STENCILWRITEMASK] & 0xFF) == 0xFF &&
           Commutes(rs[D3DRS_STENCILPASS]) && Commutes(rs[D3DRS_STENCILZFAIL]) && rs[D3DRS_ZWRITEENABLE] == FALSE &&
           rs[D3DRS_COLORWRITEENABLE] == 0;
}

bool StencilPassMerge::IsFacingState(const D3DRENDERSTATETYPE state) {
    return state == D3DRS_CULLMODE || state == D3DRS_STENCILFAIL || state == D3DRS_STENCILZFAIL ||
           state == D3DRS_STENCILPASS;
}

void StencilPassMerge::Hold(const Draw& draw, const DWORD* const renderStates, const UINT vertexRegistersRead,
                            const UINT pixelRegistersRead) {
    mHolding = true;
    mHeld = draw;
    mFacing = FacingOf(renderStates);
    mVertexRead = vertexRegistersRead;
    mPixelRead = pixelRegistersRead;
}

bool StencilPassMerge::Completes(const Draw& draw, const DWORD* const renderStates, Facing* const merged) const {
    const DWORD cull = renderStates[D3DRS_CULLMODE];
    if (!mHolding || draw.type != mHeld.type || draw.startVertex != mHeld.startVertex ||
        draw.primitiveCount != mHeld.primitiveCount || !CanPair(renderStates, draw.type) || cull == mFacing.cull) {
        return false;
    }
    // Culling clockwise faces leaves GL's back faces, culling counter-clockwise ones its front faces.
    const Facing second = FacingOf(renderStates);
    const Facing& backDrawn = cull == D3DCULL_CW ? second : mFacing;
    const Facing& frontDrawn = cull == D3DCULL_CW ? mFacing : second;
    *merged = {D3DCULL_NONE, frontDrawn.front, backDrawn.back};
    return true;
}

} // namespace d3d9
