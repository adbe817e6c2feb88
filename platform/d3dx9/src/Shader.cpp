#include "D3DXBuffer.h"
#include "HlslCompiler.h"

#include "win32/File.h"

#include <string>

namespace {

// The file's bytes; false when it cannot be read.
bool ReadWholeFile(const LPCSTR path, std::string& text) {
    const HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD size = GetFileSize(file, nullptr);
    text.resize(size);
    DWORD read = 0;
    const bool complete = ReadFile(file, text.data(), size, &read, nullptr) != FALSE && read == size;
    CloseHandle(file);
    return complete;
}

HRESULT Fail(const std::string& message, LPD3DXBUFFER* const errorMsgs) {
    if (errorMsgs != nullptr) {
        *errorMsgs = d3dx9::MakeTextBuffer(message);
    }
    return E_FAIL;
}

} // namespace

HRESULT D3DXCompileShader(const LPCSTR srcData, const UINT srcDataLen, const D3DXMACRO* const defines,
                          ID3DXInclude* const include, const LPCSTR functionName, const LPCSTR profile, DWORD,
                          LPD3DXBUFFER* const shader, LPD3DXBUFFER* const errorMsgs,
                          LPD3DXCONSTANTTABLE* const constantTable) {
    if (shader != nullptr) {
        *shader = nullptr;
    }
    if (errorMsgs != nullptr) {
        *errorMsgs = nullptr;
    }
    if (constantTable != nullptr) {
        *constantTable = nullptr;
    }
    if (srcData == nullptr || include != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const d3dx9::CompiledShader& compiled = d3dx9::CompileHlsl(srcData, srcDataLen, defines, functionName, profile);
    if (!compiled.succeeded) {
        return Fail(compiled.messages, errorMsgs);
    }
    if (errorMsgs != nullptr && !compiled.messages.empty()) {
        *errorMsgs = d3dx9::MakeTextBuffer(compiled.messages);
    }
    if (shader != nullptr) {
        *shader = d3dx9::MakeBuffer(compiled.code.data(), compiled.code.size());
    }
    if (constantTable != nullptr) {
        *constantTable = d3dx9::MakeConstantTable(compiled.constants);
    }
    return D3D_OK;
}

HRESULT D3DXCompileShaderFromFileA(const LPCSTR srcFile, const D3DXMACRO* const defines, ID3DXInclude* const include,
                                   const LPCSTR functionName, const LPCSTR profile, const DWORD flags,
                                   LPD3DXBUFFER* const shader, LPD3DXBUFFER* const errorMsgs,
                                   LPD3DXCONSTANTTABLE* const constantTable) {
    std::string text;
    if (srcFile == nullptr || !ReadWholeFile(srcFile, text)) {
        if (shader != nullptr) {
            *shader = nullptr;
        }
        if (constantTable != nullptr) {
            *constantTable = nullptr;
        }
        return Fail(std::string("error: cannot read ") + (srcFile != nullptr ? srcFile : "(null)"), errorMsgs);
    }
    return D3DXCompileShader(text.c_str(), UINT(text.size()), defines, include, functionName, profile, flags, shader,
                             errorMsgs, constantTable);
}

HRESULT D3DXAssembleShader(LPCSTR, UINT, const D3DXMACRO*, ID3DXInclude*, DWORD, LPD3DXBUFFER* const shader,
                           LPD3DXBUFFER* const errorMsgs) {
    if (shader != nullptr) {
        *shader = nullptr;
    }
    return Fail("shader assembly is not supported", errorMsgs);
}

HRESULT D3DXAssembleShaderFromFileA(LPCSTR, const D3DXMACRO*, ID3DXInclude*, DWORD, LPD3DXBUFFER* const shader,
                                    LPD3DXBUFFER* const errorMsgs) {
    if (shader != nullptr) {
        *shader = nullptr;
    }
    return Fail("shader assembly is not supported", errorMsgs);
}
