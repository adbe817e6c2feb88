#include "Image2DTarsel.h"

#include "Engine2DTarsel.h"
#include "TextureTarsel.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include "core/TsCore_Color.h"
#include "managers/TsDpyManager.h"
#include "objects/TsDpyState.h"
#include "objects/TsGeomShader.h"
#include "resources/TsBitmap.h"
#include "resources/TsSurface.h"

namespace {

// Direct3D samples each pixel at its whole coordinates, the corner of a texel drawn 1:1.
constexpr float kHalfPixel = 0.5f;
constexpr std::uint16_t kQuadVertices = 4;
constexpr std::uint8_t kQuadFormat = SURF_POSITION | SURF_TEXCOORD | SURF_COLOR;
// Off: the depth test, and bit 0x20, which the surface shader does not read.
constexpr std::uint32_t kShaderFlagsOff[] = {DSF_DEPTH_TEST, 0x20};

// Display-state words of the image's choices.
constexpr std::uint32_t kNoCulling = 0x1800;
constexpr std::uint32_t kAddressWrap = 0x100;
constexpr std::uint32_t kAddressClamp = 0x400;
constexpr std::uint32_t kFilterLinear = 0xB0;
constexpr std::uint32_t kFilterPoint = 0x28;
constexpr std::uint32_t kBlendSourceAlpha = 0x6000;

} // namespace

Image2DTarsel::Image2DTarsel(const Engine2DTarsel& iEngine, const float iX, const float iY, Texture* const iTexture,
                             const int iSizeMode, const float iWidth, const float iHeight, const Color iColor,
                             ClipGroup2D* const iClipGroup)
    : Image2D(iX, iY, iSizeMode, iWidth, iHeight, iColor, iClipGroup), mEngine(iEngine) {
    mSurf = TsSurface::Create(kQuadVertices, kQuadFormat);
    KIT_ASSERT(mSurf);
    mShaderSurf = TsGeomShader_Surf::Create(mSurf);
    KIT_ASSERT(mShaderSurf);
    // The second set is made only when a refill finds the first one still read by the display.
    mSurf->SetDoubleBuffered(0, false);
    for (const std::uint32_t flag : kShaderFlagsOff) {
        mShaderSurf->DisableFlags(flag);
    }
    mShaderSurf->SetFirstKick(0);
    mShaderSurf->SetKickCount(kQuadVertices);
    // A texture that cannot be loaded has been reported and the application told to quit; the
    // image then stays without one and draws nothing.
    setTexture(iTexture);
}

Image2DTarsel::~Image2DTarsel() {
    ts::SafeRelease(&mShaderSurf);
    ts::SafeRelease(&mSurf);
}

int Image2DTarsel::render() {
    Image2D::render();
    if (getTexture() == nullptr || isClippedOut()) {
        return ERROR_OK;
    }
    if (!DpyManager::Draw(mShaderSurf)) {
        KIT_LOG(LOG_KIND_ERROR, "Image2DTarsel::render", "DpyManager::Draw failed");
        return ERROR_FAILED;
    }
    mEngine.imageDrawn(*this);
    return ERROR_OK;
}

int Image2DTarsel::refreshCoordinates(const std::uint8_t iDirty) {
    const TextureTarsel* const texture = static_cast<const TextureTarsel*>(getTexture());
    if (texture == nullptr) {
        return ERROR_OK;
    }
    DpyState_PC* const state = mShaderSurf->GetDpyState(0);
    if ((iDirty & IMAGE2D_DIRTY_TEXTURE) != 0) {
        TsTextureSrc* const bmp = texture->getTsBitmap();
        KIT_ASSERT(bmp);
        state->SetTexture(0, bmp != nullptr ? bmp->GetBitmap() : nullptr);
        state->EnableFlags(DSF_TEXTURING);
        state->SetMode(kNoCulling);
    }
    if ((iDirty & (IMAGE2D_DIRTY_TEXTURE | IMAGE2D_DIRTY_MODE)) != 0) {
        state->SetMode(isWrapped() ? kAddressWrap : kAddressClamp);
        state->SetMode(isSmoothed() ? kFilterLinear : kFilterPoint);
    }
    if ((iDirty & IMAGE2D_DIRTY_COLOR) != 0) {
        state->SetMode(kBlendSourceAlpha);
    }

    Vertex2D vertices[kQuadVertices];
    if (!computeQuad(mEngine.getDepth2D(), vertices) || !mSurf->Begin(0)) {
        return ERROR_OK;
    }
    const int colorFormat = mSurf->GetColorFormat();
    for (const Vertex2D& vertex : vertices) {
        const Color c = vertex.color;
        const float uv[2] = {vertex.u, vertex.v};
        // Pixel centres lie on whole coordinates: half a pixel back maps each texel on its pixel,
        // where a sample on the texels' edge would take one or the other by rounding.
        const float position[3] = {vertex.x - kHalfPixel, vertex.y - kHalfPixel, vertex.z};
        mSurf->Color(ts::color::Pack(colorFormat, std::uint32_t(c.getR()), std::uint32_t(c.getG()),
                                     std::uint32_t(c.getB()), std::uint32_t(c.getA())),
                     colorFormat);
        mSurf->TexCoord(uv);
        mSurf->Vertex(position, &vertex == vertices);
    }
    mSurf->End();
    return ERROR_OK;
}
