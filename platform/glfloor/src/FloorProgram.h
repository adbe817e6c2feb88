#pragma once
// The floors' GLSL programs: a vertex stage of a shared header and a body, a fragment stage, and
// the uniform blocks the header declares bound to binding points 0, 1, ... in the order named.

#include <initializer_list>

// 0, with the reason on stderr, when a stage does not compile or the program does not link.
unsigned MakeProgram(const char* vertexHeader, const char* vertexBody, const char* fragment,
                     std::initializer_list<const char*> blocks);

// The fragment stage that writes the vertex stage's colour.
extern const char* const kFloorColourFragment;
