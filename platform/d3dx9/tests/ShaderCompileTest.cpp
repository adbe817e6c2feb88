// HLSL compilation: the constant table from reflection, failures with the compiler's messages,
// macros, files, and the device's shaders made from the code.

#include "d3d9/Direct3D9.h"
#include "d3dx9/Shader.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kVertex[] = R"(float2 pOffsetTexCoord : register(c0);
float4x4 vpm : register(c4);
float4 lCol[3] : register(c8);
float2 samples[12] : register(c11);
float4 unused : register(c30);
struct VS_OUTPUT { float4 position : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };
VS_OUTPUT main(float3 position : POSITION, float2 uv : TEXCOORD0) {
    VS_OUTPUT o;
    o.position = mul(vpm, float4(position, 1.0));
    o.colour = lCol[2] + samples[5].xyxy;
    o.uv = uv + pOffsetTexCoord;
    return o;
}
)";

const char kPixel[] = R"(sampler lightmap : register(s1);
float4 main(float2 uv : TEXCOORD0) : COLOR {
#ifdef DARK
    return tex2D(lightmap, uv) * 0.5;
#else
    return tex2D(lightmap, uv);
#endif
}
)";

struct Compiled {
    HRESULT hr = E_FAIL;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    ID3DXConstantTable* table = nullptr;

    ~Compiled() {
        for (IUnknown* const object :
             {static_cast<IUnknown*>(code), static_cast<IUnknown*>(errors), static_cast<IUnknown*>(table)}) {
            if (object != nullptr) {
                object->Release();
            }
        }
    }
    std::string Errors() const { return errors != nullptr ? static_cast<const char*>(errors->GetBufferPointer()) : ""; }
    std::string Text() const {
        return code != nullptr ? std::string(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize())
                               : "";
    }
};

void Compile(Compiled& out, const char* const text, const char* const profile,
             const D3DXMACRO* const defines = nullptr) {
    out.hr = D3DXCompileShader(text, UINT(std::strlen(text)), defines, nullptr, "main", profile,
                               D3DXSHADER_PREFER_FLOW_CONTROL, &out.code, &out.errors, &out.table);
}

D3DXCONSTANT_DESC Describe(ID3DXConstantTable* const table, const char* const name) {
    D3DXCONSTANT_DESC desc = {};
    UINT count = 1;
    const D3DXHANDLE handle = table->GetConstantByName(nullptr, name);
    EXPECT_NE(handle, nullptr) << name;
    EXPECT_EQ(table->GetConstantDesc(handle, &desc, &count), D3D_OK);
    return desc;
}

} // namespace

TEST(ShaderCompileTest, TheConstantTableKeepsEveryConstantInFourFloatRegisters) {
    Compiled vertex;
    Compile(vertex, kVertex, "vs_2_0");
    ASSERT_EQ(vertex.hr, D3D_OK) << vertex.Errors();
    const struct {
        const char* name;
        UINT index, count;
    } cases[] = {{"pOffsetTexCoord", 0, 1}, {"vpm", 4, 4}, {"lCol", 8, 3}, {"samples", 11, 12}, {"unused", 30, 1}};
    for (const auto& c : cases) {
        const D3DXCONSTANT_DESC desc = Describe(vertex.table, c.name);
        EXPECT_EQ(desc.RegisterSet, D3DXRS_FLOAT4) << c.name;
        EXPECT_EQ(desc.RegisterIndex, c.index) << c.name;
        EXPECT_EQ(desc.RegisterCount, c.count) << c.name;
    }
    EXPECT_EQ(vertex.table->GetConstantByName(nullptr, "missing"), nullptr);
    EXPECT_EQ(vertex.table->GetConstantByName("vpm", "vpm"), nullptr);

    Compiled pixel;
    Compile(pixel, kPixel, "ps_2_0");
    ASSERT_EQ(pixel.hr, D3D_OK) << pixel.Errors();
    const D3DXCONSTANT_DESC sampler = Describe(pixel.table, "lightmap");
    EXPECT_EQ(sampler.RegisterSet, D3DXRS_SAMPLER);
    EXPECT_EQ(sampler.RegisterIndex, 1u);
}

TEST(ShaderCompileTest, FailuresComeBackWithTheCompilersMessage) {
    Compiled broken;
    Compile(broken, "float4 main() : COLOR { return undefinedName; }", "ps_2_0");
    EXPECT_EQ(broken.hr, E_FAIL);
    EXPECT_EQ(broken.code, nullptr);
    EXPECT_EQ(broken.table, nullptr);
    EXPECT_NE(broken.Errors().find("undefinedName"), std::string::npos) << broken.Errors();

    Compiled profile;
    Compile(profile, kPixel, "ps_4_0");
    EXPECT_EQ(profile.hr, E_FAIL);
    EXPECT_NE(profile.Errors().find("ps_4_0"), std::string::npos);

    Compiled output;
    Compile(output, "float4 main() : DEPTH { return 0.5; }", "ps_2_0");
    EXPECT_EQ(output.hr, E_FAIL);
    EXPECT_NE(output.Errors().find("DEPTH"), std::string::npos) << output.Errors();

    ID3DXBuffer* errors = nullptr;
    ID3DXBuffer* code = nullptr;
    EXPECT_EQ(D3DXAssembleShader("vs_2_0", 6, nullptr, nullptr, 0, &code, &errors), E_FAIL);
    ASSERT_NE(errors, nullptr);
    EXPECT_STREQ(static_cast<const char*>(errors->GetBufferPointer()), "shader assembly is not supported");
    EXPECT_EQ(code, nullptr);
    errors->Release();
}

TEST(ShaderCompileTest, MacrosReachThePreprocessor) {
    const D3DXMACRO dark[] = {{"DARK", "1"}, {nullptr, nullptr}};
    Compiled plain;
    Compiled darkened;
    Compile(plain, kPixel, "ps_2_0");
    Compile(darkened, kPixel, "ps_2_0", dark);
    ASSERT_EQ(plain.hr, D3D_OK);
    ASSERT_EQ(darkened.hr, D3D_OK);
    EXPECT_EQ(plain.Text().find("0.5"), std::string::npos);
    EXPECT_NE(darkened.Text().find("0.5"), std::string::npos);
}

TEST(ShaderCompileTest, FilesAreReadByTheirEnginePath) {
    const tstest::TempFolder folder;
    const std::string path = folder.Path("copy.hlsl");
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(kPixel, file);
    std::fclose(file);
    Compiled fromFile;
    fromFile.hr = D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, "main", "ps_2_0", 0, &fromFile.code,
                                             &fromFile.errors, &fromFile.table);
    EXPECT_EQ(fromFile.hr, D3D_OK) << fromFile.Errors();
    Compiled missing;
    missing.hr = D3DXCompileShaderFromFileA((path + ".none").c_str(), nullptr, nullptr, "main", "ps_2_0", 0,
                                            &missing.code, &missing.errors, &missing.table);
    EXPECT_EQ(missing.hr, E_FAIL);
    EXPECT_NE(missing.Errors().find("copy.hlsl.none"), std::string::npos);
}

TEST(ShaderCompileTest, TheDeviceMakesShadersOfTheirOwnKindOnly) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    IDirect3D9* const d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = 16;
    parameters.BackBufferHeight = 16;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device), D3D_OK);
    Compiled vertex;
    Compiled pixel;
    Compile(vertex, kVertex, "vs_2_0");
    Compile(pixel, kPixel, "ps_2_0");
    const auto* const vertexCode = static_cast<const DWORD*>(vertex.code->GetBufferPointer());
    const auto* const pixelCode = static_cast<const DWORD*>(pixel.code->GetBufferPointer());
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    EXPECT_EQ(device->CreateVertexShader(vertexCode, &vertexShader), D3D_OK);
    EXPECT_EQ(device->CreatePixelShader(pixelCode, &pixelShader), D3D_OK);
    IDirect3DVertexShader9* wrong = nullptr;
    EXPECT_EQ(device->CreateVertexShader(pixelCode, &wrong), D3DERR_INVALIDCALL);
    const DWORD tokens[4] = {0xFFFE0200, 0x0000FFFF, 0, 0};
    EXPECT_EQ(device->CreateVertexShader(tokens, &wrong), D3DERR_INVALIDCALL);
    EXPECT_EQ(wrong, nullptr);
    const float registers[8] = {};
    EXPECT_EQ(device->SetVertexShaderConstantF(254, registers, 2), D3D_OK);
    EXPECT_EQ(device->SetVertexShaderConstantF(255, registers, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetPixelShaderConstantF(223, registers, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetVertexShader(vertexShader), D3D_OK);
    vertexShader->Release();
    pixelShader->Release();
    device->Release();
    d3d->Release();
}
