#pragma once
// The program table behind the shader ids, its start and shutdown, the macro-string parser, and
// the constant table of Cg programs with the parser of their listings.

#include "TsHrdw_HandleTable.h"
#include "cg/Cg.h"
#include "d3dx9/Shader.h"
#include "kernel/TsHrdwShader.h"

#include <cstdint>

namespace Hrdw {

// Free records are TS_UNDEF.
struct ShaderRecord {
    std::uint8_t Type = TS_UNDEF;
    IDirect3DVertexShader9* vertexShader;
    IDirect3DPixelShader9* pixelShader;
    // HLSL: the compiler's constant table; Cg: the program, which the Cg context owns.
    union {
        ID3DXConstantTable* constantTable;
        CGprogram CGShader;
    } Lang;
    // Cg: the program's records in cgConstantA.
    std::uint16_t firstConstant;
    std::uint8_t constantCount;
};

// A uniform of a compiled Cg program, as its listing places it.
struct CGConstant {
    char name[128];
    std::uint16_t firstRegister;
    std::uint16_t registerCount;
};

extern HandleTable<ShaderRecord> shaderA;
// Shared by all Cg programs, each owning a run of records.
extern ts::sysvector<CGConstant> cgConstantA;
extern int currentVertexShader;
extern int currentPixelShader;

// 14 definitions and the terminating empty entry.
constexpr int MAX_DX_MACRO = 15;

// The definitions of "name=value;name=value", ending with {null, null}, in storage kept until
// the next call; null for a null string or one without a definition.
const D3DXMACRO* StringToDxMacro(const char* string);
// Gives that storage back to the memory service; Shut calls it, since the parser also serves
// before any device exists.
void FreeDxMacros();

// Appends the uniforms of a compiled Cg program's "//var" lines to cgConstantA, a constant
// listed over several lines as one record; `outCount` is the number of records appended.
void FindConstantRegisterInformation(const char* text, std::uint8_t& outCount);

} // namespace Hrdw

void Hrdw_InitShader();
void Hrdw_ShutShader();
