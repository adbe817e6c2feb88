#pragma once
// Compiling GLSL stages and linking them into programs.

#include "GlFunctions.h"

namespace d3d9 {

// The stage's source is the concatenation of its parts. 0 when it does not compile; the
// compiler's log goes to stderr.
GLuint CompileGlStage(GLenum stage, const char* const* parts, int count);
// A program of the two stages, with `bind` called before linking to place its inputs. 0 when it
// does not link; the log goes to stderr.
GLuint LinkGlProgram(GLuint vertex, GLuint pixel, void (*bind)(GLuint program, const void* context),
                     const void* context);

} // namespace d3d9
