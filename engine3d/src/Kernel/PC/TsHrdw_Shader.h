#pragma once
// The program table behind the shader ids, its start and shutdown, and the macro-string parser.

#include "TsHrdw_HandleTable.h"
#include "d3dx9/Shader.h"
#include "kernel/TsHrdwShader.h"

#include <cstdint>

namespace Hrdw {

// Free records are TS_UNDEF.
struct ShaderRecord {
    std::uint8_t Type = TS_UNDEF;
    IDirect3DVertexShader9* vertexShader;
    IDirect3DPixelShader9* pixelShader;
    ID3DXConstantTable* constantTable;
};

extern HandleTable<ShaderRecord> shaderA;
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

} // namespace Hrdw

void Hrdw_InitShader();
void Hrdw_ShutShader();
