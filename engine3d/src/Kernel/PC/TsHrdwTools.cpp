#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"

#include "d3d9/VertexDeclaration.h"
#include "kernel/TsHrdwShader.h"
#include "kernel/TsHrdwState.h"
#include "kernel/TsHrdwStream.h"
#include "kernel/TsHrdwTools.h"

#include <cstring>

namespace Hrdw {

namespace {

struct ToolState {
    ShaderId vsCopy;
    ShaderId psCopy;
    ShaderId vsCopyTex;
    ShaderId psCopyTex;
    DeclId texturedDecl;
    DeclId plainDecl;
    VertexBufferId texturedBuffer;
    VertexBufferId plainBuffer;
};

ToolState gTools = {};
RasterId gFrameRaster = -1;

constexpr std::uint32_t kTexturedStride = 20;
constexpr std::uint32_t kPlainStride = 12;
constexpr std::uint32_t kQuadVertices = 6;

struct QuadVertex {
    float x, y, z, u, v;
};

constexpr QuadVertex kQuad[kQuadVertices] = {
    {-1.0f, 1.0f, 0.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.5f, 1.0f, 0.0f},  {1.0f, -1.0f, 0.5f, 1.0f, 1.0f},
    {-1.0f, 1.0f, 0.5f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.5f, 1.0f, 1.0f}, {-1.0f, -1.0f, 0.5f, 0.0f, 1.0f},
};

const char kVsCopy[] = R"(float4 color : register(c0);
struct VS_OUTPUT {
    float4 position : POSITION;
    float4 color : COLOR0;
};
VS_OUTPUT main(float3 position : POSITION) {
    VS_OUTPUT o;
    o.position = float4(position, 1.0);
    o.color = color;
    return o;
}
)";

const char kPsCopy[] = R"(float4 main(float4 color : COLOR0) : COLOR {
    return color;
}
)";

const char kVsCopyTex[] = R"(float2 pOffsetTexCoord : register(c0);
struct VS_OUTPUT {
    float4 position : POSITION;
    float2 texCoord : TEXCOORD0;
};
VS_OUTPUT main(float3 position : POSITION, float2 texCoord : TEXCOORD0) {
    VS_OUTPUT o;
    o.position = float4(position, 1.0);
    o.texCoord = texCoord + pOffsetTexCoord;
    return o;
}
)";

const char kPsCopyTex[] = R"(sampler smpl : register(s0);
float4 main(float2 texCoord : TEXCOORD0) : COLOR {
    return tex2D(smpl, texCoord);
}
)";

ShaderId Create(const std::uint8_t kind, const char* const text, const std::uint32_t length, const int profile) {
    return CreateShaderProgram(kind | TS_HLSL, text, length, profile, "main", nullptr);
}

void SetUpShaders() {
    if (gTools.vsCopy != 0) {
        return;
    }
    gTools.vsCopy = Create(TS_VERTEXSHADER, kVsCopy, sizeof(kVsCopy) - 1, PROFILE_VS_2_0);
    gTools.psCopy = Create(TS_PIXELSHADER, kPsCopy, sizeof(kPsCopy) - 1, PROFILE_PS_2_0);
    gTools.vsCopyTex = Create(TS_VERTEXSHADER, kVsCopyTex, sizeof(kVsCopyTex) - 1, PROFILE_VS_2_0);
    gTools.psCopyTex = Create(TS_PIXELSHADER, kPsCopyTex, sizeof(kPsCopyTex) - 1, PROFILE_PS_2_0);
    // A layout that does not match is reported once a run; the programs are used anyway.
    static bool checked = false;
    if (!checked) {
        checked = true;
        const ShaderId vsCopyTex = gTools.vsCopyTex;
        const ShaderId vsCopy = gTools.vsCopy;
        TS_ASSERT(Hrdw_CheckMappingByName(vsCopyTex, Hrdw::tools::VsCopyMappingTex, offsetTexCoord, "pOffsetTexCoord"));
        TS_ASSERT(Hrdw_CheckMappingByName(vsCopy, Hrdw::tools::VsCopyMapping, color, "color"));
    }
}

void FillBuffers() {
    std::uint8_t* const textured = static_cast<std::uint8_t*>(LockVertexBuffer(gTools.texturedBuffer, 0, 0, 0));
    std::uint8_t* const plain = static_cast<std::uint8_t*>(LockVertexBuffer(gTools.plainBuffer, 0, 0, 0));
    for (std::uint32_t i = 0; i < kQuadVertices; ++i) {
        if (textured != nullptr) {
            std::memcpy(textured + i * kTexturedStride, &kQuad[i], kTexturedStride);
        }
        if (plain != nullptr) {
            std::memcpy(plain + i * kPlainStride, &kQuad[i], kPlainStride);
        }
    }
    if (textured != nullptr) {
        UnlockVertexBuffer(gTools.texturedBuffer);
    }
    if (plain != nullptr) {
        UnlockVertexBuffer(gTools.plainBuffer);
    }
}

void SetUpStreams() {
    if (gTools.plainDecl == 0) {
        BeginVertexDeclaration();
        AddToVertexDeclaration(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        AddToVertexDeclaration(0, 12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0);
        gTools.texturedDecl = EndVertexDeclaration();
        BeginVertexDeclaration();
        AddToVertexDeclaration(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        gTools.plainDecl = EndVertexDeclaration();
    }
    // A buffer whose creation failed is 0, and has no valid data to ask about.
    if (gTools.texturedBuffer != 0 && gTools.plainBuffer != 0 && VBValidData(gTools.texturedBuffer) &&
        VBValidData(gTools.plainBuffer)) {
        return;
    }
    if (gTools.texturedBuffer == 0) {
        gTools.texturedBuffer = CreateVertexBuffer(kTexturedStride * kQuadVertices, false);
    }
    if (gTools.plainBuffer == 0) {
        gTools.plainBuffer = CreateVertexBuffer(kPlainStride * kQuadVertices, false);
    }
    if (gTools.texturedBuffer == 0 || gTools.plainBuffer == 0) {
        return;
    }
    VBSetValidData(gTools.texturedBuffer);
    VBSetValidData(gTools.plainBuffer);
    FillBuffers();
}

} // namespace

void SetFrameRaster(const RasterId id) {
    gFrameRaster = id;
}

RasterId GetFrameRaster() {
    return gFrameRaster;
}

namespace tools {

void SetCopyStream(const bool textured) {
    SetUpStreams();
    SetVertexDeclaration(textured ? gTools.texturedDecl : gTools.plainDecl);
    SetVertexBuffer(textured ? gTools.texturedBuffer : gTools.plainBuffer, 0, 0,
                    textured ? kTexturedStride : kPlainStride);
}

void SetCopyShaders(const bool textured, const bool vertexProgram, const bool pixelProgram) {
    const bool low = StoredRunningMode() <= 1;
    SetUpShaders();
    if (vertexProgram) {
        SetShaderProgram(textured ? gTools.vsCopyTex : gTools.vsCopy);
    }
    if (!pixelProgram) {
        return;
    }
    if (!low) {
        SetShaderProgram(textured ? gTools.psCopyTex : gTools.psCopy);
        return;
    }
    // Engine values: 2 selects argument 2 (stage 0's texture), 0 disables.
    const std::uint32_t op = textured ? 2 : 0;
    SetTextureStageState(0, TSS_COLOROP, op);
    SetTextureStageState(0, TSS_ALPHAOP, op);
}

void DrawCopyQuad() {
    DrawPrimitive(PT_TRIANGLELIST, 2, 0);
}

void UpdateCopyMapping(const float layout[4]) {
    InternalUpdateVertexMapping(0, 1, layout);
}

void Release() {
    if (gTools.vsCopy != 0) {
        ReleaseShaderProgram(gTools.vsCopy);
        ReleaseShaderProgram(gTools.psCopy);
        ReleaseShaderProgram(gTools.vsCopyTex);
        ReleaseShaderProgram(gTools.psCopyTex);
    }
    if (gTools.plainDecl != 0) {
        if (gTools.texturedBuffer != 0) {
            ReleaseVertexBuffer(gTools.texturedBuffer);
        }
        if (gTools.plainBuffer != 0) {
            ReleaseVertexBuffer(gTools.plainBuffer);
        }
    }
    gTools = {};
}

} // namespace tools

} // namespace Hrdw
