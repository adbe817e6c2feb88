/*
 * Turns a block of shader code into GL shader objects. Compile checks the header, copies the input
 * list and the GLSL text that follow it, rewrites a vertex stage's constants into slots, and wraps
 * the text with the device's conventions and a `main` that calls `ts_main`. Name then returns the
 * plain or the alpha-tested object, which are one and the same where no alpha test applies.
 */
#include "ShaderStage.h"

#include "GlProgram.h"
#include "GlslConventions.h"
#include "RegisterSlots.h"

#include <cstring>
#include <string>

namespace d3d9 {

namespace {

const char* const kVertexEpilogue = R"(
void main() {
    ts_main();
    gl_Position = ts_ToGlClip(ts_Position);
}
)";

const char* const kPixelEpilogue = R"(
void main() {
    ts_main();
    ts_AlphaTest(ts_o_COLOR0.a);
}
)";

const char* const kPixelEpilogueWithoutColour = R"(
void main() {
    ts_main();
}
)";

// Where the text's leading preprocessor lines end.
std::size_t HeaderLength(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == '#') {
        const std::size_t end = text.find('\n', at);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return at;
}

} // namespace

bool ShaderStage::Compile(const DWORD* const function, const bool vertex, const bool slotFromDraw) {
    if (function == nullptr) {
        return false;
    }
    ShaderCodeHeader header = {};
    std::memcpy(&header, function, sizeof(header));
    // A text size of 0 is refused here because the size counts one closing byte, which is
    // subtracted below.
    if (header.magic != kShaderCodeMagic || IsVertexShaderVersion(header.version) != vertex || header.textBytes == 0) {
        return false;
    }
    const auto* const bytes = reinterpret_cast<const char*>(function) + sizeof(header);
    mInputs.resize(header.inputCount);
    if (header.inputCount != 0) {
        std::memcpy(mInputs.data(), bytes, header.inputCount * sizeof(ShaderInput));
    }
    std::string text(bytes + header.inputCount * sizeof(ShaderInput), header.textBytes - 1);
    // Must come before the text is split: it may replace part of the string, and `body` points
    // into it.
    if (vertex && !MakeRegisterSlots(text, slotFromDraw, &mRegisterSlots)) {
        return false;
    }
    const std::size_t headerLength = HeaderLength(text);
    const std::string preprocessor = text.substr(0, headerLength);
    const char* const body = text.c_str() + headerLength;
    mWritesColour = text.find("out vec4 ts_v_COLOR0;") != std::string::npos;
    mWritesTexCoord = text.find("out vec2 ts_v_TEXCOORD0;") != std::string::npos;
    const bool writesColour0 = text.find("ts_o_COLOR0;") != std::string::npos;
    const char* const epilogue = vertex          ? kVertexEpilogue
                                 : writesColour0 ? kPixelEpilogue
                                                 : kPixelEpilogueWithoutColour;
    const auto compile = [&](const bool alphaTest) {
        const char* const parts[] = {preprocessor.c_str(),
                                     vertex ? RegisterSlotGlsl(slotFromDraw).c_str() : alphaTest ? kAlphaTestGlsl : "",
                                     vertex ? kVertexConventionGlsl : kPixelConventionGlsl, body, epilogue};
        return CompileGlStage(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, parts, 5);
    };
    mShader = compile(false);
    // Only this epilogue has an alpha test to switch on; other stages share one object under both
    // names.
    mAlphaTested = epilogue == kPixelEpilogue && mShader != 0 ? compile(true) : mShader;
    // Either compile failing fails the stage, and Destroy also frees a plain object that did
    // compile.
    if (mAlphaTested == 0) {
        Destroy();
    }
    return mShader != 0;
}

void ShaderStage::Destroy() {
    // A shared name must be deleted only once; GL ignores a name of 0.
    if (mAlphaTested != mShader) {
        gl.DeleteShader(mAlphaTested);
    }
    gl.DeleteShader(mShader);
    mShader = 0;
    mAlphaTested = 0;
}

} // namespace d3d9
