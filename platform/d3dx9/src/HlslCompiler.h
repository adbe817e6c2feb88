#pragma once
// HLSL to the device's shader code: glslang's HLSL front end in its Direct3D 9 mode to SPIR-V,
// SPIRV-Cross to GLSL 330 named as d3d9/ShaderCode.h says, and the constants found by reflection.

#include "d3dx9/Shader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace d3dx9 {

struct ConstantInfo {
    std::string name;
    D3DXREGISTER_SET set;
    UINT registerIndex;
    UINT registerCount;
    UINT bytes;
};

struct CompiledShader {
    bool succeeded;
    std::vector<std::uint8_t> code;
    std::vector<ConstantInfo> constants;
    // Errors and warnings, one per line.
    std::string messages;
};

// The macro list ends with a null name. The same request gives the same record for the run.
const CompiledShader& CompileHlsl(const char* source, std::size_t length, const D3DXMACRO* defines, const char* entry,
                                  const char* profile);

} // namespace d3dx9
