#pragma once
// Reference-counted byte buffers and constant tables handed to the caller.

#include "HlslCompiler.h"

#include <vector>

namespace d3dx9 {

// Null-terminated text, or a copy of the bytes.
ID3DXBuffer* MakeBuffer(const void* bytes, std::size_t size);
ID3DXBuffer* MakeTextBuffer(const std::string& text);
ID3DXConstantTable* MakeConstantTable(const std::vector<ConstantInfo>& constants);

} // namespace d3dx9
