#include "GlProgram.h"

#include <cstdio>

namespace d3d9 {

namespace {

void PrintLog(const char* const what, const GLuint object, const bool program) {
    char log[1024] = {};
    if (program) {
        gl.GetProgramInfoLog(object, sizeof(log), nullptr, log);
    } else {
        gl.GetShaderInfoLog(object, sizeof(log), nullptr, log);
    }
    std::fprintf(stderr, "d3d9: %s failed:\n%s\n", what, log);
}

} // namespace

GLuint CompileGlStage(const GLenum stage, const char* const* parts, const int count) {
    const GLuint shader = gl.CreateShader(stage);
    gl.ShaderSource(shader, count, parts, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        PrintLog(stage == GL_VERTEX_SHADER ? "vertex program" : "pixel program", shader, false);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkGlProgram(const GLuint vertex, const GLuint pixel, void (*const bind)(GLuint, const void*),
                     const void* const context) {
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, pixel);
    bind(program, context);
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        PrintLog("program link", program, true);
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace d3d9
