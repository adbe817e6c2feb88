#pragma once
// The code vertex and pixel shaders are created from, as this layer's HLSL compiler writes it:
// this header, `inputCount` ShaderInput records, then `textBytes` of NUL-terminated GLSL 330.
//
// The GLSL's entry function is `ts_main`; the device adds the real `main` and its conventions.
// Names carry the Direct3D meaning:
// - vertex inputs: `ts_in<usage>_<usage index>` (D3DDECLUSAGE numbers), one per ShaderInput;
// - the vertex position output: `ts_Position`, in Direct3D clip space;
// - other vertex outputs and pixel inputs: `ts_v_<SEMANTIC><index>` (upper case), so that
//   stages link by semantic;
// - pixel outputs: `ts_o_COLOR<n>` at location n;
// - samplers: `ts_s<sampler register>`;
// - constants: the uniform block `ts_VertexConstants` or `ts_PixelConstants`, whose member at
//   byte offset 16 x r is register r of the stage's register file.

#include "Types.h"

constexpr DWORD kShaderCodeMagic = 0x4C475354; // "TSGL"

struct ShaderCodeHeader {
    DWORD magic;
    // D3DVS_VERSION or D3DPS_VERSION of the profile.
    DWORD version;
    DWORD inputCount;
    DWORD textBytes;
};

struct ShaderInput {
    DWORD usage;
    DWORD usageIndex;
};

constexpr bool IsVertexShaderVersion(const DWORD version) {
    return (version & 0xFFFF0000) == 0xFFFE0000;
}
