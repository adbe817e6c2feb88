#pragma once
// Compiling HLSL into the code the device's shaders are created from, with a constant table
// that answers where each constant lives in the register file.
//
// Profiles: vs_1_1, vs_2_0, vs_2_a, vs_3_0, ps_1_1, ps_1_4, ps_2_0, ps_2_a, ps_2_b, ps_3_0.
// Constants are float scalars, vectors, matrices and arrays of them; every declared constant is
// in the table, used or not. Each takes whole 4-float registers: give each one `register(cN)`
// where the engine expects it at a fixed register. Include handlers are not supported, nor is
// shader assembly, which fails with a message in the error buffer.

#include "d3d9/Resources.h"

using D3DXHANDLE = LPCSTR;

constexpr DWORD D3DXSHADER_PREFER_FLOW_CONTROL = 0x00000400;

struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

// Must be null.
struct ID3DXInclude;

enum D3DXREGISTER_SET : DWORD {
    D3DXRS_BOOL = 0,
    D3DXRS_INT4 = 1,
    D3DXRS_FLOAT4 = 2,
    D3DXRS_SAMPLER = 3,
};

struct D3DXCONSTANT_DESC {
    LPCSTR Name;
    D3DXREGISTER_SET RegisterSet;
    UINT RegisterIndex;
    UINT RegisterCount;
    UINT Bytes;
};

struct ID3DXBuffer : IUnknown {
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};

struct ID3DXConstantTable : ID3DXBuffer {
    // Parent must be null: constants are found by name at the top level. Null when none has it.
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) = 0;
    // One description; count is in and out.
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;

protected:
    ~ID3DXConstantTable() = default;
};

using LPD3DXBUFFER = ID3DXBuffer*;
using LPD3DXCONSTANTTABLE = ID3DXConstantTable*;

// A failure gives E_FAIL and, when asked for, the compiler's messages as NUL-terminated text in
// the error buffer. The same request compiles once per run: later ones get the first answer.
HRESULT D3DXCompileShader(LPCSTR srcData, UINT srcDataLen, const D3DXMACRO* defines, ID3DXInclude* include,
                          LPCSTR functionName, LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader,
                          LPD3DXBUFFER* errorMsgs, LPD3DXCONSTANTTABLE* constantTable);
// The file's path spelled as the engine spells it (backslashes).
HRESULT D3DXCompileShaderFromFileA(LPCSTR srcFile, const D3DXMACRO* defines, ID3DXInclude* include, LPCSTR functionName,
                                   LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errorMsgs,
                                   LPD3DXCONSTANTTABLE* constantTable);
// Always E_FAIL with "shader assembly is not supported".
HRESULT D3DXAssembleShader(LPCSTR srcData, UINT srcDataLen, const D3DXMACRO* defines, ID3DXInclude* include,
                           DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errorMsgs);
HRESULT D3DXAssembleShaderFromFileA(LPCSTR srcFile, const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                                    LPD3DXBUFFER* shader, LPD3DXBUFFER* errorMsgs);
