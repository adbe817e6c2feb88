/*
 * Draws a surface as a triangle strip, over a settable range of kicks, for each entry of the
 * object's context chain. The setters store flags, colours, range and hidden state; Draw picks
 * them up, and UpdateContext writes the constants into vs and ps and uploads both for each entry.
 * The object holds a reference on the surface's draw interface from construction to destruction.
 * Create sets up the shared programs first, since Draw binds them without a check.
 */
#include "objects/TsGeomShader.h"

#include "TsGeomShader_Program.h"
#include "core/TsCore_Assert.h"
#include "kernel/TsHrdwShader.h"
#include "kernel/TsHrdwStream.h"
#include "managers/TsDpyManager.h"
#include "objects/TsDpyState.h"
#include "resources/TsSurface.h"

namespace {

using namespace ts::geomshader;
using ts::math::Vec4;

Programs gSurfPrograms{kGeometrySource};

class GeomShaderSurf final : public TsDpyObjectOf<TsShader> {
public:
    // The member initialisers run before this body, so shaderFlags and the white colours can be
    // used in it. haveNormal and haveCol are set here once, from the surface's vertex format, and
    // no later method changes them.
    explicit GeomShaderSurf(TsSurface* const inSurf) : surf(inSurf->GetDrawInterface()) {
        surf->AddRef();
        state.SetChangeMask(std::uint8_t(shaderFlags));
        const std::uint8_t vertexFlags = VertexFlags(*surf);
        state.SetVertexFlags(vertexFlags);
        vs.haveNormal = (vertexFlags & DVF_NORMAL) != 0 ? 1.0f : 0.0f;
        ps.haveNormal = vs.haveNormal;
        if ((vertexFlags & DVF_COLOR) != 0) {
            vs.haveCol = 1.0f;
            ps.haveCol = 1.0f;
        } else {
            vs.oCol[1] = colorC;
        }
    }
    ~GeomShaderSurf() override { surf->Release(); }

    bool Draw() override;

    TsResource* GetResource() override { return surf->GetSurface(); }
    std::uint32_t EnableFlags(const std::uint32_t inBits) override { return SetFlags(shaderFlags | inBits); }
    std::uint32_t DisableFlags(const std::uint32_t inBits) override { return SetFlags(shaderFlags & ~inBits); }
    std::uint32_t SetFlags(const std::uint32_t inBits) override {
        shaderFlags = inBits;
        state.SetChangeMask(std::uint8_t(shaderFlags));
        return shaderFlags;
    }
    std::uint32_t GetFlags() const override { return shaderFlags; }
    bool Hide(const std::uint32_t inIndex) override { return SetHidden(inIndex, true); }
    bool Show(const std::uint32_t inIndex) override { return SetHidden(inIndex, false); }
    // A surface has a single display state and hidden flag, so "all" means index 0.
    bool HideAll() override { return SetHidden(0, true); }
    bool ShowAll() override { return SetHidden(0, false); }
    DpyState_PC* GetDpyState(const std::uint32_t inIndex) override { return inIndex == 0 ? &state : nullptr; }
    bool SetColorB(std::uint32_t, const Vec4* const inColor) override { return CopyColor(&colorB, inColor); }
    bool SetColorC(std::uint32_t, const Vec4* const inColor) override { return CopyColor(&colorC, inColor); }
    bool HasKickRange() const override { return true; }
    // The range is stored as given; Draw passes it to the surface, which returns the count and
    // start to draw.
    bool SetFirstKick(const std::uint16_t inFirst) override {
        firstKick = inFirst;
        return true;
    }
    bool SetKickCount(const std::uint16_t inCount) override {
        kickCount = inCount;
        return true;
    }

private:
    static std::uint8_t VertexFlags(const TsSurfaceDraw& inSurf) {
        std::uint8_t flags = 0;
        flags |= inSurf.TestFormat(SURF_NORMAL) ? DVF_NORMAL : 0;
        flags |= inSurf.TestFormat(SURF_TEXCOORD) ? DVF_TEXCOORD : 0;
        flags |= inSurf.TestFormat(SURF_COLOR) ? DVF_COLOR : 0;
        return flags;
    }
    static bool CopyColor(Vec4* const outColor, const Vec4* const inColor) {
        // A null colour leaves the old one in place and reports false.
        if (inColor == nullptr) {
            return false;
        }
        *outColor = *inColor;
        return true;
    }
    bool SetHidden(const std::uint32_t inIndex, const bool inHidden) {
        if (inIndex != 0) {
            return false;
        }
        hidden = inHidden;
        return true;
    }
    void UpdateContext(const TsDpyContext& inDpyctxt, const TsDpyContext::Context& inContext);

    std::uint32_t shaderFlags = SHF_DEFAULT;
    TsSurfaceDraw* const surf;
    DpyState_PC state;
    Vec4 colorB{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 colorC{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint16_t firstKick = 0;
    std::uint16_t kickCount = 0;
    bool hidden = false;
    // The initialisers follow the member order: vpm, lCol, lDir, both oCol entries white, then the
    // three flags and the unused float.
    HLSLVSMapping vs = {{},   {},   {},   {Vec4(1.0f, 1.0f, 1.0f, 1.0f), Vec4(1.0f, 1.0f, 1.0f, 1.0f)},
                        0.0f, 0.0f, 0.0f, 0.0f};
    HLSLPSMapping ps = {};
};

void GeomShaderSurf::UpdateContext(const TsDpyContext& inDpyctxt, const TsDpyContext::Context& inContext) {
    state.Activate();
    UpdateContextConstants(&vs, shaderFlags, inDpyctxt, inContext);
    // With normals, B goes into oCol[0] for the light term without a direction and C into oCol[1]
    // for the two directional terms.
    if ((state.GetVertexFlags() & DVF_NORMAL) != 0) {
        vs.oCol[0] = colorB;
        vs.oCol[1] = colorC;
    }
    if ((state.GetVertexFlags() & DVF_COLOR) == 0) {
        vs.oCol[1] = colorC;
    }
    // The display state can be changed from outside through GetDpyState, so this flag is worked
    // out again at each draw, unlike haveNormal and haveCol.
    vs.haveTexCoord = state.IsTextured() ? 1.0f : 0.0f;
    ps.haveTexCoord = vs.haveTexCoord;
    // Both mappings go up whole, twelve vertex registers from vpm on and one pixel register from
    // haveNormal on, so no constant left there by another shader's draw is used.
    Hrdw::InternalUpdateVertexMapping(0, 12, &vs.vpm.m[0][0]);
    Hrdw::InternalUpdatePixelMapping(0, 1, &ps.haveNormal);
}

bool GeomShaderSurf::Draw() {
    // A hidden surface returns before any update or device call.
    if (hidden) {
        return false;
    }
    surf->UpdateBeforeDraw();
    Hrdw::SetVertexDeclaration(surf->GetVertexDecl());
    BindPrograms(gSurfPrograms, state.IsTextured());
    TS_ASSERT(chainHead >= 0);
    const TsDpyContext& dpyctxt = *DpyManager::GetContext();
    for (std::int16_t e = chainHead; e >= 0; e = dpyctxt.GetChain()[std::uint32_t(e)].next) {
        const TsDpyContext::Context& context =
            dpyctxt.GetContexts()[std::uint32_t(dpyctxt.GetChain()[std::uint32_t(e)].context)];
        UpdateContext(dpyctxt, context);
        SetTargetAndViewport(dpyctxt, context);
        Hrdw::SetVertexBuffer(surf->GetVertexBuffer(1), 0, 0, surf->GetVertexSize());
        const std::uint32_t n = surf->GetKickCount(1, firstKick, kickCount);
        // A strip needs three vertices for its first triangle. Below that, n - 2 would be 0 or,
        // being unsigned, wrap round to a huge count; with n = 3 it is 1.
        if (n < 3) {
            continue;
        }
        const std::uint32_t start = surf->GetKickStart(1, firstKick);
        const Hrdw::IndexBufferId ib = surf->GetIndexBuffer(1);
        if (ib != 0) {
            Hrdw::SetIndexBuffer(ib);
            Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLESTRIP, n - 2, start, surf->GetNbVertices(1), 0);
        } else {
            // Without an index buffer the strip takes the vertices in buffer order, from start on.
            Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLESTRIP, n - 2, start);
        }
    }
    return true;
}

} // namespace

namespace TsGeomShader_Surf {

TsShader* Create(TsSurface* const inSurface) {
    if (inSurface == nullptr) {
        return nullptr;
    }
    SetUpPrograms(&gSurfPrograms);
    return ts::NewDpyObject<GeomShaderSurf>(inSurface);
}

} // namespace TsGeomShader_Surf
