#pragma once
// What the surface and mesh geometry shaders share: the constant layouts of their programs, the
// program texts, the one-time program set-up of each kind, and the per-context constants.

#include "core/TsCore_MathTypes.h"
#include "kernel/TsDpyContext.h"
#include "kernel/TsHrdwShader.h"
#include "objects/TsShader.h"

#include <cstdint>

namespace ts::geomshader {

// Vertex registers 0-11. Matrices are kept in the engine's row-major order, one row per register.
struct HLSLVSMapping {
    ts::math::Matrix vpm;
    ts::math::Vec4 lCol[3];
    ts::math::Vec4 lDir[2];
    ts::math::Vec4 oCol[2];
    // NrmTexCol_Condition: 1.0 or 0.0 flags.
    float haveNormal;
    float haveTexCoord;
    float haveCol;
    float unused;
};
static_assert(sizeof(HLSLVSMapping) == 12 * 16);

inline constexpr std::uint16_t kColorRegister = 9; // oCol and NrmTexCol_Condition
inline constexpr std::uint16_t kColorRegisterCount = 3;

// Pixel register 0.
struct HLSLPSMapping {
    float haveNormal;
    float haveTexCoord;
    float haveCol;
    float unused;
};

extern const char kVertexProgram[];
extern const char kPixelProgram[];

// The texts of one kind's programs and the check of their constants' registers; the pixel program
// of a draw without a texture, where the kind has one.
struct ProgramSource {
    const char* vertexText;
    const char* pixelText;
    void (*checkMappings)(Hrdw::ShaderId inVertex, Hrdw::ShaderId inPixel);
    const char* untexturedPixelText = nullptr;
};

// The surface and mesh geometry shaders' source.
extern const ProgramSource kGeometrySource;

// One kind's programs, made at its first use after the display manager starts and released when
// it stops, so that a new device never sees an id of the old one.
struct Programs {
    const ProgramSource& source;
    Hrdw::ShaderId vertex = Hrdw::SHADER_NULL_VERTEX;
    Hrdw::ShaderId pixel = Hrdw::SHADER_NULL_PIXEL;
    Hrdw::ShaderId untexturedPixel = Hrdw::SHADER_NULL_PIXEL; // pixel where the kind has none
    bool ready = false;
    Programs* nextReady = nullptr;
};

// Compiles both programs and checks their constants, unless that kind is ready.
void SetUpPrograms(Programs* ioPrograms);
void BindPrograms(const Programs& inPrograms, bool inTextured = true);
// The pixel program of a draw with a texture or without.
void BindPixelProgram(const Programs& inPrograms, bool inTextured);
// Releases the programs of every ready kind; DpyManager::Shut calls it before the device goes.
void ReleasePrograms();

// The matrix that maps viewport pixels to clip space, pixel (0, 0) at the top left.
ts::math::Matrix PixelOrtho(float inWidth, float inHeight);

// vpm, lDir and lCol of a chain entry's context.
void UpdateContextConstants(HLSLVSMapping* ioVS, std::uint32_t inShaderFlags, const TsDpyContext& inDpyctxt,
                            const TsDpyContext::Context& inContext);
// The entry's target and viewport; the second target, which receives the depth values, only in a
// frame that keeps them. Whatever is drawn, with depth test or without (the 2D layer), writes them,
// so that the frame effects outline it too.
void SetTargetAndViewport(const TsDpyContext& inDpyctxt, const TsDpyContext::Context& inContext);

// (byte 0, byte 1, byte 2, 255) / 255, byte 0 the lowest.
ts::math::Vec4 ColorFromBytes(std::uint32_t inColor);

} // namespace ts::geomshader
