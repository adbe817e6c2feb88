/*
 * Turns a definition string such as "A=1;B=2" into the null-terminated D3DXMACRO array that the
 * D3DX compiler takes. The text is copied to a static buffer and split in place, so the result
 * stays valid only until the next StringToDxMacro or FreeDxMacros call.
 */
#include "TsHrdw_Shader.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_STL_I.h"

#include <cstring>

namespace Hrdw {

namespace {

constexpr std::uint32_t kMinMacroBuffer = 64;

ts::sysvector<char> macroBuffer{ts::mem::ALLOC_FLAGS_2};
D3DXMACRO macroList[MAX_DX_MACRO];

} // namespace

const D3DXMACRO* StringToDxMacro(const char* const string) {
    if (string == nullptr) {
        return nullptr;
    }
    const std::uint32_t length = std::uint32_t(std::strlen(string)) + 1;
    // The buffer grows but doesn't shrink here, so later short strings reuse it.
    if (macroBuffer.size() < length || macroBuffer.size() < kMinMacroBuffer) {
        macroBuffer.resize(length > kMinMacroBuffer ? length : kMinMacroBuffer, '\0');
    }
    char* const buffer = &macroBuffer[0];
    std::memcpy(buffer, string, length);
    char* name = buffer;
    char* equals = std::strchr(name, '=');
    int nbDefines = 0;
    while (equals != nullptr) {
        // The list keeps room for its terminating entry: a 15th definition is dropped.
        if (nbDefines + 1 >= MAX_DX_MACRO) {
            const int wanted = nbDefines + 1;
            TS_ASSERT(wanted < MAX_DX_MACRO);
            break;
        }
        *equals = '\0';
        char* const value = equals + 1;
        // An empty value ends the parse: "A=1;B=;C=3" yields only A.
        if (*value == '\0') {
            break;
        }
        char* const separator = std::strchr(value, ';');
        if (separator != nullptr) {
            *separator = '\0';
        }
        macroList[nbDefines++] = {name, value};
        // A trailing ';' is accepted and adds no entry.
        if (separator == nullptr || separator[1] == '\0') {
            break;
        }
        name = separator + 1;
        equals = std::strchr(name, '=');
    }
    if (nbDefines == 0) {
        return nullptr;
    }
    // D3DX finds the end of the list by this null entry, which also cuts off entries left from a
    // longer earlier list.
    macroList[nbDefines] = {nullptr, nullptr};
    return macroList;
}

void FreeDxMacros() {
    macroBuffer.free();
}

} // namespace Hrdw
