#include "FixedFunction.h"

#include "GlProgram.h"
#include "GlslConventions.h"

namespace d3d9 {

namespace {

const char* const kVersion = "#version 330 core\n";

// Locations as AttributeLocation gives them: POSITION0, COLOR0, TEXCOORD0.
const char* const kVertexMain = R"(
layout(location = 0) in vec4 inPosition;
layout(location = 4) in vec4 inColor;
layout(location = 6) in vec2 inTexCoord;
out vec4 ts_v_COLOR0;
out vec2 ts_v_TEXCOORD0;
void main() {
    ts_v_COLOR0 = inColor;
    ts_v_TEXCOORD0 = inTexCoord;
    gl_Position = ts_ToGlClip(inPosition);
}
)";

const char* const kColourDefines[] = {"", "#define TS_COLOR\n"};
const char* const kTexCoordDefines[] = {"", "#define TS_TEXCOORD\n"};

const char* const kPixelMain = R"(
uniform sampler2D ts_s0;
uniform bool textured;
#ifdef TS_COLOR
in vec4 ts_v_COLOR0;
#else
const vec4 ts_v_COLOR0 = vec4(1.0);
#endif
#ifdef TS_TEXCOORD
in vec2 ts_v_TEXCOORD0;
#else
const vec2 ts_v_TEXCOORD0 = vec2(0.0);
#endif
layout(location = 0) out vec4 target0;
void main() {
    vec4 result = textured ? ts_v_COLOR0 * texture(ts_s0, ts_v_TEXCOORD0) : ts_v_COLOR0;
    ts_AlphaTest(result.a);
    target0 = result;
}
)";

} // namespace

bool FixedFunction::Create() {
    const char* const vertex[] = {kVersion, kVertexConventionGlsl, kVertexMain};
    mVertex = CompileGlStage(GL_VERTEX_SHADER, vertex, 3);
    return mVertex != 0 && PixelStage(true, true, false) != 0;
}

void FixedFunction::Destroy() {
    gl.DeleteShader(mVertex);
    mVertex = 0;
    for (GLuint& pixel : mPixel) {
        gl.DeleteShader(pixel);
        pixel = 0;
    }
}

GLuint FixedFunction::PixelStage(const bool colour, const bool texCoord, const bool alphaTest) {
    GLuint& pixel = mPixel[(colour ? 1 : 0) + (texCoord ? 2 : 0) + (alphaTest ? 4 : 0)];
    if (pixel == 0) {
        const char* const parts[] = {kVersion,
                                     kColourDefines[colour ? 1 : 0],
                                     kTexCoordDefines[texCoord ? 1 : 0],
                                     alphaTest ? kAlphaTestGlsl : "",
                                     kPixelConventionGlsl,
                                     kPixelMain};
        pixel = CompileGlStage(GL_FRAGMENT_SHADER, parts, 6);
    }
    return pixel;
}

} // namespace d3d9
