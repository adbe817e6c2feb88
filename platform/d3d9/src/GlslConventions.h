#pragma once
// GLSL every program of the device is built with, so that drawing follows Direct3D's
// conventions whatever the program: the vertex stage hands its Direct3D clip position to
// ts_ToGlClip, the pixel stage passes its colour through ts_AlphaTest.

namespace d3d9 {

// Declares `uniform vec2 ts_PixelSize` (2 / viewport size) and `vec4 ts_ToGlClip(vec4)`: a
// half-pixel shift to Direct3D's pixel centres, y flipped so that row 0 of a target is its top,
// and z from 0..w to -w..w.
extern const char* const kVertexConventionGlsl;
// Declares `void ts_AlphaTest(float alpha)`. After kAlphaTestGlsl, it discards by `uniform int
// ts_AlphaFunc` (a D3DCMPFUNC) and `uniform float ts_AlphaRef` (0..255); without it, it does
// nothing, so that a stage drawn with the test off has no discard, which costs on every pixel.
extern const char* const kPixelConventionGlsl;
// A preprocessor line that goes before kPixelConventionGlsl.
extern const char* const kAlphaTestGlsl;

} // namespace d3d9
