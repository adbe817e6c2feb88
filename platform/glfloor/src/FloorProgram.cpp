/*
 * Compiles and links the floors' GLSL programs. A compile error is only reported where it happens;
 * the broken shader still goes on to the link, whose failure is what turns the result into 0.
 * After a link, the named uniform blocks get their binding points, so callers only bind buffers to
 * those points.
 */
#include "FloorProgram.h"

#include "src/GlFunctions.h"

#include <cstdio>

using d3d9::gl;

const char* const kFloorColourFragment = R"(#version 330 core
in vec4 vColour;
out vec4 outColour;
void main() { outColour = vColour; })";

namespace {

GLuint CompileStage(const GLenum stage, const char* const header, const char* const body) {
    const GLuint shader = gl.CreateShader(stage);
    const char* const parts[2] = {header, body};
    // With a null header the list starts at the body, which must then carry the #version line
    // itself.
    gl.ShaderSource(shader, header != nullptr ? 2 : 1, header != nullptr ? parts : parts + 1, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "gl floor: a shader does not compile: %s\n", log);
    }
    return shader;
}

} // namespace

unsigned MakeProgram(const char* const vertexHeader, const char* const vertexBody, const char* const fragment,
                     const std::initializer_list<const char*> blocks) {
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexHeader, vertexBody);
    const GLuint pixel = CompileStage(GL_FRAGMENT_SHADER, nullptr, fragment);
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, pixel);
    gl.LinkProgram(program);
    // A shader still attached is only marked here and goes when the program does.
    gl.DeleteShader(vertex);
    gl.DeleteShader(pixel);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        gl.DeleteProgram(program);
        std::fprintf(stderr, "gl floor: a program does not link\n");
        return 0;
    }
    GLuint binding = 0;
    for (const char* const block : blocks) {
        const GLuint index = gl.GetUniformBlockIndex(program, block);
        if (index != GL_INVALID_INDEX) {
            gl.UniformBlockBinding(program, index, binding);
        }
        // The number advances even for a name the program lacks, so "Draw" in {"Frame", "Draw"} is
        // 1 in either case.
        ++binding;
    }
    return program;
}
