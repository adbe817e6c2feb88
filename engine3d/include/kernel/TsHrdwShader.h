#pragma once
// Vertex and pixel programs by id, compiled from HLSL at run time; their binding, the constant
// uploads to the two register files, and the check that a named constant sits where the
// engine's constant layout expects it. Shader assembly and Cg are not available: such a request
// is reported and gets an id whose record has no shader, as does a program that fails to
// compile.

#include "win32/Types.h"

#include <cstddef>
#include <cstdint>

namespace Hrdw {

using ShaderId = std::uint16_t;

// Program type bits: one kind and one language.
constexpr std::uint8_t TS_VERTEXSHADER = 0x01;
constexpr std::uint8_t TS_PIXELSHADER = 0x02;
constexpr std::uint8_t TS_ASM = 0x08;
constexpr std::uint8_t TS_CG = 0x10;
constexpr std::uint8_t TS_HLSL = 0x20;
constexpr std::uint8_t TS_UNDEF = 0x40;

// The null programs: binding one removes the program of its kind.
constexpr ShaderId SHADER_NULL_VERTEX = 0;
constexpr ShaderId SHADER_NULL_PIXEL = 1;

// Profile indices.
enum ShaderProfile : int {
    PROFILE_VS_1_1 = 0,
    PROFILE_VS_2_0 = 1,
    PROFILE_VS_2_A = 2,
    PROFILE_VS_3_0 = 3,
    PROFILE_PS_1_1 = 4,
    PROFILE_PS_1_4 = 5,
    PROFILE_PS_2_0 = 6,
    PROFILE_PS_2_A = 7,
    PROFILE_PS_2_B = 8,
    PROFILE_PS_3_0 = 9,
};

// Macros: "name=value;name=value", at most 14 definitions; may be null. In running modes 0 and 1
// a pixel program request gives SHADER_NULL_PIXEL and compiles nothing. A compile failure prints
// the compiler's messages and is reported.
ShaderId CreateShaderProgram(std::uint8_t type, const void* source, std::uint32_t length, int profile,
                             const char* entryPoint, const char* macros);
ShaderId CreateShaderProgramFromFile(std::uint8_t type, const char* path, int profile, const char* entryPoint,
                                     const char* macros);
// The null programs, and ids not in use, are left alone.
void ReleaseShaderProgram(ShaderId id);
// Skips the device when the id is already bound.
bool SetShaderProgram(ShaderId id);
// Whether the program's constant `name` starts at `reg` and spans `floats` floats (only the
// register is compared below 4 floats). True for the null programs.
bool InternalCheckMapping(ShaderId id, std::uint32_t reg, std::uint32_t floats, const char* name);

bool SetVertexShaderConstantB(std::uint32_t start, const BOOL* data, std::uint32_t count);
bool SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count);
bool SetVertexShaderConstantI(std::uint32_t start, const int* data, std::uint32_t count);
// False without a device call below running mode 2.
bool SetPixelShaderConstantB(std::uint32_t start, const BOOL* data, std::uint32_t count);
bool SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count);
bool SetPixelShaderConstantI(std::uint32_t start, const int* data, std::uint32_t count);
// `count` registers of 4 floats from `reg`.
void InternalUpdateVertexMapping(std::uint16_t reg, std::uint16_t count, const float* data);
void InternalUpdatePixelMapping(std::uint16_t reg, std::uint16_t count, const float* data);

} // namespace Hrdw

// Checks a member of a constant layout (a struct of 4-float registers) against the program's
// constant of that name.
#define Hrdw_CheckMappingByName(program, layout, member, name)                                                         \
    Hrdw::InternalCheckMapping(program, std::uint32_t(offsetof(layout, member) / 16),                                  \
                               std::uint32_t(sizeof(layout::member) / 4), name)
