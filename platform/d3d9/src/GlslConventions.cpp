/*
 * Supplies the GLSL text that turns a Direct3D clip position into GL's and does the alpha test by
 * discard.
 */
#include "GlslConventions.h"

namespace d3d9 {

// With w = 1, z = 0 becomes -1 and z = 1 stays 1.
const char* const kVertexConventionGlsl = R"(
uniform vec2 ts_PixelSize;
vec4 ts_ToGlClip(vec4 p) {
    return vec4(p.x + 0.5 * ts_PixelSize.x * p.w, 0.5 * ts_PixelSize.y * p.w - p.y, 2.0 * p.z - p.w, p.w);
}
)";

// The alpha is rounded to 0..255 first, so 0.25 compares as 64; a function of 1 matches no term
// and discards every pixel.
const char* const kPixelConventionGlsl = R"(
#ifdef TS_ALPHA_TEST
uniform int ts_AlphaFunc;
uniform float ts_AlphaRef;
void ts_AlphaTest(float alpha) {
    float a = floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
    bool pass = ts_AlphaFunc == 8 || (ts_AlphaFunc == 2 && a < ts_AlphaRef) ||
                (ts_AlphaFunc == 3 && a == ts_AlphaRef) || (ts_AlphaFunc == 4 && a <= ts_AlphaRef) ||
                (ts_AlphaFunc == 5 && a > ts_AlphaRef) || (ts_AlphaFunc == 6 && a != ts_AlphaRef) ||
                (ts_AlphaFunc == 7 && a >= ts_AlphaRef);
    if (!pass) {
        discard;
    }
}
#else
void ts_AlphaTest(float alpha) {}
#endif
)";

const char* const kAlphaTestGlsl = "#define TS_ALPHA_TEST\n";

} // namespace d3d9
